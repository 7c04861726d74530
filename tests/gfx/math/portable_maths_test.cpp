/*
 * Holds the portable maths functions against the standard library's own on the machine running the
 * tests. Dense sweeps and a grid feed both the same inputs, measure the gap in units in the last
 * place and keep the worst one, which is checked once at the end. Signed zeros, infinities, NaNs
 * and domain ends have a separate table compared bit for bit, and very large angles are held only
 * to the range of a sine.
 */
#include "gfx/math/portable_maths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Distance between two floats in units in the last place: how many floats lie
// between them (0 when equal, both zeros counting as one place apart).
std::int64_t ulpDistance(float a, float b) {
    // Raw bits of negative floats grow as the value falls, so they are mirrored to make integer
    // order match float order. The smallest negative float, 0x80000001, becomes -1, and -0.0f
    // becomes 0, the same as +0.0f.
    auto ordered = [](float v) {
        const std::int32_t bits = std::bit_cast<std::int32_t>(v);
        return bits < 0 ? std::int64_t{std::numeric_limits<std::int32_t>::min()} - bits
                        : std::int64_t{bits};
    };
    // Needs 64 bits: two large floats of opposite sign lie further apart than a 32-bit signed
    // integer can hold.
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

constexpr std::int64_t kUlps = 2;

// Every 331st float from `from` up to `to`, both positive: about 2^23/331 values
// per power of two, through every binade in between.
template <typename F>
void sweepPositive(float from, float to, F check) {
    // Positive floats sort as their bit patterns do, so adding to the bits steps upward evenly
    // within each binade. The last step need not land on `to`.
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(from);
         bits <= std::bit_cast<std::uint32_t>(to); bits += 331) {
        const float x = std::bit_cast<float>(bits);
        check(x);
        check(-x);
    }
}

TEST(PortableMaths, SinAndCosAreWithinTwoUlpsOfTheLibraryOverADenseSweep) {
    std::int64_t worstSin = 0, worstCos = 0;
    float worstSinAt = 0, worstCosAt = 0;
    sweepPositive(1e-30f, 1e6f, [&](float x) {
        const std::int64_t s = ulpDistance(portableSin(x), std::sin(x));
        const std::int64_t c = ulpDistance(portableCos(x), std::cos(x));
        // The comma keeps both assignments under the if, so the reported input belongs to the
        // worst gap.
        if (s > worstSin) worstSin = s, worstSinAt = x;
        if (c > worstCos) worstCos = c, worstCosAt = x;
    });
    EXPECT_LE(worstSin, kUlps) << "sin at " << worstSinAt;
    EXPECT_LE(worstCos, kUlps) << "cos at " << worstCosAt;
}

TEST(PortableMaths, AtanAndAcosAreWithinTwoUlpsOfTheLibraryOverADenseSweep) {
    std::int64_t worstAtan = 0, worstAcos = 0;
    float worstAtanAt = 0, worstAcosAt = 0;
    sweepPositive(1e-30f, 1e30f, [&](float x) {
        const std::int64_t d = ulpDistance(portableAtan(x), std::atan(x));
        if (d > worstAtan) worstAtan = d, worstAtanAt = x;
    });
    // Stops at 1 because acos is NaN beyond it, and a distance between NaN bit patterns means
    // nothing.
    sweepPositive(1e-30f, 1.0f, [&](float x) {
        const std::int64_t d = ulpDistance(portableAcos(x), std::acos(x));
        if (d > worstAcos) worstAcos = d, worstAcosAt = x;
    });
    EXPECT_LE(worstAtan, kUlps) << "atan at " << worstAtanAt;
    EXPECT_LE(worstAcos, kUlps) << "acos at " << worstAcosAt;
}

TEST(PortableMaths, Atan2AndHypotAreWithinTwoUlpsOverAGridOfBothSigns) {
    std::int64_t worstAtan2 = 0, worstHypot = 0;
    for (int i = -400; i <= 400; ++i) {
        for (int j = -400; j <= 400; ++j) {
            // Grows with the square of i, up to 59200 against 212 for x, so the ratios run from
            // shallow to very steep in all four quadrants.
            const float y = static_cast<float>(i) * 0.37f * std::abs(static_cast<float>(i));
            const float x = static_cast<float>(j) * 0.53f;
            worstAtan2 = std::max(worstAtan2, ulpDistance(portableAtan2(y, x), std::atan2(y, x)));
            worstHypot = std::max(worstHypot, ulpDistance(portableHypot(x, y), std::hypot(x, y)));
        }
    }
    EXPECT_LE(worstAtan2, kUlps);
    EXPECT_LE(worstHypot, kUlps);
}

TEST(PortableMaths, SpecialValuesComeOutAsTheLibrarysDo) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float got, want;
    };
    // A NaN in `want` accepts any NaN. The last row overflows: the true length, about 4.24e38, is
    // past the largest float.
    const Case cases[] = {
        {"sin +0", portableSin(0.0f), 0.0f},
        {"sin -0", portableSin(-0.0f), -0.0f},
        {"cos -0", portableCos(-0.0f), 1.0f},
        {"sin inf", portableSin(inf), nan},
        {"cos -inf", portableCos(-inf), nan},
        {"sin nan", portableSin(nan), nan},
        {"atan -0", portableAtan(-0.0f), -0.0f},
        {"atan inf", portableAtan(inf), std::atan(inf)},
        {"atan -inf", portableAtan(-inf), std::atan(-inf)},
        {"atan nan", portableAtan(nan), nan},
        {"acos 1", portableAcos(1.0f), 0.0f},
        {"acos -1", portableAcos(-1.0f), std::acos(-1.0f)},
        {"acos just past 1", portableAcos(1.0000001f), nan},
        {"acos nan", portableAcos(nan), nan},
        {"atan2 +0 -0", portableAtan2(0.0f, -0.0f), std::atan2(0.0f, -0.0f)},
        {"atan2 -0 -0", portableAtan2(-0.0f, -0.0f), std::atan2(-0.0f, -0.0f)},
        {"atan2 -0 +1", portableAtan2(-0.0f, 1.0f), -0.0f},
        {"atan2 1 0", portableAtan2(1.0f, 0.0f), std::atan2(1.0f, 0.0f)},
        {"atan2 inf -inf", portableAtan2(inf, -inf), std::atan2(inf, -inf)},
        {"atan2 -1 -inf", portableAtan2(-1.0f, -inf), std::atan2(-1.0f, -inf)},
        {"hypot inf nan", portableHypot(inf, nan), inf},
        {"hypot 3 4", portableHypot(3.0f, 4.0f), 5.0f},
        {"hypot max max", portableHypot(3e38f, 3e38f), std::hypot(3e38f, 3e38f)},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what;
        } else {
            // Compares bits because -0.0f == 0.0f would let a lost sign through.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(c.got), std::bit_cast<std::uint32_t>(c.want))
                << c.what << ": " << c.got << " against " << c.want;
        }
    }
}

TEST(PortableMaths, HugeAnglesStayASineThoughNoLongerClose) {
    for (float x : {1e9f, 3e20f, 3e38f}) {
        // A NaN fails here too, since it compares false with everything.
        EXPECT_LE(std::fabs(portableSin(x)), 1.0f) << x;
        EXPECT_LE(std::fabs(portableCos(x)), 1.0f) << x;
    }
}

}  // namespace
