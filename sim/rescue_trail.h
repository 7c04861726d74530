#pragma once

#include <cstddef>

#include "gfx/math/vector3.h"

// Where the car has been, so a car pinned against a wall can be put back on
// its own path. A fixed ring keeps one place every kSpacing units the car
// travels; the oldest falls out when it is full. Nothing is allocated.
class RescueTrail {
  public:
    struct Place {
        Vector3 position{0, 0, 0};
        float yaw = 0;
    };

    static constexpr std::size_t kCapacity = 64;
    static constexpr float kSpacing = 2.0f;
    // A rescue goes at least this far back from where the car stands.
    static constexpr float kMinimumDistance = 15.0f;

    // Forgets the path; `start` is where a rescue with nowhere better goes.
    void reset(const Place& start);
    // Called once the frame has moved the car: keeps the place when the car
    // is kSpacing or more from the last one kept.
    void note(const Place& now);

    // The last kept place at least kMinimumDistance from `now` (on the
    // ground) that isClear accepts, or the start place when none does.
    // Places newer than the one chosen are dropped, so a second rescue from
    // there goes further back rather than to the same spot.
    template <class IsClear>
    Place takeRescuePlace(const Vector3& now, IsClear isClear) {
        for (std::size_t back = 0; back < count_; ++back) {
            const Place& p = at(back);
            if (groundDistance(p.position, now) >= kMinimumDistance && isClear(p)) {
                const Place chosen = p;
                newest_ = (newest_ + kCapacity - back) % kCapacity;
                count_ -= back;
                return chosen;
            }
        }
        count_ = 0;
        return start_;
    }

    std::size_t size() const { return count_; }
    const Place& start() const { return start_; }
    // back = 0 is the newest place kept.
    const Place& at(std::size_t back) const {
        return places_[(newest_ + kCapacity - back) % kCapacity];
    }

  private:
    static float groundDistance(const Vector3& a, const Vector3& b);

    Place places_[kCapacity];
    std::size_t newest_ = 0;
    std::size_t count_ = 0;
    Place start_;
};
