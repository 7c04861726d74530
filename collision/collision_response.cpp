#include "collision/collision_response.h"

#include "collision/contact_tests.h"
#include "collision/geometry.h"

namespace {

// Share of the horizontal velocity a contact leaves.
constexpr float kVelocityKept = 0.1f;
// Faster than this, a contact bounces the speed back at a tenth.
constexpr float kBounceSpeed = 10.0f;

}  // namespace

void respondToCollision(CollisionBody& mover) {
    const Vector3 d = headingOf(mover.rotation.y);
    mover.position = mover.position + scaleBy(mover.pushDistance, d);
    mover.velocity = {kVelocityKept * mover.velocity.x, 0.0f, kVelocityKept * mover.velocity.z};
    // The bounced speed only lasts for the rest of this pass (the car step
    // recomputes it), where its sign makes later contacts push forward and
    // keeps them from bouncing it again.
    if (mover.speed > kBounceSpeed) mover.speed = -mover.speed / kBounceSpeed;
}

bool collidePair(CollisionBody& mover, CollisionBody& city) {
    updateCorners(city);
    if (!broadPhaseTest(mover, city)) return false;
    if (!narrowPhaseTest(mover, city)) return false;
    respondToCollision(mover);
    return true;
}

bool collideWithBodies(CollisionBody& mover, CollisionBody* const* targets, std::size_t count) {
    bool last = false;
    for (std::size_t i = 0; i < count; ++i) {
        last = targets[i] ? collidePair(mover, *targets[i]) : false;
    }
    return last;
}
