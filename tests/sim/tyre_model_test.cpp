/*
 * Pins the tyre force curves to known numbers, then checks their shape over wide sweeps of slip.
 * Lateral force takes an angle in degrees and longitudinal force a slip ratio, and both are held
 * against the peak force for the same load. The last test finds each maximum by brute force.
 */
#include "sim/tyre_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kLoad = 1250.0f;

TEST(TyreModel, KnownValuesAtTheCarsLoad) {
    EXPECT_FLOAT_EQ(2110.0f, peakForce(kLoad));
    EXPECT_EQ(0.0f, lateralForce(0, kLoad));
    EXPECT_EQ(0.0f, longitudinalForce(0, kLoad));

    struct Case {
        float slip, force;
    };
    // Past the peak the force falls again, so 20 degrees gives less than 5. The forces are whole
    // numbers, hence the tolerance of 0.5.
    const Case lateral[] = {{5, 2044}, {-5, -2044}, {1, 1385}, {20, 1348}, {90, 848}};
    for (const Case& c : lateral)
        EXPECT_NEAR(c.force, lateralForce(c.slip, kLoad), 0.5f) << c.slip << " degrees";
    const Case longitudinal[] = {{0.2f, 1452}, {1, 1141}, {10, 1106}, {-2, -1120}};
    for (const Case& c : longitudinal)
        EXPECT_NEAR(c.force, longitudinalForce(c.slip, kLoad), 0.5f) << "ratio " << c.slip;
}

TEST(TyreModel, CurvesAreOddAndNeverExceedThePeak) {
    for (float load : {kLoad, 300.0f, 5000.0f}) {
        const float peak = peakForce(load);
        // Steps of 0.25 are exact in a float, so the sweep really reaches 180.
        for (float alpha = 0; alpha <= 180.0f; alpha += 0.25f) {
            const float f = lateralForce(alpha, load);
            EXPECT_EQ(-f, lateralForce(-alpha, load)) << alpha;
            EXPECT_LE(std::fabs(f), peak) << alpha;
        }
        for (float kappa = 0; kappa <= 10.0f; kappa += 0.005f) {
            const float f = longitudinalForce(kappa, load);
            EXPECT_EQ(-f, longitudinalForce(-kappa, load)) << kappa;
            EXPECT_LE(std::fabs(f), peak) << kappa;
        }
    }
}

TEST(TyreModel, PeaksWhereTheCurvesTopOut) {
    // The lateral curve peaks near 3.4 degrees, the longitudinal near 0.08.
    float best = 0, at = 0;
    for (float alpha = 0; alpha < 20.0f; alpha += 0.01f) {
        const float f = lateralForce(alpha, kLoad);
        if (f > best) best = f, at = alpha;
    }
    EXPECT_NEAR(3.4f, at, 0.1f);
    EXPECT_NEAR(2110.0f, best, 0.5f);

    best = 0, at = 0;
    // The step is finer than for the angle: 0.01 would put only eight samples below a peak at
    // 0.08.
    for (float kappa = 0; kappa < 1.0f; kappa += 0.0005f) {
        const float f = longitudinalForce(kappa, kLoad);
        if (f > best) best = f, at = kappa;
    }
    EXPECT_NEAR(0.08f, at, 0.005f);
    EXPECT_NEAR(2110.0f, best, 0.5f);
}

}  // namespace
