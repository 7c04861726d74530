#include "gfx/math/portable_maths.h"

#include <cmath>

#include "gfx/math/ieee_required.h"

// Everything is worked out in double and rounded to float once at the end;
// the double result is good to about 1e-15, so the float is the nearest one
// but for inputs that land almost exactly between two floats.
//
// This file must never be built with fused multiply-add contraction or
// fast-math: both would change the double results from one compiler to the
// next (the build turns contraction off for every target).

namespace {

constexpr double kPiOver2 = 1.57079632679489661923;
constexpr double kPiOver4 = 0.78539816339744830962;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 in four parts, the first three of 24 significant bits, so that k
// times each is exact for any quadrant count k below 2^29: the reduced
// argument keeps its accuracy for |x| up to about 8e8. Beyond that (a float
// there is a whole number of many units) the result is still the same on
// every machine, only no longer close to the true sine.
constexpr double kPiOver2Part1 = 0x1.921fb6p+0;
constexpr double kPiOver2Part2 = -0x1.777a5cp-25;
constexpr double kPiOver2Part3 = -0x1.ee59dap-50;
constexpr double kPiOver2Part4 = 0x1.98a2e03707345p-77;
// Above 2^52 every double is a whole number; adding and taking away 1.5 * 2^52
// rounds to the nearest whole number, ties to even, in the current rounding.
constexpr double kRoundingShift = 6755399441055744.0;

bool isNan(double x) {
    return x != x;
}

double magnitude(double x) {
    return x < 0 ? -x : x;
}

// Taylor series of sin and cos on [-pi/4, pi/4], to the terms that still
// count in double.
double sinNear0(double r) {
    const double r2 = r * r;
    double p = 1.0 / 6227020800.0;                // 1/13!
    p = p * r2 - 1.0 / 39916800.0;                // 1/11!
    p = p * r2 + 1.0 / 362880.0;                  // 1/9!
    p = p * r2 - 1.0 / 5040.0;                    // 1/7!
    p = p * r2 + 1.0 / 120.0;                     // 1/5!
    p = p * r2 - 1.0 / 6.0;                       // 1/3!
    return r + r * r2 * p;
}

double cosNear0(double r) {
    const double r2 = r * r;
    double p = -1.0 / 87178291200.0;              // 1/14!
    p = p * r2 + 1.0 / 479001600.0;               // 1/12!
    p = p * r2 - 1.0 / 3628800.0;                 // 1/10!
    p = p * r2 + 1.0 / 40320.0;                   // 1/8!
    p = p * r2 - 1.0 / 720.0;                     // 1/6!
    p = p * r2 + 1.0 / 24.0;                      // 1/4!
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// x = r + k pi/2 with |r| <= pi/4. Returns k mod 4.
int reduceQuarterTurns(double x, double& r) {
    double k = x * kTwoOverPi;
    k = (k + kRoundingShift) - kRoundingShift;
    r = (((x - k * kPiOver2Part1) - k * kPiOver2Part2) - k * kPiOver2Part3) - k * kPiOver2Part4;
    // k is whole; its remainder by 4 without a library call.
    const double quarter = k * 0.25;
    const double wholeQuarters = (quarter + kRoundingShift) - kRoundingShift;
    double rem = k - 4.0 * (wholeQuarters > quarter ? wholeQuarters - 1.0 : wholeQuarters);
    if (!(magnitude(k) < 4503599627370496.0)) rem = 0.0;  // beyond 2^52: no quadrant left
    return static_cast<int>(rem) & 3;
}

// Past the exact reduction the series could leave [-1, 1]; held inside it.
double clampUnit(double v) {
    return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
}

double sinDouble(double x) {
    double r = 0;
    switch (reduceQuarterTurns(x, r)) {
        case 0: return clampUnit(sinNear0(r));
        case 1: return clampUnit(cosNear0(r));
        case 2: return clampUnit(-sinNear0(r));
        default: return clampUnit(-cosNear0(r));
    }
}

double cosDouble(double x) {
    double r = 0;
    switch (reduceQuarterTurns(x, r)) {
        case 0: return clampUnit(cosNear0(r));
        case 1: return clampUnit(-sinNear0(r));
        case 2: return clampUnit(-cosNear0(r));
        default: return clampUnit(sinNear0(r));
    }
}

// atan on [0, tan(pi/8)]: the alternating series, 15 terms, each a quarter
// of the last or less (t^2 <= 0.1716).
double atanSmall(double t) {
    const double t2 = t * t;
    double p = -1.0 / 31.0;
    p = p * t2 + 1.0 / 29.0;
    p = p * t2 - 1.0 / 27.0;
    p = p * t2 + 1.0 / 25.0;
    p = p * t2 - 1.0 / 23.0;
    p = p * t2 + 1.0 / 21.0;
    p = p * t2 - 1.0 / 19.0;
    p = p * t2 + 1.0 / 17.0;
    p = p * t2 - 1.0 / 15.0;
    p = p * t2 + 1.0 / 13.0;
    p = p * t2 - 1.0 / 11.0;
    p = p * t2 + 1.0 / 9.0;
    p = p * t2 - 1.0 / 7.0;
    p = p * t2 + 1.0 / 5.0;
    p = p * t2 - 1.0 / 3.0;
    return t + t * t2 * p;
}

constexpr double kTanPiOver8 = 0.41421356237309504880;
constexpr double kTan3PiOver8 = 2.41421356237309504880;

// atan of a non-negative t (infinity included): folded onto [0, tan(pi/8)]
// by atan t = pi/4 + atan((t - 1)/(t + 1)) and atan t = pi/2 - atan(1/t).
double atanNonNegative(double t) {
    if (t > kTan3PiOver8) return kPiOver2 - atanSmall(1.0 / t);
    if (t > kTanPiOver8) {
        const double u = (t - 1.0) / (t + 1.0);
        return u < 0 ? kPiOver4 - atanSmall(-u) : kPiOver4 + atanSmall(u);
    }
    return atanSmall(t);
}

double atanDouble(double x) {
    if (isNan(x)) return x;
    return x < 0 ? -atanNonNegative(-x) : atanNonNegative(x);
}

}  // namespace

// A zero comes back as it went in: the series would lose the sign of -0.
float portableSin(float x) {
    if (x == 0) return x;
    const double d = x;
    if (isNan(d) || magnitude(d) > 1.0e300) return static_cast<float>(d - d);  // NaN for +-inf
    return static_cast<float>(sinDouble(d));
}

float portableCos(float x) {
    const double d = x;
    if (isNan(d) || magnitude(d) > 1.0e300) return static_cast<float>(d - d);
    return static_cast<float>(cosDouble(d));
}

float portableAtan(float x) {
    if (x == 0) return x;
    return static_cast<float>(atanDouble(x));
}

float portableAtan2(float y, float x) {
    const double dy = y;
    const double dx = x;
    if (isNan(dx) || isNan(dy)) return static_cast<float>(dx + dy);
    const bool yNegative = dy < 0 || (dy == 0 && 1.0 / dy < 0);
    const bool xNegative = dx < 0 || (dx == 0 && 1.0 / dx < 0);
    const double ay = magnitude(dy);
    const double ax = magnitude(dx);
    double angle;
    if (ay == 0) {
        angle = xNegative ? kPi : 0.0;
    } else if (ax == 0) {
        angle = kPiOver2;
    } else if (ax > 1.0e300 && ay > 1.0e300) {
        angle = xNegative ? 3.0 * kPiOver4 : kPiOver4;
    } else if (ay > ax) {
        // Past the diagonal: from the y axis, so the quotient stays at most 1.
        angle = kPiOver2 - atanNonNegative(ax / ay);
        if (xNegative) angle = kPi - angle;
    } else {
        angle = atanNonNegative(ay / ax);
        if (xNegative) angle = kPi - angle;
    }
    return static_cast<float>(yNegative ? -angle : angle);
}

float portableAcos(float x) {
    const double d = x;
    if (isNan(d) || d > 1.0 || d < -1.0) return static_cast<float>((d - d) / (d - d));
    // acos x = 2 atan(sqrt((1 - x) / (1 + x))); x = -1 gives atan(infinity).
    const double q = (1.0 - d) / (1.0 + d);
    return static_cast<float>(2.0 * atanNonNegative(std::sqrt(q)));
}

float portableHypot(float x, float y) {
    const double dx = x;
    const double dy = y;
    // An infinity wins over a NaN, as the C library's hypot has it.
    if (magnitude(dx) > 1.0e300 || magnitude(dy) > 1.0e300) return static_cast<float>(1.0e300 * 1.0e300);
    // Float squares cannot overflow a double, and the sum is exact enough.
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
