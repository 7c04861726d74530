/*
 * Fills the ring of places that takeRescuePlace() later searches from newest to oldest.
 */
#include "sim/rescue_trail.h"

#include <cmath>

void RescueTrail::reset(const Place& start) {
    start_ = start;
    count_ = 0;
    newest_ = 0;
}

void RescueTrail::note(const Place& now) {
    // A not-a-number distance compares false here, so the finite check below still has to run.
    if (count_ > 0 && groundDistance(at(0).position, now.position) < kSpacing) return;
    // Not finite: a place nobody could be put back on.
    if (!std::isfinite(now.position.x) || !std::isfinite(now.position.z) || !std::isfinite(now.yaw))
        return;
    // Advancing first puts the first place after reset() in slot 1; slot 63 wraps to 0.
    newest_ = (newest_ + 1) % kCapacity;
    places_[newest_] = now;
    if (count_ < kCapacity) ++count_;
}

float RescueTrail::groundDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
