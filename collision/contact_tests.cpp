#include "collision/contact_tests.h"

#include <cmath>

#include "collision/geometry.h"
#include "gfx/math/step_maths.h"

namespace {

// The float values the game's angles have always been built from.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

// Height of the wall that stands on each side of a city body's footprint.
constexpr float kWallHeight = 10.0f;

// Footprint corner k sits at (a_k/2 along the heading, b_k/2 along the left
// vector) from the position.
struct CornerSigns {
    float length, width;
};

}  // namespace

namespace {

// The offset of footprintOffset from the angle's cosine and sine as it
// takes them, so the four corners of one footprint share one pair.
Vector3 offsetFromAngle(float a, float b, float c, float s) {
    return {(a * c - b * s) / 2.0f, 0.0f, (a * s + b * c) / 2.0f};
}

}  // namespace

Vector3 footprintOffset(float a, float b, float theta) {
    const float c = stepCos(theta + kHalfPi);
    const float s = stepSin(theta - kHalfPi);
    return offsetFromAngle(a, b, c, s);
}

Vector3 headingOf(float theta) {
    return {stepCos(theta + kHalfPi), 0.0f, stepSin(theta - kHalfPi)};
}

void updateCorners(CollisionBody& body) {
    const float l = body.footprintLength;
    const float w = body.footprintWidth;
    const CornerSigns signs[4] = {{l, w}, {l, -w}, {-l, -w}, {-l, w}};
    const float theta = body.rotation.y;
    const float c = stepCos(theta + kHalfPi);
    const float s = stepSin(theta - kHalfPi);
    for (int k = 0; k < 4; ++k) {
        body.corners[k] = body.position + offsetFromAngle(signs[k].length, signs[k].width, c, s);
    }
}

bool broadPhaseTest(const CollisionBody& a, const CollisionBody& b) {
    return a.boundingRadius + b.boundingRadius > approxDistanceXZ(a.position, b.position);
}

SideCode classifySide(const Vector3& p, CollisionBody& body) {
    updateCorners(body);
    const Vector3* c = body.corners;
    // 6 on corner 1's side of the diagonal c0-c2, else 3; plus 5 on corner
    // 0's side of the diagonal c1-c3, else 1: 11, 7, 4 or 8.
    const bool nearCorner1 =
        signOf(lineOffsetZ(c[0], c[2], p)) == signOf(lineOffsetZ(c[0], c[2], c[1]));
    const bool nearCorner0 =
        signOf(lineOffsetZ(c[1], c[3], p)) == signOf(lineOffsetZ(c[1], c[3], c[0]));
    return static_cast<SideCode>((nearCorner1 ? 6 : 3) + (nearCorner0 ? 5 : 1));
}

void selectContactSide(SideCode code, CollisionBody& body) {
    const float theta = body.rotation.y;
    int start = 0;
    Vector3 normal;
    switch (code) {
        case SideCode::FrontSide:
            start = 0;
            normal = {stepCos(theta + kHalfPi), 0.0f, stepSin(theta - kHalfPi)};
            break;
        case SideCode::RightSide:
            start = 1;
            normal = {stepCos(theta + kPi), 0.0f, stepSin(theta)};
            break;
        case SideCode::RearSide:
            start = 2;
            normal = {-stepCos(theta + kHalfPi), 0.0f, -stepSin(theta - kHalfPi)};
            break;
        case SideCode::LeftSide:
            start = 3;
            normal = {-stepCos(theta + kPi), 0.0f, -stepSin(theta)};
            break;
        default:
            return;
    }
    body.contactEdgeStart = body.corners[start];
    body.contactEdgeEnd = body.corners[(start + 1) % 4];
    body.contactNormal = normal;
}

int leadingCorner(const Vector3& d, const Vector3& v) {
    const float g = dot(d, v);
    const Vector3 left{-d.z, 0.0f, d.x};
    const float k = dot(left, v);
    // Written so that a not-a-number g, like 0, picks no corner.
    if (g > 0.0f) return k > 0.0f ? 1 : 2;
    if (g < 0.0f) return k > 0.0f ? 4 : 3;
    return 0;
}

Vector3 cornerByNumber(int n, CollisionBody& body) {
    updateCorners(body);
    if (n < 1 || n > 4) return body.position;
    return body.corners[n - 1];
}

bool narrowPhaseTest(CollisionBody& mover, CollisionBody& city) {
    // The city body's side whose wedge holds the mover's centre.
    selectContactSide(classifySide(mover.position, city), city);
    const Vector3 h = headingOf(mover.rotation.y);
    const Vector3 n = city.contactNormal;

    // A mover sliding along the side has no corner heading into it.
    const int lead = leadingCorner(h, negate(n));
    if (lead == 0) return false;
    const Vector3 q = cornerByNumber(lead, mover);

    // Where the leading corner's line along the heading crosses the side's
    // plane; moving by t along the heading puts the corner on that plane.
    const float t = rayPlaneDistance(q, h, city.contactEdgeStart, n);
    const Vector3 x{t * h.x + q.x, t * h.y + q.y, t * h.z + q.z};
    mover.pushDistance = t;

    const Vector3 e0 = city.contactEdgeStart;
    const Vector3 e1 = city.contactEdgeEnd;
    const Vector3 up{0.0f, kWallHeight, 0.0f};
    const Vector3 e0Top = e0 + up;
    const Vector3 e1Top = e1 + up;
    if (pointInTriangle(x, e0, e1, e0Top) || pointInTriangle(x, e0Top, e1, e1Top)) {
        // The crossing is on the wall: contact once the corner is inside.
        return classifyPointPlane(q, e0, n) == PlaneSide::Behind;
    }

    // The crossing misses the wall (beside it, above or below): test the
    // part of the wall outline nearest the crossing against the mover's side
    // that faces it, in the ground plane only.
    const Vector3 y = closestPointOnTriangleEdges(e0, e1, e0Top, x);
    selectContactSide(classifySide(y, mover), mover);
    const Vector3 m = mover.contactNormal;
    const Vector3 a0 = mover.contactEdgeStart;
    // How far y lies inside that side of the mover (negative outside).
    const float t2 = rayPlaneDistance(y, m, a0, m);
    // Backward along the heading while moving forward or standing still;
    // forward while a collision has left the speed negative.
    mover.pushDistance = signOf(mover.speed) * -1.0f * t2;
    const Vector3 inside{-m.x * t2 + y.x, -m.y * t2 + y.y, -m.z * t2 + y.z};
    return classifyPointPlane(inside, a0, m) == PlaneSide::Behind;
}
