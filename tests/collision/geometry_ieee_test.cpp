// The car's slip-angle wrap and several collision answers are built on IEEE
// infinities and not-a-number values. These checks fail when the build (or a
// library linked into it) gives that up: fast-math, flush-to-zero, or
// floating-point traps switched on.
#include <fenv.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "collision/geometry.h"

namespace {

// Read through a volatile so the compiler cannot fold the arithmetic away.
float opaque(float x) {
    volatile float v = x;
    return v;
}

TEST(IeeeSemantics, NotCompiledWithFastMath) {
#if defined(__FAST_MATH__)
    ADD_FAILURE() << "built with -ffast-math";
#endif
#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
    ADD_FAILURE() << "built with -ffinite-math-only";
#endif
}

TEST(IeeeSemantics, NaNAndInfinitiesPropagate) {
    const float zero = opaque(0.0f);
    const float nan = zero / zero;
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < 1.0f || nan >= 1.0f);

    const float inf = opaque(1.0f) / zero;
    EXPECT_TRUE(std::isinf(inf) && inf > 0);
    EXPECT_TRUE(std::isinf(opaque(-1.0f) / zero) && opaque(-1.0f) / zero < 0);
    EXPECT_EQ(inf, inf + opaque(-1e30f));
    EXPECT_TRUE(std::isnan(inf * zero));
    // Dividing by a negative zero flips the infinity, as the slip angle needs.
    EXPECT_EQ(-inf, opaque(2.0f) / opaque(-0.0f));
    EXPECT_FLOAT_EQ(-1.5707964f, std::atan(opaque(2.0f) / opaque(-0.0f)));
}

TEST(IeeeSemantics, SubnormalsAreNotFlushed) {
    // Flush-to-zero (which fast-math links in) would make both zero.
    const float half = opaque(FLT_MIN) / 2.0f;
    EXPECT_NE(0.0f, half);
    EXPECT_NE(0.0f, half * opaque(1.0f));
}

TEST(IeeeSemantics, FloatingPointExceptionsAreMasked) {
    EXPECT_EQ(0, fegetexcept()) << "some floating-point exception traps";
    feclearexcept(FE_ALL_EXCEPT);
    const float zero = opaque(0.0f);
    const float nan = zero / zero;
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_TRUE(fetestexcept(FE_INVALID));
    const float inf = opaque(1.0f) / zero;
    EXPECT_TRUE(std::isinf(inf));
    EXPECT_TRUE(fetestexcept(FE_DIVBYZERO));
    feclearexcept(FE_ALL_EXCEPT);
}

TEST(IeeeSemantics, GeometryLibraryKeepsDegenerateAnswers) {
    // These results come from the compiled library, so they also catch a
    // library built with different flags from this test.
    EXPECT_EQ(-1.0f, signOf(opaque(0.0f) / opaque(0.0f)));
    EXPECT_TRUE(std::isinf(lineOffsetZ({1, 0, 0}, {1, 0, 5}, {3, 0, 0})));
    EXPECT_TRUE(pointInTriangle({0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 4}));
    const Vector3 a{opaque(2.0f), 0, 0};
    EXPECT_EQ(a, closestPointOnSegment(a, a, {5, 0, 0}));
}

}  // namespace
