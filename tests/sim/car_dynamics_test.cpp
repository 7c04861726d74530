#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "sim/car.h"
#include "sim/tyre_model.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void holdThrottle(Car& car) {
    car.adjustThrottle(+1);
    car.setThrottleHeld(true);
}

void holdLeft(Car& car) {
    car.steer(-1);
    car.setSteeringHeld(true);
}

// Full throttle from rest for the given time, at 60 frames per second.
void driveStraight(Car& car, float seconds) {
    for (int n = 0; n < static_cast<int>(seconds * 60); ++n) {
        holdThrottle(car);
        car.simulate(kDt);
    }
}

void expectWheelsAtRest(const Car& car) {
    for (int i = 0; i < Car::kWheelCount; ++i) {
        EXPECT_EQ(0, car.getWheelSlipAngle(i)) << "wheel " << i;
        EXPECT_EQ(0, car.getWheelSlipRatio(i)) << "wheel " << i;
        EXPECT_EQ(0, car.getWheelLongitudinalForce(i)) << "wheel " << i;
        EXPECT_EQ(0, car.getWheelLateralForce(i)) << "wheel " << i;
    }
}

// One step worked by hand: rolling straight ahead at 2 along -z with the
// throttle shut, so every wheel brakes at slip ratio -1 and nothing turns.
// Forces: 4 F (F = the tyre's force at ratio -1, about -1141) plus the drag
// -(10 u + 2.5 u |u|) = -30 at u = 2, over the mass 1000, points the
// acceleration a = -(4 F - 30) / 1000 along +z, against the motion. A new car
// has no previous acceleration and no previous velocity, so with beta 1/4 and
// gamma 1/2:
//   v = v0 + dt (a_prev + a) / 2        = -2 + dt a / 2
//   p = p0 + dt v_prev + dt^2/2 (a_prev + a) / 2 = dt^2 a / 4
TEST(CarDynamics, OneStepMatchesTheNewmarkUpdateWorkedByHand) {
    Car car;
    car.setVelocity({0, 0, -2});
    const float dt = 0.1f;
    car.simulate(dt);

    const float f = longitudinalForce(-1.0f, 1250.0f);
    ASSERT_NEAR(f, -1141.0f, 1.0f);
    for (int i = 0; i < Car::kWheelCount; ++i) {
        EXPECT_EQ(car.getWheelSlipRatio(i), -1.0f);
        EXPECT_FLOAT_EQ(car.getWheelLongitudinalForce(i), f);
        EXPECT_EQ(car.getWheelLateralForce(i), 0.0f);
    }
    const float a = -(4 * f - 30) / 1000;
    EXPECT_FLOAT_EQ(car.getAcceleration().z, a);
    EXPECT_FLOAT_EQ(car.getVelocity().z, -2 + dt * a / 2);
    EXPECT_FLOAT_EQ(car.getPosition().z, dt * dt * a / 4);
    EXPECT_EQ(car.getVelocity().x, 0.0f);
    EXPECT_EQ(car.getYaw(), 0.0f);

    // The next step starts from the velocity and acceleration just made.
    const Vector3 v1 = car.getVelocity();
    const Vector3 p1 = car.getPosition();
    const float a1 = a;
    car.simulate(dt);
    const float a2 = car.getAcceleration().z;
    EXPECT_NE(a2, a1);
    EXPECT_FLOAT_EQ(car.getVelocity().z, v1.z + dt * (a1 + a2) / 2);
    EXPECT_NEAR(car.getPosition().z, p1.z + dt * v1.z + dt * dt * (a1 + a2) / 4, 1e-6f);
}

// Sliding 5 degrees while braking at ratio -1: the two forces together would
// exceed the peak, so the cornering force keeps only what the braking leaves.
TEST(CarDynamics, TheFrictionCircleCutsTheCorneringForceFirst) {
    Car car;
    car.setVelocity({0.175f, 0, -2});  // 2 ahead, 0.175 to the left
    car.simulate(0.01f);
    const float fx = longitudinalForce(-1.0f, 1250.0f);
    const float uncut = lateralForce(car.getWheelSlipAngle(2), 1250.0f);
    const float peak = peakForce(1250.0f);
    ASSERT_NEAR(car.getWheelSlipAngle(2), -5.0f, 0.01f);
    ASSERT_GT(uncut * uncut + fx * fx, peak * peak);
    EXPECT_FLOAT_EQ(car.getWheelLongitudinalForce(2), fx);
    EXPECT_FLOAT_EQ(car.getWheelLateralForce(2), -std::sqrt(peak * peak - fx * fx));
}

// A wheel never spins backwards: rolling backwards with no throttle, the
// tyre would wind the wheels back; they stop at zero instead.
TEST(CarDynamics, WheelSpinHasAFloorOfZero) {
    Car car;
    car.setVelocity({0, 0, 1});  // backwards at 1
    car.simulate(0.1f);
    const float fx = longitudinalForce(1.0f, 1250.0f);
    for (int i = 0; i < Car::kWheelCount; ++i) {
        EXPECT_EQ(car.getWheelSpin(i), 0.0f) << "wheel " << i;
        EXPECT_LT(car.getWheelSpinRate(i), 0.0f) << "wheel " << i;
        // The force against the backward motion stays as the tyre gives it.
        EXPECT_FLOAT_EQ(car.getWheelLongitudinalForce(i), fx) << "wheel " << i;
    }
}

// A wheel stopped at the floor while still driving forward cannot push the
// car on: its force turns against the motion.
TEST(CarDynamics, AWheelStoppedAtTheFloorCannotPushTheCarOn) {
    Car car;
    // Spin the still wheels up to 10 (0.02 s of a tenth of throttle).
    car.adjustThrottle(+1);
    car.setThrottleHeld(true);
    car.simulate(0.02f);
    ASSERT_FLOAT_EQ(car.getWheelSpin(2), 10.0f);
    // Then roll forward at 1 with the handbrake fully on: the rear wheels
    // are driving (slip ratio 2) but the brake stops them within the step.
    car.setVelocity({0, 0, -1});
    for (int n = 0; n < 10; ++n) car.applyHandbrake(true);
    car.simulate(0.1f);
    const float driving = longitudinalForce(2.0f, 1250.0f);
    ASSERT_GT(driving, 0.0f);
    for (int i = 2; i < Car::kWheelCount; ++i) {
        EXPECT_EQ(car.getWheelSlipRatio(i), 2.0f) << "wheel " << i;
        EXPECT_EQ(car.getWheelSpin(i), 0.0f) << "wheel " << i;
        EXPECT_FLOAT_EQ(car.getWheelLongitudinalForce(i), -driving) << "wheel " << i;
    }
}

TEST(CarDynamics, AtRestNothingMovesAndTheSpinDecays) {
    Car car;
    car.setPosition({3, 2, -7});
    car.setYaw(0.4f);
    // One frame of throttle without the held flag: the still wheels spin up,
    // and the throttle is back to 0 for the frames after.
    car.adjustThrottle(+1);
    car.simulate(kDt);
    ASSERT_EQ(0, car.getThrottle());
    float spin = car.getWheelSpin(0);
    ASSERT_GT(spin, 0);

    for (int n = 0; n < 120; ++n) {
        car.simulate(kDt);
        EXPECT_EQ(Vector3(3, 2, -7), car.getPosition());
        EXPECT_EQ(0.4f, car.getYaw());
        EXPECT_EQ(Vector3(0, 0, 0), car.getVelocity());
        EXPECT_EQ(0, car.getYawRate());
        expectWheelsAtRest(car);
        EXPECT_LT(car.getWheelSpin(0), spin);
        EXPECT_GE(car.getWheelSpin(0), 0);
        spin = car.getWheelSpin(0);
    }
}

TEST(CarDynamics, FirstStepsFromRestWithTheThrottleHeld) {
    Car car;
    const float yaw = 0.7f;
    car.setYaw(yaw);
    holdThrottle(car);
    car.simulate(kDt);
    // The wheels were still: no slip, no tyre force, but they spin up.
    const float expectedSpin = kDt * (4000.0f * 0.1f) / 0.2f / 4.0f;
    for (int i = 0; i < Car::kWheelCount; ++i)
        EXPECT_FLOAT_EQ(expectedSpin, car.getWheelSpin(i)) << "wheel " << i;
    expectWheelsAtRest(car);
    EXPECT_EQ(Vector3(0, 0, 0), car.getVelocity());
    EXPECT_EQ(Vector3(0, 0, 0), car.getPosition());

    // Next step: spinning wheels under a standing car slip fully (ratio 10).
    holdThrottle(car);
    car.simulate(kDt);
    for (int i = 0; i < Car::kWheelCount; ++i) {
        EXPECT_EQ(10.0f, car.getWheelSlipRatio(i)) << "wheel " << i;
        EXPECT_NEAR(1106.0f, car.getWheelLongitudinalForce(i), 1.0f) << "wheel " << i;
    }
    // About 4.4 along the heading (-sin yaw, -cos yaw).
    const Vector3 a = car.getAcceleration();
    EXPECT_NEAR(4.42f * -std::sin(yaw), a.x, 0.01f);
    EXPECT_NEAR(4.42f * -std::cos(yaw), a.z, 0.01f);
    EXPECT_LT(car.getPosition().z, 0.0f);
}

TEST(CarDynamics, ZeroFrameTimeMovesNothingButRefreshesAccelerations) {
    Car car;
    driveStraight(car, 2.0f);
    holdLeft(car);
    car.simulate(kDt);
    ASSERT_GT(car.getSpeed(), 0.1f);

    const Vector3 position = car.getPosition();
    const Vector3 velocity = car.getVelocity();
    const float yaw = car.getYaw();
    const float yawRate = car.getYawRate();
    holdThrottle(car);
    car.simulate(0.0f);
    EXPECT_EQ(position, car.getPosition());
    EXPECT_EQ(velocity, car.getVelocity());
    EXPECT_EQ(yaw, car.getYaw());
    EXPECT_EQ(yawRate, car.getYawRate());
    EXPECT_NE(0.0f, car.getAcceleration().z);
    EXPECT_EQ(car.getAcceleration(), car.getPreviousAcceleration());
    EXPECT_EQ(car.getYawAcceleration(), car.getPreviousYawAcceleration());
}

TEST(CarDynamics, SlidingSidewaysAtStandstillGivesNinetyDegrees) {
    // Heading -z, moving purely along x: u is 0 and inside the standstill
    // band, so every ul is 0 and the slip angle comes from an infinity.
    struct Case {
        float vx, alpha;
    } cases[] = {{1.0f, 90.0f}, {-1.0f, -90.0f}, {0.5f, 90.0f}};
    for (const Case& c : cases) {
        Car car;
        car.setVelocity({c.vx, 0, 0});
        car.simulate(kDt);
        for (int i = 0; i < Car::kWheelCount; ++i) {
            EXPECT_NEAR(c.alpha, car.getWheelSlipAngle(i), 1e-3f)
                << "vx " << c.vx << " wheel " << i;
            EXPECT_NEAR(std::copysign(848.0f, c.alpha), car.getWheelLateralForce(i), 1.0f);
        }
    }
}

TEST(CarDynamics, SlipAngleFollowsTheContactVelocity) {
    // Heading -z; rolling forward at 10 and sliding left (+x) at 1.
    Car car;
    car.setVelocity({1, 0, -10});
    car.simulate(0.0f);
    EXPECT_FLOAT_EQ(10.0f, car.getLocalVelocity().x);
    EXPECT_FLOAT_EQ(1.0f, car.getLocalVelocity().y);
    EXPECT_NEAR(-std::atan(0.1f) * 57.295776f, car.getWheelSlipAngle(2), 1e-4f);
    // Rolling backward: the angle lies beyond 90 degrees.
    Car reversing;
    reversing.setVelocity({1, 0, 10});
    reversing.simulate(0.0f);
    EXPECT_NEAR(-(180.0f - std::atan(0.1f) * 57.295776f), reversing.getWheelSlipAngle(2), 1e-3f);
}

TEST(CarDynamics, NoYawRateBelowASpeedOfPointOne) {
    Car car;
    car.setVelocity({0, 0, -0.05f});
    car.setSteeringAngle(-45);
    for (int n = 0; n < 60; ++n) {
        holdLeft(car);
        car.simulate(kDt);
        ASSERT_LT(car.getSpeed(), 0.1f);
        EXPECT_EQ(0.0f, car.getYawRate());
        EXPECT_EQ(0.0f, car.getPreviousYawRate());
    }
}

TEST(CarDynamics, FullLeftLockTurnsLeftWithTheHeadingDecreasing) {
    Car car;
    driveStraight(car, 2.0f);
    ASSERT_GT(car.getSpeed(), 5.0f);
    const Vector3 start = car.getPosition();
    float yaw = car.getYaw();
    for (int n = 0; n < 60; ++n) {
        holdLeft(car);
        car.simulate(kDt);
        if (car.getSteeringAngle() == -45.0f) {
            EXPECT_LT(car.getYawRate(), 0.0f);
            EXPECT_LT(car.getYaw(), yaw);
        }
        yaw = car.getYaw();
    }
    EXPECT_EQ(-45.0f, car.getSteeringAngle());
    // Heading -z, the left is +x.
    EXPECT_GT(car.getPosition().x, start.x + 1.0f);
    EXPECT_LT(car.getYaw(), -0.5f);
}

TEST(CarDynamics, ThrottleReleasedAtSpeedSlowsTheCar) {
    Car car;
    driveStraight(car, 5.0f);
    // The wheels spin far faster than the road at first; coast until they
    // have slowed and the tyres brake.
    for (int n = 0; n < 600; ++n) car.simulate(kDt);
    const float speed = car.getSpeed();
    // Near road speed the wheels chatter about it from frame to frame; in the
    // frames they lag by more than 0.1, the tyres brake.
    float lowestRatio = 0;
    float strongestBraking = 0;
    for (int n = 0; n < 120; ++n) {
        car.simulate(kDt);
        lowestRatio = std::min(lowestRatio, car.getWheelSlipRatio(2));
        strongestBraking = std::min(strongestBraking, car.getWheelLongitudinalForce(2));
    }
    EXPECT_LT(car.getSpeed(), speed - 0.5f);
    EXPECT_LT(lowestRatio, -0.1f);
    EXPECT_LT(strongestBraking, -1000.0f);
}

// A car that had the handbrake pulled and released steps exactly like one
// that never had it.
TEST(CarHandbrake, ReleasedHandbrakeChangesNothing) {
    Car plain;
    Car released;
    released.applyHandbrake(true);
    released.applyHandbrake(false);
    ASSERT_TRUE(released.isHandbrakeOn());
    for (int n = 0; n < 240; ++n) {
        for (Car* car : {&plain, &released}) {
            if (n < 150) holdThrottle(*car);
            if (n > 100) holdLeft(*car);
            car->applyHandbrake(false);
            car->simulate(kDt);
        }
    }
    EXPECT_EQ(plain.getPosition(), released.getPosition());
    EXPECT_EQ(plain.getVelocity(), released.getVelocity());
    EXPECT_EQ(plain.getYaw(), released.getYaw());
    EXPECT_EQ(plain.getYawRate(), released.getYawRate());
    for (int i = 0; i < Car::kWheelCount; ++i) {
        EXPECT_EQ(plain.getWheelSpin(i), released.getWheelSpin(i));
        EXPECT_EQ(plain.getWheelLateralForce(i), released.getWheelLateralForce(i));
    }
}

TEST(CarHandbrake, LocksTheRearWheelsAndSlowsTheCar) {
    Car coasting;
    Car braking;
    driveStraight(coasting, 5.0f);
    driveStraight(braking, 5.0f);
    for (int n = 0; n < 120; ++n) {
        coasting.simulate(kDt);
        braking.applyHandbrake(true);
        braking.simulate(kDt);
    }
    EXPECT_LT(braking.getSpeed(), coasting.getSpeed() - 2.0f);
    for (int i : {2, 3}) {
        EXPECT_EQ(0.0f, braking.getWheelSpin(i));
        EXPECT_EQ(-1.0f, braking.getWheelSlipRatio(i));
        EXPECT_LT(braking.getWheelLongitudinalForce(i), -1000.0f);
    }
    // The steered pair is not braked.
    EXPECT_GT(braking.getWheelSpin(0), 0.0f);
}

TEST(CarHandbrake, RearSlidesOutInATurn) {
    Car plain;
    Car braking;
    driveStraight(plain, 5.0f);
    driveStraight(braking, 5.0f);
    for (int n = 0; n < 60; ++n) {
        holdLeft(plain);
        plain.simulate(kDt);
        holdLeft(braking);
        braking.applyHandbrake(true);
        braking.simulate(kDt);
    }
    // Sliding sideways faster, with a larger rear slip angle and no rear grip.
    EXPECT_GT(std::fabs(braking.getLocalVelocity().y), 2 * std::fabs(plain.getLocalVelocity().y));
    EXPECT_GT(std::fabs(braking.getWheelSlipAngle(2)), 2 * std::fabs(plain.getWheelSlipAngle(2)));
    EXPECT_EQ(0.0f, braking.getWheelLateralForce(2));
    EXPECT_LT(braking.getSpeed(), plain.getSpeed());
}

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(CarDynamics, LongRandomDriveStaysFinite) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> frameTime(0.0f, 0.1f);
    std::uniform_int_distribution<int> keys(0, 31);
    Car car;
    double elapsed = 0;
    for (int n = 0; elapsed < 900.0; ++n) {
        const int held = keys(random);
        if (held & 1) holdLeft(car);
        if (held & 2) {
            car.steer(+1);
            car.setSteeringHeld(true);
        }
        if (held & 4) holdThrottle(car);
        if (held & 8) car.adjustThrottle(-1);
        car.applyHandbrake((held & 16) && (n % 7 == 0));
        // Now and then exactly 0 or the longest frame.
        const float dt = n % 97 == 0 ? 0.0f : n % 89 == 0 ? 0.1f : frameTime(random);
        car.simulate(dt);
        elapsed += dt;

        ASSERT_TRUE(finite(car.getPosition()) && finite(car.getVelocity()) &&
                    finite(car.getAcceleration()) && finite(car.getLocalVelocity()))
            << "frame " << n;
        ASSERT_TRUE(std::isfinite(car.getYaw()) && std::isfinite(car.getYawRate()) &&
                    std::isfinite(car.getYawAcceleration()) && std::isfinite(car.getSpeed()))
            << "frame " << n;
        for (int i = 0; i < Car::kWheelCount; ++i) {
            ASSERT_TRUE(std::isfinite(car.getWheelSpin(i)) && car.getWheelSpin(i) >= 0)
                << "frame " << n;
            ASSERT_TRUE(std::isfinite(car.getWheelSlipAngle(i)) &&
                        std::isfinite(car.getWheelLongitudinalForce(i)) &&
                        std::isfinite(car.getWheelLateralForce(i)))
                << "frame " << n;
            ASSERT_TRUE(car.getWheelSlipRatio(i) >= -2 && car.getWheelSlipRatio(i) <= 10);
        }
        ASSERT_LT(car.getSpeed(), 200.0f) << "frame " << n;
    }
}

}  // namespace
