#pragma once

#include <cstddef>
#include <span>

#include "collision/collision_body.h"

// Moves the body along its heading by its pushDistance, keeps a tenth of its
// horizontal velocity (the vertical part becomes 0) and turns a speed above
// 10 into minus a tenth of it. Yaw is untouched.
void respondToCollision(CollisionBody& mover);

// One pair of the pass: the city body's corners are refreshed, then the
// circle test and the footprint test run; on contact the mover is pushed out
// at once, so later pairs of the same pass see the moved body.
bool collidePair(CollisionBody& mover, CollisionBody& city);

// Runs collidePair against each target in order and returns the result of
// the last one. A null target stands for an entry that was never filled: it
// takes no part and counts as a pair without contact.
bool collideWithBodies(CollisionBody& mover, CollisionBody* const* targets, std::size_t count);

inline bool collideWithBodies(CollisionBody& mover, std::span<CollisionBody* const> targets) {
    return collideWithBodies(mover, targets.data(), targets.size());
}
