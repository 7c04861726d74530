#include "app/pad_rumble.h"

#include <cmath>

#include "app/globals.h"
#include "app/world.h"
#include "platform/platform.h"

namespace {

// A hit that costs less than this (units per second) is the car leaning on
// the wall it is pinned to, not worth shaking the pad for; one that costs
// kFullRumbleSpeed or more shakes it as hard as it goes.
constexpr float kLeastFeltHit = 2.0f;
constexpr float kFullRumbleSpeed = 30.0f;
constexpr std::uint32_t kRumbleMilliseconds = 250;

float groundSpeed(const Car& car) {
    const Vector3 v = car.getVelocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

void PadRumble::afterInput(const FrameInfo&) {
    speedBeforeCollision_ = groundSpeed(world().car);
}

void PadRumble::afterCollision(const FrameInfo&) {
    const float lost = speedBeforeCollision_ - groundSpeed(world().car);
    // On foot the car is not the player's to feel.
    if (!(lost >= kLeastFeltHit) || !g_platform || !world().playerInCar()) return;
    g_platform->rumblePad(lost >= kFullRumbleSpeed ? 1.0f : lost / kFullRumbleSpeed,
                          kRumbleMilliseconds);
}
