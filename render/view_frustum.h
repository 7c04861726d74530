#pragma once

#include <cstddef>

#include "gfx/math/matrix.h"
#include "gfx/math/vector3.h"

// A sphere that holds every vertex of a mesh, in the mesh's own space or,
// once moved by a world matrix, in the world.
struct BoundingSphere {
    Vector3 centre;
    float radius = -1;  // negative: nothing to bound (no mesh)
};

// The sphere around `vertices`: the centre of their box, the radius to the
// farthest of them. Not the smallest sphere, but never too small.
BoundingSphere sphereAround(const Vector3* vertices, std::size_t count, std::size_t stride);

// The sphere a world matrix (scale, turns, then a move) makes of a local one.
// The radius grows by the largest axis scale, so it stays a bound.
BoundingSphere transformSphere(const BoundingSphere& local, const Matrix& world);

// What the camera sees: the six planes of the view volume of a view and a
// projection matrix (depth 0 at the near plane to 1 at the far, as the
// device expects), and the depth each distance from the eye lands at.
class ViewFrustum {
  public:
    ViewFrustum(const Matrix& view, const Matrix& projection);

    // True only when the sphere lies wholly outside one plane: then no part
    // of what it bounds can reach a pixel. Spheres touching the volume, and
    // spheres made of not-a-number values, count as inside.
    bool outside(const BoundingSphere& s) const;

    // The distance along the view direction from the eye to the sphere's
    // centre (negative behind the eye).
    float viewDistance(const Vector3& p) const;

    // True when the eye lies inside the sphere (a ground the camera stands
    // on); false for not-a-number values.
    bool holdsEye(const BoundingSphere& s) const;

    // The depth buffer value a point at this view distance gets: 0 at the
    // near plane, 1 at the far; below 0 in front of the near plane, and
    // -infinity at or behind the eye. Rising with the distance; not a number
    // stays not a number.
    float depthAt(float viewDistance) const;

  private:
    struct Plane {
        Vector3 normal;
        float offset = 0;
        float normalLength = 1;
    };
    Plane planes_[6];
    Matrix view_;
    float depthScale_ = 1, depthOffset_ = 0;  // depth = scale + offset / z
};
