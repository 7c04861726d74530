#include "collision/geometry.h"

#include <cmath>

#include "gfx/math/ieee_required.h"
#include "gfx/math/step_maths.h"

namespace {

// The float nearest 2*pi; widened to double where the angle sum is compared.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPlaneTolerance = 0.001f;
constexpr float kAngleSumTolerance = 0.005f;

}  // namespace

float signOf(float x) {
    return x >= 0.0f ? 1.0f : -1.0f;
}

float crossXZ(const Vector3& a, const Vector3& b) {
    return a.x * b.z - a.z * b.x;
}

float approxDistanceXZ(const Vector3& a, const Vector3& b) {
    const float dx = std::fabs(a.x - b.x);
    const float dz = std::fabs(a.z - b.z);
    const float m = dx < dz ? dx : dz;
    // (dx + dz) - m/2 - m/4 + m/8 leaves max + 3/8 min, with shifts only.
    return (dx + dz) - m / 2.0f - m / 4.0f + m / 8.0f;
}

float lineOffsetZ(const Vector3& a, const Vector3& b, const Vector3& c) {
    const float t = (a.z - b.z) * c.x;
    const float u = crossXZ(a, b) + t;
    const float v = u / (a.x - b.x);
    return c.z - v;
}

float rayPlaneDistance(const Vector3& o, const Vector3& d, const Vector3& p, const Vector3& n) {
    const float num = dot(n, subtract(o, p));
    const float den = dot(n, d);
    if (den == 0.0f) return -1.0f;
    return -num / den;
}

PlaneSide classifyPointPlane(const Vector3& q, const Vector3& p, const Vector3& n) {
    // Widened so a point that sits exactly on the tolerance stays on the plane.
    const double s = dot(subtract(p, q), n);
    const double tolerance = kPlaneTolerance;
    if (s > tolerance) return PlaneSide::Behind;
    if (s < -tolerance) return PlaneSide::InFront;
    return PlaneSide::OnPlane;
}

bool pointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 u = subtract(p, a);
    Vector3 v = subtract(p, b);
    Vector3 w = subtract(p, c);
    normalize(u);
    normalize(v);
    normalize(w);
    double sum = 0.0;
    sum += stepAcos(dot(u, v));
    sum += stepAcos(dot(v, w));
    sum += stepAcos(dot(w, u));
    // Written so that a not-a-number sum falls through to inside.
    const double twoPi = kTwoPi;
    const double tolerance = kAngleSumTolerance;
    if (std::fabs(sum - twoPi) > tolerance) return false;
    return true;
}

Vector3 closestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 c = subtract(p, a);
    Vector3 v = subtract(b, a);
    const double segmentLength = length(v);
    normalize(v);
    const float t = dot(v, c);
    // A zero-length segment leaves v (and so t) not-a-number: answer a.
    if (t < 0.0f || std::isnan(t)) return a;
    if (t > segmentLength) return b;
    return a + scaleBy(t, v);
}

Vector3 closestPointOnTriangleEdges(const Vector3& a, const Vector3& b, const Vector3& c,
                                    const Vector3& p) {
    const Vector3 q1 = closestPointOnSegment(a, b, p);
    const Vector3 q2 = closestPointOnSegment(b, c, p);
    const Vector3 q3 = closestPointOnSegment(c, a, p);
    const double d1 = length(subtract(p, q1));
    const double d2 = length(subtract(p, q2));
    const double d3 = length(subtract(p, q3));
    Vector3 result = q1;
    double best = d1;
    // Strictly nearer only, so ties keep the earlier edge.
    if (d2 < best) {
        result = q2;
        best = d2;
    }
    if (d3 < best) result = q3;
    return result;
}
