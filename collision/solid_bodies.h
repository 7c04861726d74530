#pragma once

#include <array>
#include <cstdint>

#include "collision/collision_body.h"

// The city bodies a mover collides with, in the order they are tested, and a
// uniform grid over the ground plane to find the few near a mover without
// testing them all. Built once when the city is loaded; the pass and the
// queries allocate nothing.
//
// The grid only ever leaves out bodies whose bounding circle cannot reach
// the mover's, so the pass gives exactly what testing every body in order
// would give: the pairs it skips are the ones the circle test rejects, and
// a rejected pair changes nothing on the mover.
class SolidBodies {
  public:
    static constexpr int kMaxBodies = 192;

    // Takes the bodies in test order (at most kMaxBodies; the rest are
    // dropped). A null body holds a place in the order and never touches
    // anything. Refreshes each body's corners.
    void assign(CollisionBody* const* bodies, int count);

    int size() const { return count_; }
    const CollisionBody* body(int rank) const { return bodies_[rank]; }

    // The collision pass: each body near the mover, in order, runs the
    // circle test, the footprint test and, on contact, the response. A push
    // moves the mover at once, so the bodies after it are looked up again
    // from where it now stands. True when the last body of the order
    // touched it.
    bool collide(CollisionBody& mover);

    // True when the footprint rectangle (position, yaw, length, width; its
    // bounding radius is not used) overlaps no body's footprint in the
    // ground plane. Touching edges count as clear; a footprint whose sizes
    // are not numbers is never clear.
    bool footprintClear(const CollisionBody& footprint) const;

    // The bodies whose reach may meet a body at `position` reaching `reach`,
    // in test order, up to `capacity` of them; returns how many it wrote.
    int bodiesNear(const Vector3& position, float reach, const CollisionBody** out,
                   int capacity) const;

  private:
    static constexpr int kWords = kMaxBodies / 64;
    static constexpr int kCells = 32;  // per side
    using Bits = std::array<std::uint64_t, kWords>;

    struct CellRange {
        int x0, x1, z0, z1;
    };

    Bits near(const Vector3& position, float reach) const;
    bool cellRange(float x, float z, float reach, CellRange& out) const;

    CollisionBody* bodies_[kMaxBodies] = {};
    int count_ = 0;
    Bits all_ = {};
    // Bodies the grid cannot place (too far out, too large, or not numbers):
    // they are near every mover.
    Bits everywhere_ = {};
    Bits cells_[kCells * kCells] = {};
    float originX_ = 0, originZ_ = 0, cellSize_ = 1;
};

// Whether two footprint rectangles overlap in the ground plane (separating
// axes); touching counts as apart. Reads the corners as they stand.
bool footprintsOverlap(const CollisionBody& a, const CollisionBody& b);
