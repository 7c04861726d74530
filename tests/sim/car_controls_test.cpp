/*
 * Feeds held keys to a car frame by frame and checks the resulting throttle, steering angle and
 * handbrake. Most tests go through one helper that applies the keys and then steps the car,
 * because the decay and the return to centre happen inside that step. The last two call the car's
 * controls directly, without a step.
 */
#include <gtest/gtest.h>

#include "sim/car.h"

namespace {

// One frame of the driving controls as the key mapping calls them, then the
// dynamics step, whose end applies the throttle decay and the steering return.
struct Keys {
    bool left = false, right = false, up = false, down = false;
};

// Opposite keys are both applied, so their changes cancel while the held flag stays set. The keys
// must come before simulate, which uses the held flags to decide whether throttle and steering
// fall back.
void frame(Car& car, Keys keys) {
    if (keys.left) {
        car.steer(-1);
        car.setSteeringHeld(true);
    }
    if (keys.right) {
        car.steer(+1);
        car.setSteeringHeld(true);
    }
    if (keys.up) {
        car.adjustThrottle(+1);
        car.setThrottleHeld(true);
    }
    // Down does not set the held flag, so the decay of the same frame comes on top of its 0.1.
    if (keys.down) car.adjustThrottle(-1);
    car.simulate(1.0f / 60.0f);
}

TEST(CarControls, ThrottleRisesToOneAndDecaysToZero) {
    Car car;
    for (int n = 1; n <= 12; ++n) {
        frame(car, {.up = true});
        // Sums of 0.1 are inexact in float and need a tolerance; from the tenth frame the clamp
        // gives exactly 1.
        if (n < 10)
            EXPECT_NEAR(0.1f * n, car.getThrottle(), 1e-6f) << "frame " << n;
        else
            EXPECT_EQ(1.0f, car.getThrottle()) << "frame " << n;
    }
    // Each released frame takes off 0.15. The one after these would go from 0.1 to -0.05 and stops
    // at 0.
    const float released[] = {0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f};
    for (float expected : released) {
        frame(car, {});
        EXPECT_NEAR(expected, car.getThrottle(), 1e-6f);
    }
    frame(car, {});
    EXPECT_EQ(0.0f, car.getThrottle());
    frame(car, {});
    EXPECT_EQ(0.0f, car.getThrottle());
}

TEST(CarControls, DownArrowAndBothArrows) {
    Car car;
    frame(car, {.up = true});
    frame(car, {.up = true});
    ASSERT_NEAR(0.2f, car.getThrottle(), 1e-6f);

    // Both held: +0.1 - 0.1, and the held flag stops the decay.
    const float before = car.getThrottle();
    frame(car, {.up = true, .down = true});
    EXPECT_NEAR(before, car.getThrottle(), 1e-6f);

    // Down alone from 0.2: 0.1 after the key, below 0 after the decay, so 0.
    frame(car, {.down = true});
    EXPECT_EQ(0.0f, car.getThrottle());
    frame(car, {.down = true});
    EXPECT_EQ(0.0f, car.getThrottle());
}

TEST(CarControls, SteeringMovesToTheLockAndReturns) {
    Car car;
    // Each held frame adds 10 degrees up to the lock, so 40 goes to 45 and stays there.
    for (float expected : {10.0f, 20.0f, 30.0f, 40.0f, 45.0f, 45.0f}) {
        frame(car, {.right = true});
        EXPECT_EQ(expected, car.getSteeringAngle());
    }
    // The return takes 20 degrees a frame and stops at the centre: 45, 25, 5, 0.
    for (float expected : {25.0f, 5.0f, 0.0f, 0.0f}) {
        frame(car, {});
        EXPECT_EQ(expected, car.getSteeringAngle());
    }
    for (float expected : {-10.0f, -20.0f, -30.0f, -40.0f, -45.0f}) {
        frame(car, {.left = true});
        EXPECT_EQ(expected, car.getSteeringAngle());
    }
    for (float expected : {-25.0f, -5.0f, 0.0f}) {
        frame(car, {});
        EXPECT_EQ(expected, car.getSteeringAngle());
    }
}

TEST(CarControls, BothSteeringKeysHoldTheAngle) {
    Car car;
    frame(car, {.left = true});
    frame(car, {.left = true});
    // -10 + 10, and no return to the centre in that frame.
    frame(car, {.left = true, .right = true});
    EXPECT_EQ(-20.0f, car.getSteeringAngle());
    frame(car, {.left = true, .right = true});
    EXPECT_EQ(-20.0f, car.getSteeringAngle());
    // With both keys up, a single return step of 20 degrees covers the whole angle.
    frame(car, {});
    EXPECT_EQ(0.0f, car.getSteeringAngle());
}

TEST(CarControls, CenterSteeringSnapsWithinEightDegrees) {
    struct Case {
        float from, to;
    } cases[] = {{45, 25},   {30, 10}, {10, 0},  {8, 0},     {7.99f, 0}, {0, 0},
                 {-0.5f, 0}, {-8, 0},  {-10, 0}, {-30, -10}, {-45, -25}};
    for (const Case& c : cases) {
        Car car;
        // The angle is set directly and no step is run, so each case shows one call of
        // centerSteering alone.
        car.setSteeringAngle(c.from);
        car.centerSteering();
        EXPECT_EQ(c.to, car.getSteeringAngle()) << "from " << c.from;
    }
}

TEST(CarControls, HandbrakeClampsAtOneAndReleasesToZero) {
    Car car;
    for (int n = 0; n < 11; ++n) car.applyHandbrake(true);
    EXPECT_EQ(1.0f, car.getHandbrake());
    EXPECT_TRUE(car.isHandbrakeOn());
    car.applyHandbrake(false);
    EXPECT_EQ(0.0f, car.getHandbrake());
    // The flag stays true after the release although the braking amount is 0, so it does not tell
    // whether the brake is being pulled now.
    EXPECT_TRUE(car.isHandbrakeOn());
}

}  // namespace
