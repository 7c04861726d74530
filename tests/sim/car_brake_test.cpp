#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sim/car.h"

namespace {

constexpr float kKmh = 1.0f / 3.6f;  // a world unit is a metre
constexpr float kDegrees = 57.29578f;

void holdThrottle(Car& car) {
    car.adjustThrottle(+1);
    car.setThrottleHeld(true);
}

// Full throttle from rest until the car goes at least `kmh`.
void accelerateTo(Car& car, float kmh, float dt) {
    for (int n = 0; n < 100000 && car.getSpeed() < kmh * kKmh; ++n) {
        holdThrottle(car);
        car.simulate(dt);
    }
}

struct Stop {
    float fromSpeed = 0, seconds = 0, distance = 0, headingChange = 0;
    bool stopped = false;
};

// Straight from the throttle onto the brake at `depth`, as a player does,
// until the car is all but stopped and the held brake engages reverse.
Stop brakeToStop(Car& car, float depth, float dt) {
    Stop s;
    s.fromSpeed = car.getSpeed();
    const Vector3 start = car.getPosition();
    const float yaw = car.getYaw();
    for (int n = 0; n < 100000 && !car.isInReverse(); ++n) {
        car.setBrake(depth);
        car.simulate(dt);
        s.seconds += dt;
    }
    const Vector3 end = car.getPosition();
    s.distance = std::hypot(end.x - start.x, end.z - start.z);
    s.headingChange = std::fabs(car.getYaw() - yaw) * kDegrees;
    s.stopped = car.isInReverse();
    return s;
}

TEST(CarBrake, FullBrakeFrom60KmhDeceleratesAtSixAndKeepsItsHeading) {
    Car car;
    car.setYaw(0.7f);  // not along an axis
    accelerateTo(car, 60, 1.0f / 60);
    const Stop s = brakeToStop(car, 1.0f, 1.0f / 60);
    ASSERT_TRUE(s.stopped);
    EXPECT_GE(s.fromSpeed / s.seconds, 6.0f) << "stopped in " << s.seconds << " s";
    EXPECT_LE(s.headingChange, 3.0f);
    // It stops on the line it drove along: no sideways slide.
    const float side = std::cos(0.7f) * car.getPosition().x - std::sin(0.7f) * car.getPosition().z;
    EXPECT_NEAR(side, 0.0f, 0.05f);
}

// Whatever the frame rate, a straight stop is straight and ends in reverse
// rather than creeping on.
TEST(CarBrake, StraightStopsAtEveryFrameRateAndSpeed) {
    for (const float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        for (const float kmh : {30.0f, 60.0f, 90.0f}) {
            Car car;
            accelerateTo(car, kmh, dt);
            const Stop s = brakeToStop(car, 1.0f, dt);
            EXPECT_TRUE(s.stopped) << kmh << " km/h at dt " << dt;
            EXPECT_LE(s.headingChange, 3.0f) << kmh << " km/h at dt " << dt;
            // Far quicker than the throttle alone let go (several seconds).
            EXPECT_LT(s.seconds, kmh * kKmh / 4.0f) << kmh << " km/h at dt " << dt;
        }
    }
}

// With the handbrake pulled too the rear wheels lock and slide; the car
// still stops on its line.
TEST(CarBrake, ALockedRearDoesNotSpinTheCarOnAStraight) {
    Car car;
    car.setYaw(2.5f);
    accelerateTo(car, 60, 1.0f / 60);
    const float yaw = car.getYaw();
    for (int n = 0; n < 600 && !car.isInReverse(); ++n) {
        car.applyHandbrake(true);
        car.setBrake(1.0f);
        car.simulate(1.0f / 60);
        if (n == 30) {
            EXPECT_EQ(car.getWheelSpin(2), 0.0f);
            EXPECT_EQ(car.getWheelSlipRatio(3), -1.0f);
        }
    }
    EXPECT_TRUE(car.isInReverse());
    EXPECT_LE(std::fabs(car.getYaw() - yaw) * kDegrees, 3.0f);
}

// The pad's trigger brakes by its depth: less pedal, a longer stop.
TEST(CarBrake, APartlyPressedPedalBrakesLess) {
    float previous = 0;
    for (const float depth : {1.0f, 0.6f, 0.3f}) {
        Car car;
        accelerateTo(car, 60, 1.0f / 60);
        const Stop s = brakeToStop(car, depth, 1.0f / 60);
        ASSERT_TRUE(s.stopped) << "depth " << depth;
        EXPECT_GT(s.distance, previous * 1.15f) << "depth " << depth;
        previous = s.distance;
    }
}

// The brake held from standstill for three seconds: backwards at 10 to 30 km/h,
// and held on it never goes past 30.
TEST(CarBrake, HeldAtAStandstillItReversesUpToAGovernedSpeed) {
    for (const float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        Car car;
        car.setYaw(-2.0f);
        const int threeSeconds = static_cast<int>(std::lround(3.0f / dt));
        float fastest = 0;
        for (int n = 0; n < 4 * threeSeconds; ++n) {
            car.setBrake(1.0f);
            car.simulate(dt);
            EXPECT_TRUE(car.isInReverse());
            fastest = std::fmax(fastest, car.getSpeed());
            if (n + 1 == threeSeconds) {
                const float u = car.getLocalVelocity().x;
                EXPECT_LE(u, -10 * kKmh) << "dt " << dt;
                EXPECT_GE(u, -30 * kKmh) << "dt " << dt;
            }
        }
        EXPECT_LE(fastest, 30 * kKmh) << "dt " << dt;
        EXPECT_NEAR(car.getYaw(), -2.0f, 1e-4f);
    }
}

// Letting go of the brake leaves reverse at once; the throttle then drives
// forward again from a standstill.
TEST(CarBrake, ReleasedItLeavesReverseAndTheThrottleDrivesForward) {
    Car car;
    for (int n = 0; n < 120; ++n) {
        car.setBrake(1.0f);
        car.simulate(1.0f / 60);
    }
    ASSERT_LT(car.getLocalVelocity().x, -10 * kKmh);
    car.setBrake(0.0f);
    car.simulate(1.0f / 60);
    EXPECT_FALSE(car.isInReverse());
    for (int n = 0; n < 300; ++n) {
        holdThrottle(car);
        car.simulate(1.0f / 60);
    }
    EXPECT_GT(car.getLocalVelocity().x, 20 * kKmh);
    for (int i = 0; i < Car::kWheelCount; ++i) EXPECT_GE(car.getWheelSpin(i), 0.0f);
}

// Pressed at speed, the brake slows the car but engages nothing: reverse
// only comes once the car is below 1 km/h.
TEST(CarBrake, ReverseWaitsForTheStandstill) {
    Car car;
    accelerateTo(car, 40, 1.0f / 60);
    for (int n = 0; n < 1000 && !car.isInReverse(); ++n) {
        const float before = car.getSpeed();
        car.setBrake(1.0f);
        car.simulate(1.0f / 60);
        if (car.isInReverse()) {
            EXPECT_LT(before, 1 * kKmh);
        }
    }
    EXPECT_TRUE(car.isInReverse());
}

// Everything a step leaves that the next one or telemetry reads.
std::vector<float> motionOf(const Car& car) {
    const Vector3 p = car.getPosition(), v = car.getVelocity(), a = car.getAcceleration(),
                  pa = car.getPreviousAcceleration(), l = car.getLocalVelocity();
    std::vector<float> m = {p.x,  p.z,  car.getYaw(), v.x,  v.z,  car.getSpeed(),
                            a.x,  a.z,  pa.x,         pa.z, l.x,  l.y,
                            car.getYawRate(),         car.getPreviousYawRate(),
                            car.getYawAcceleration(), car.getPreviousYawAcceleration(),
                            car.getThrottle(),        car.getSteeringAngle()};
    for (int i = 0; i < Car::kWheelCount; ++i) {
        for (const float x : {car.getWheelSpin(i), car.getWheelSpinRate(i),
                              car.getWheelSlipRatio(i), car.getWheelSlipAngle(i),
                              car.getWheelLongitudinalForce(i), car.getWheelLateralForce(i)})
            m.push_back(x);
    }
    return m;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The brake's part adds nothing while it is off: a drive with the pedal
// set to 0 every frame is the very drive of a car that never heard of it.
TEST(CarBrake, OffItLeavesEveryStepAsItWas) {
    Car plain, withPedal;
    for (int n = 0; n < 600; ++n) {
        for (Car* car : {&plain, &withPedal}) {
            if (n < 200 || n % 3 == 0) holdThrottle(*car);
            if (n > 150 && n < 260) {
                car->steer(n < 200 ? -1.0f : 1.0f);
                car->setSteeringHeld(true);
            }
            car->applyHandbrake(n > 300 && n < 340);
        }
        withPedal.setBrake(0.0f);
        const float dt = n % 7 == 0 ? 1.0f / 30 : 1.0f / 60;
        plain.simulate(dt);
        withPedal.simulate(dt);
    }
    for (const Car* car : {&plain, &withPedal}) EXPECT_FALSE(car->isInReverse());
    EXPECT_TRUE(sameBits(motionOf(plain), motionOf(withPedal)));
}

TEST(CarBrake, TheDepthIsKeptBetweenZeroAndOne) {
    const struct {
        float given, kept;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    for (const auto& c : cases) {
        Car car;
        car.setBrake(c.given);
        EXPECT_EQ(car.getBrake(), c.kept) << "given " << c.given;
    }
}

// Putting the car back (the rescue) takes it out of reverse with the rest.
TEST(CarBrake, StopAtLeavesReverse) {
    Car car;
    car.setBrake(1.0f);
    car.simulate(1.0f / 60);
    ASSERT_TRUE(car.isInReverse());
    car.stopAt(Vector3(5, 2, 5), 1.0f);
    EXPECT_FALSE(car.isInReverse());
    EXPECT_EQ(car.getBrake(), 0.0f);
}

}  // namespace
