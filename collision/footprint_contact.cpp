#include "collision/footprint_contact.h"

#include <algorithm>
#include <cmath>

#include "collision/contact_tests.h"

namespace {

// Bodies that overlap by less than this are only touching (as in
// footprintsOverlap); a push leaves them this far apart again.
constexpr float kTouching = 0.001f;
constexpr float kClearance = 0.01f;
// The part of the closing speed that bounces back, and the friction
// between two bodies sliding along each other.
constexpr float kRestitution = 0.1f;
constexpr float kFriction = 0.3f;

void project(const CollisionBody& body, const Vector3& axis, float& lo, float& hi) {
    lo = hi = axis.x * body.corners[0].x + axis.z * body.corners[0].z;
    for (int k = 1; k < 4; ++k) {
        const float d = axis.x * body.corners[k].x + axis.z * body.corners[k].z;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

float groundLength(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

bool footprintContact(const CollisionBody& a, const CollisionBody& b, const Vector3& side,
                      FootprintContact& out) {
    Vector3 towardA = side;
    if (towardA.x == 0 && towardA.z == 0)
        towardA = Vector3(a.position.x - b.position.x, 0, a.position.z - b.position.z);
    bool found = false;
    for (const CollisionBody* body : {&a, &b}) {
        const Vector3 h = headingOf(body->rotation.y);
        const Vector3 axes[2] = {Vector3(h.x, 0, h.z), Vector3(-h.z, 0, h.x)};
        for (const Vector3& axis : axes) {
            float loA, hiA, loB, hiB;
            project(a, axis, loA, hiA);
            project(b, axis, loB, hiB);
            if (!(hiA > loB + kTouching && hiB > loA + kTouching)) return false;
            // a goes to whichever side of b it came from along this axis.
            const bool positive = towardA.x * axis.x + towardA.z * axis.z >= 0;
            const float depth = positive ? hiB - loA : hiA - loB;
            if (!found || depth < out.depth) {
                found = true;
                out.depth = depth;
                out.normal = positive ? axis : Vector3(-axis.x, 0, -axis.z);
            }
        }
    }
    if (!found || !std::isfinite(out.depth)) return false;
    out.depth += kClearance;
    return true;
}

void respondToContact(const FootprintContact& contact, float shareA, float shareB, Vector3& va,
                      Vector3& vb) {
    const float shares = shareA + shareB;
    if (!(shares > 0)) return;
    const Vector3 n = contact.normal;
    const float before = groundLength(va) + groundLength(vb);
    const float closing = (va.x - vb.x) * n.x + (va.z - vb.z) * n.z;
    if (closing < 0) {
        const float j = -(1 + kRestitution) * closing / shares;
        // Friction along the contact, never more than stops the sliding.
        const Vector3 t(-n.z, 0, n.x);
        const float sliding = (va.x - vb.x) * t.x + (va.z - vb.z) * t.z;
        const float stop = -sliding / shares;
        const float jt = std::clamp(stop, -kFriction * j, kFriction * j);
        const float ix = j * n.x + jt * t.x, iz = j * n.z + jt * t.z;
        va.x += shareA * ix;
        va.z += shareA * iz;
        vb.x -= shareB * ix;
        vb.z -= shareB * iz;
    }
    const float after = groundLength(va) + groundLength(vb);
    if (after > before && after > 0) {
        const float k = before / after;
        va.x *= k, va.z *= k, vb.x *= k, vb.z *= k;
    }
}
