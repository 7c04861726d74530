#include "collision/solid_bodies.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "collision/collision_response.h"
#include "collision/contact_tests.h"
#include "gfx/math/step_maths.h"

namespace {

// Beyond this distance from the origin, or above this size, float
// coordinates are too coarse for the grid's margin to stay safe: such bodies
// count as near every mover, and such a mover is near every body.
constexpr float kPlaceable = 1.0e6f;
// Added to every reach. The circle test compares float sums and an
// approximate distance that is never below the larger coordinate
// difference; their rounding stays far below this inside kPlaceable.
constexpr float kMargin = 1.0f;
// Cells are never smaller than this, so a small town gets a few large cells
// rather than many empty ones.
constexpr float kMinCellSize = 8.0f;
// Footprints that overlap by less than this are only touching.
constexpr float kTouching = 0.001f;

// How far from its position a body can reach another: its circle, or its
// footprint's corners when those stick out further (the footprint query
// looks at the corners). Not a number when either is not one.
float reachOf(const CollisionBody& b) {
    const float halfDiagonal = 0.5f * stepHypot(b.footprintLength, b.footprintWidth);
    if (std::isnan(b.boundingRadius) || std::isnan(halfDiagonal)) return NAN;
    return std::max({b.boundingRadius, halfDiagonal, 0.0f});
}

bool placeable(const Vector3& p, float reach) {
    return std::fabs(p.x) < kPlaceable && std::fabs(p.z) < kPlaceable && reach >= 0 &&
           reach < kPlaceable;  // false for anything not a number
}

// Whether the projections of the two footprints on `axis` leave a gap.
bool separatedAlong(const Vector3& axis, const CollisionBody& a, const CollisionBody& b) {
    auto project = [&axis](const CollisionBody& body, float& lo, float& hi) {
        lo = hi = axis.x * body.corners[0].x + axis.z * body.corners[0].z;
        for (int k = 1; k < 4; ++k) {
            const float d = axis.x * body.corners[k].x + axis.z * body.corners[k].z;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    };
    float loA, hiA, loB, hiB;
    project(a, loA, hiA);
    project(b, loB, hiB);
    return hiA <= loB + kTouching || hiB <= loA + kTouching;
}

}  // namespace

bool footprintsOverlap(const CollisionBody& a, const CollisionBody& b) {
    for (const CollisionBody* body : {&a, &b}) {
        const Vector3 h = headingOf(body->rotation.y);
        const Vector3 s(-h.z, 0, h.x);
        if (separatedAlong(h, a, b) || separatedAlong(s, a, b)) return false;
    }
    return true;
}

void SolidBodies::assign(CollisionBody* const* bodies, int count) {
    count_ = std::clamp(count, 0, kMaxBodies);
    all_ = {};
    everywhere_ = {};
    for (Bits& cell : cells_) cell = {};
    std::fill(std::begin(bodies_), std::end(bodies_), nullptr);

    // The grid spans the placeable bodies' reach; cells are square.
    float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    for (int rank = 0; rank < count_; ++rank) {
        CollisionBody* b = bodies[rank];
        bodies_[rank] = b;
        if (!b) continue;
        updateCorners(*b);
        all_[rank / 64] |= std::uint64_t{1} << (rank % 64);
        const float reach = reachOf(*b) + kMargin;
        if (!placeable(b->position, reach)) {
            everywhere_[rank / 64] |= std::uint64_t{1} << (rank % 64);
            continue;
        }
        minX = std::min(minX, b->position.x - reach);
        maxX = std::max(maxX, b->position.x + reach);
        minZ = std::min(minZ, b->position.z - reach);
        maxZ = std::max(maxZ, b->position.z + reach);
    }
    originX_ = minX;
    originZ_ = minZ;
    cellSize_ = std::max(std::max(maxX - minX, maxZ - minZ) / kCells, kMinCellSize);

    for (int rank = 0; rank < count_; ++rank) {
        const CollisionBody* b = bodies_[rank];
        if (!b || (everywhere_[rank / 64] >> (rank % 64)) & 1) continue;
        CellRange r;
        if (!cellRange(b->position.x, b->position.z, reachOf(*b), r)) continue;
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x)
                cells_[z * kCells + x][rank / 64] |= std::uint64_t{1} << (rank % 64);
    }
}

// The cells a square of half side `reach` (plus the margin) around (x, z)
// covers, clipped to the grid; false when it misses the grid, or there is none.
bool SolidBodies::cellRange(float x, float z, float reach, CellRange& out) const {
    if (!(originX_ < INFINITY)) return false;  // no placeable body
    const float r = reach + kMargin;
    auto index = [this](float v, float origin) {
        // Clamped while still a float, so the conversion is always defined.
        return static_cast<int>(std::clamp(std::floor((v - origin) / cellSize_), -1.0f,
                                           static_cast<float>(kCells)));
    };
    out.x0 = index(x - r, originX_);
    out.x1 = index(x + r, originX_);
    out.z0 = index(z - r, originZ_);
    out.z1 = index(z + r, originZ_);
    if (out.x1 < 0 || out.z1 < 0 || out.x0 >= kCells || out.z0 >= kCells) return false;
    out.x0 = std::max(out.x0, 0);
    out.z0 = std::max(out.z0, 0);
    out.x1 = std::min(out.x1, kCells - 1);
    out.z1 = std::min(out.z1, kCells - 1);
    return true;
}

SolidBodies::Bits SolidBodies::near(const Vector3& position, float reach) const {
    if (!placeable(position, reach)) return all_;
    Bits found = everywhere_;
    CellRange r;
    if (!cellRange(position.x, position.z, reach, r)) return found;
    for (int z = r.z0; z <= r.z1; ++z) {
        for (int x = r.x0; x <= r.x1; ++x) {
            const Bits& cell = cells_[z * kCells + x];
            for (int w = 0; w < kWords; ++w) found[w] |= cell[w];
        }
    }
    return found;
}

bool SolidBodies::collide(CollisionBody& mover) {
    // A negative radius only shrinks the circle test's sum: looking from
    // radius 0 still finds every body it could pass.
    Bits pending = near(mover.position, std::max(mover.boundingRadius, 0.0f));
    bool last = false;
    for (int w = 0; w < kWords; ++w) {
        while (pending[w] != 0) {
            const int rank = w * 64 + std::countr_zero(pending[w]);
            pending[w] &= pending[w] - 1;
            const bool touched = collidePair(mover, *bodies_[rank]);
            if (rank == count_ - 1) last = touched;
            if (!touched) continue;
            // Pushed: what lies near it now, past this body in the order.
            pending = near(mover.position, std::max(mover.boundingRadius, 0.0f));
            for (int v = 0; v < kWords; ++v) {
                const int first = v * 64;
                if (rank >= first + 63) {
                    pending[v] = 0;
                } else if (rank >= first) {
                    pending[v] &= ~std::uint64_t{0} << (rank - first + 1);
                }
            }
        }
    }
    return last;
}

bool SolidBodies::footprintClear(const CollisionBody& footprint) const {
    CollisionBody probe = footprint;
    probe.boundingRadius = 0;
    const float reach = reachOf(probe);
    if (!(reach < INFINITY)) return false;
    updateCorners(probe);
    const Bits found = near(probe.position, reach);
    for (int w = 0; w < kWords; ++w) {
        for (std::uint64_t bits = found[w]; bits != 0; bits &= bits - 1) {
            const CollisionBody* b = bodies_[w * 64 + std::countr_zero(bits)];
            if (footprintsOverlap(probe, *b)) return false;
        }
    }
    return true;
}

int SolidBodies::bodiesNear(const Vector3& position, float reach, const CollisionBody** out,
                            int capacity) const {
    const Bits found = near(position, std::max(reach, 0.0f));
    int n = 0;
    for (int w = 0; w < kWords; ++w) {
        for (std::uint64_t bits = found[w]; bits != 0 && n < capacity; bits &= bits - 1)
            out[n++] = bodies_[w * 64 + std::countr_zero(bits)];
    }
    return n;
}
