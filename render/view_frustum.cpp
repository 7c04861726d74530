#include "render/view_frustum.h"

#include <algorithm>
#include <cmath>
#include <limits>

BoundingSphere sphereAround(const Vector3* vertices, std::size_t count, std::size_t stride) {
    if (count == 0) return {};
    auto at = [&](std::size_t i) -> const Vector3& {
        return *reinterpret_cast<const Vector3*>(reinterpret_cast<const char*>(vertices) +
                                                 i * stride);
    };
    Vector3 lo = at(0), hi = at(0);
    for (std::size_t i = 1; i < count; ++i) {
        const Vector3& v = at(i);
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    BoundingSphere s;
    s.centre = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    float farthest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        farthest = std::max(farthest, length(subtract(at(i), s.centre)));
    }
    // A hair more than the farthest vertex: the float rounding of the
    // distance must not leave that vertex just outside.
    s.radius = farthest * (1.0f + 1e-5f) + 1e-5f;
    return s;
}

BoundingSphere transformSphere(const BoundingSphere& local, const Matrix& world) {
    if (local.radius < 0) return local;
    const Vector4 c = transformPoint(local.centre, world);
    float largest = 0;
    for (int row = 0; row < 3; ++row) {
        const Vector3 axis{world.at(row, 0), world.at(row, 1), world.at(row, 2)};
        largest = std::max(largest, length(axis));
    }
    return {{c.x, c.y, c.z}, local.radius * largest * (1.0f + 1e-5f)};
}

ViewFrustum::ViewFrustum(const Matrix& view, const Matrix& projection) : view_(view) {
    // With row vectors, clip = p * M; a plane is a sum or difference of M's
    // columns: -w <= x <= w, -w <= y <= w, 0 <= z <= w.
    const Matrix m = matrixMultiply(view, projection);
    auto column = [&](int c) {
        return Vector4{m.at(0, c), m.at(1, c), m.at(2, c), m.at(3, c)};
    };
    const Vector4 x = column(0), y = column(1), z = column(2), w = column(3);
    auto plane = [](const Vector4& a) {
        Plane p;
        p.normal = {a.x, a.y, a.z};
        p.offset = a.w;
        p.normalLength = length(p.normal);
        return p;
    };
    auto sum = [](const Vector4& a, float sign, const Vector4& b) {
        return Vector4{a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w};
    };
    planes_[0] = plane(sum(w, 1, x));
    planes_[1] = plane(sum(w, -1, x));
    planes_[2] = plane(sum(w, 1, y));
    planes_[3] = plane(sum(w, -1, y));
    planes_[4] = plane(z);
    planes_[5] = plane(sum(w, -1, z));
    // A left-handed perspective puts z * _33 + _43 over w = z: the depth of
    // a point at view distance d is _33 + _43 / d.
    depthScale_ = projection._33;
    depthOffset_ = projection._43;
}

bool ViewFrustum::outside(const BoundingSphere& s) const {
    if (s.radius < 0) return true;
    for (const Plane& p : planes_) {
        const float distance = dot(p.normal, s.centre) + p.offset;
        // A small slack on top of the radius: being wrong here costs a few
        // wasted draws one way and missing pixels the other.
        if (distance < -(s.radius * 1.001f + 1e-3f) * p.normalLength) return true;
    }
    return false;
}

float ViewFrustum::viewDistance(const Vector3& p) const {
    return p.x * view_._13 + p.y * view_._23 + p.z * view_._33 + view_._43;
}

bool ViewFrustum::holdsEye(const BoundingSphere& s) const {
    const Vector3& p = s.centre;
    // The centre in view space, where the eye is the origin.
    const float x = p.x * view_._11 + p.y * view_._21 + p.z * view_._31 + view_._41;
    const float y = p.x * view_._12 + p.y * view_._22 + p.z * view_._32 + view_._42;
    const float z = viewDistance(p);
    return x * x + y * y + z * z < s.radius * s.radius;
}

float ViewFrustum::depthAt(float distance) const {
    if (distance <= 0) return -std::numeric_limits<float>::infinity();
    return depthScale_ + depthOffset_ / distance;
}
