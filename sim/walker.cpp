#include "sim/walker.h"

#include <cmath>

#include "gfx/math/step_maths.h"

namespace {

constexpr float kForwardSpeed = 30.0f;
constexpr float kSideSpeed = 15.0f;
constexpr float kCountsPerRadian = 500.0f;
// The float nearest pi/2: looking straight up or down, never past it.
constexpr float kPitchLimit = 1.57079637f;

}  // namespace

void Walker::simulate(float dt) {
    localVelocity.x = forwardInput * kForwardSpeed;
    localVelocity.y = sideInput * kSideSpeed;

    // Forward is (-sin yaw, -cos yaw) and left (cos yaw, -sin yaw) in x-z;
    // the two add up unscaled, so walking diagonally is faster.
    const float yaw = rotation.y;
    velocity.x = -stepSin(yaw) * localVelocity.x + stepCos(yaw) * localVelocity.y;
    velocity.z = -stepCos(yaw) * localVelocity.x - stepSin(yaw) * localVelocity.y;

    position.x = position.x + dt * velocity.x;
    position.z = position.z + dt * velocity.z;

    forwardInput = 0.0f;
    sideInput = 0.0f;
}

void Walker::mouseLook(float axis, std::int32_t count) {
    const float turn = static_cast<float>(count) / kCountsPerRadian;
    if (axis == kVerticalAxis) {
        rotation.x = rotation.x + turn;
        if (rotation.x > kPitchLimit) rotation.x = kPitchLimit;
        if (rotation.x < -kPitchLimit) rotation.x = -kPitchLimit;
    } else if (axis == kHorizontalAxis) {
        rotation.y = rotation.y + turn;
    }
}
