#include "sound/sound_inputs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/car.h"
#include "sim/walker.h"

namespace {

// In reverse the wheels turn backwards; the engine still follows how fast.
TEST(SoundInputs, TheEngineFollowsTheWheelsInReverseToo) {
    Car car;
    Walker walker;
    for (int n = 0; n < 120; ++n) {
        car.setBrake(1.0f);
        car.simulate(1.0f / 60);
    }
    ASSERT_TRUE(car.isInReverse());
    float backwards = 0;
    for (int i = 0; i < Car::kWheelCount; ++i) backwards += car.getWheelSpin(i);
    ASSERT_LT(backwards, -40.0f);
    SoundInputs in;
    readCarAndWalker(car, walker, in);
    EXPECT_FLOAT_EQ(in.engineSpin, -backwards / Car::kWheelCount);
}

}  // namespace
