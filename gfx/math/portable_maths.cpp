#include "gfx/math/portable_maths.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

// Taylor series of sin and cos on [-pi/4, pi/4], to r^11 and r^12: the
// next terms are below 1e-11 of the result, far under half a float's unit.
double sinNear0(double r) {
    const double r2 = r * r;
    double p = -1.0 / 39916800.0;                 // 1/11!
    p = p * r2 + 1.0 / 362880.0;                  // 1/9!
    p = p * r2 - 1.0 / 5040.0;                    // 1/7!
    p = p * r2 + 1.0 / 120.0;                     // 1/5!
    p = p * r2 - 1.0 / 6.0;                       // 1/3!
    return r + r * r2 * p;
}

double cosNear0(double r) {
    const double r2 = r * r;
    double p = 1.0 / 479001600.0;                 // 1/12!
    p = p * r2 - 1.0 / 3628800.0;                 // 1/10!
    p = p * r2 + 1.0 / 40320.0;                   // 1/8!
    p = p * r2 - 1.0 / 720.0;                     // 1/6!
    p = p * r2 + 1.0 / 24.0;                      // 1/4!
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// x = r + k pi/2 with |r| <= pi/4. Returns k mod 4.
int reduceQuarterTurns(double x, double& r) {
    if (magnitude(x) <= kPiOver4) {
        r = x;
        return 0;
    }
    double k = x * kTwoOverPi;
    k = (k + kRoundingShift) - kRoundingShift;
    r = (((x - k * kPiOver2Part1) - k * kPiOver2Part2) - k * kPiOver2Part3) - k * kPiOver2Part4;
    // Beyond 2^52 the count is no longer a whole number here; there is no
    // quadrant left to tell, only a value in [-1, 1] to keep.
    if (!(magnitude(k) < 4503599627370496.0)) return 0;
    return static_cast<int>(static_cast<long long>(k) & 3);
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

// atan near 0, for |t| <= tan(pi/32): the alternating series to t^13; the
// next term is below 1e-16 of the result.
double atanSmall(double t) {
    const double t2 = t * t;
    double p = 1.0 / 13.0;
    p = p * t2 - 1.0 / 11.0;
    p = p * t2 + 1.0 / 9.0;
    p = p * t2 - 1.0 / 7.0;
    p = p * t2 + 1.0 / 5.0;
    p = p * t2 - 1.0 / 3.0;
    return t + t * t2 * p;
}

// tan(i pi/16) and i pi/16 for i = 0 to 7, and the midpoints tan((2i+1) pi/32)
// between them: atan t = i pi/16 + atan((t - c) / (1 + t c)) with c =
// tan(i pi/16) brings any t within a sixteenth of a half turn's reach of 0.
constexpr double kTanOfSixteenths[8] = {0.0,
                                        0.198912367379658,
                                        0.41421356237309503,
                                        0.6681786379192989,
                                        1.0,
                                        1.496605762665489,
                                        2.414213562373095,
                                        5.027339492125846};
constexpr double kSixteenths[8] = {0.0,
                                   0.19634954084936207,
                                   0.39269908169872414,
                                   0.5890486225480862,
                                   0.7853981633974483,
                                   0.9817477042468103,
                                   1.1780972450961724,
                                   1.3744467859455345};
constexpr double kTanOfThirtySecondsOdd[8] = {0.09849140335716425, 0.3033466836073424,
                                              0.5345111359507916,  0.8206787908286602,
                                              1.2185035255879764,  1.8708684117893888,
                                              3.296558208938321,   10.153170387608842};

// atan of a non-negative t (infinity included).
double atanNonNegative(double t) {
    // Past tan(15 pi/32): atan t = pi/2 - atan(1/t).
    if (t > kTanOfThirtySecondsOdd[7]) return kPiOver2 - atanSmall(1.0 / t);
    if (t <= kTanOfThirtySecondsOdd[0]) return atanSmall(t);
    int i = 1;
    while (t > kTanOfThirtySecondsOdd[i]) ++i;
    const double c = kTanOfSixteenths[i];
    return kSixteenths[i] + atanSmall((t - c) / (1.0 + t * c));
}

double atanDouble(double x) {
    if (isNan(x)) return x;
    return x < 0 ? -atanNonNegative(-x) : atanNonNegative(x);
}

}  // namespace

namespace {

// The last argument and result of one function. The simulation asks the
// same again and again within a step (the four corners of one footprint,
// each wheel's load): the answer is then at hand. Compared by their bits,
// so -0 is not taken for 0 nor a NaN for anything.
struct LastCall {
    std::uint32_t argument = 0x7fc00001u;  // a NaN, whose answer is a NaN
    float result = std::numeric_limits<float>::quiet_NaN();
};

template <float (*F)(float)>
float remembered(LastCall& last, float x) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    if (bits == last.argument) return last.result;
    last.argument = bits;
    last.result = F(x);
    return last.result;
}

// A zero comes back as it went in: the series would lose the sign of -0.
float sinOf(float x) {
    if (x == 0) return x;
    const double d = x;
    if (isNan(d) || magnitude(d) > 1.0e300) return static_cast<float>(d - d);  // NaN for +-inf
    return static_cast<float>(sinDouble(d));
}

float cosOf(float x) {
    const double d = x;
    if (isNan(d) || magnitude(d) > 1.0e300) return static_cast<float>(d - d);
    return static_cast<float>(cosDouble(d));
}

float atanOf(float x) {
    if (x == 0) return x;
    return static_cast<float>(atanDouble(x));
}

thread_local LastCall lastSin, lastCos, lastAtan;

}  // namespace

float portableSin(float x) {
    return remembered<sinOf>(lastSin, x);
}

float portableCos(float x) {
    return remembered<cosOf>(lastCos, x);
}

float portableAtan(float x) {
    return remembered<atanOf>(lastAtan, x);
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
