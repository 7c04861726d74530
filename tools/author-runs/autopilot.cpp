#include "tools/author-runs/autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/globals.h"

namespace {

struct Vec {
    float x, z;
};

Vec operator-(RoutePoint a, RoutePoint b) { return {a.x - b.x, a.z - b.z}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.z * b.z; }
float length(Vec a) { return std::sqrt(dot(a, a)); }

}  // namespace

Autopilot::Autopilot(const CityRoutePlan& route, int laps, const Settings& settings)
    : settings_(settings) {
    path_ = route.path;
    // A closed loop is driven round again for each further lap.
    for (int lap = 1; lap < laps; ++lap)
        path_.insert(path_.end(), route.path.begin() + 1, route.path.end());
    // On past the last point, so the finish is crossed at speed.
    const Vec last = path_.back() - path_[path_.size() - 2];
    const float n = length(last);
    path_.push_back({path_.back().x + last.x / n * 40, path_.back().z + last.z / n * 40});
}

bool Autopilot::readPad(PadState& out) {
    out = PadState{};
    const Vector3 p = g_car.getPosition();
    const RoutePoint car{p.x, p.z};
    // Move on to the next leg once the car is past the end of this one.
    while (segment_ + 2 < path_.size()) {
        const Vec leg = path_[segment_ + 1] - path_[segment_];
        if (dot(car - path_[segment_], leg) < dot(leg, leg) - 1) break;
        ++segment_;
    }
    const RoutePoint a = path_[segment_], b = path_[segment_ + 1];
    const Vec leg = b - a;
    const float legLength = length(leg);
    const float along = std::clamp(dot(car - a, leg) / legLength, 0.0f, legLength);
    const float speed = g_car.getLocalVelocity().x;
    // Aim a little ahead along this leg, or round the corner into the next.
    const float ahead = 6 + 0.4f * std::max(speed, 0.0f);
    RoutePoint target;
    if (along + ahead <= legLength || segment_ + 2 >= path_.size()) {
        const float t = std::min(along + ahead, legLength + ahead) / legLength;
        target = {a.x + leg.x * t, a.z + leg.z * t};
    } else {
        const Vec next = path_[segment_ + 2] - b;
        const float t = (along + ahead - legLength) / length(next);
        target = {b.x + next.x * t, b.z + next.z * t};
    }
    // The nose points along -z at yaw 0.
    const float yaw = g_car.getYaw();
    const Vec heading{-std::sin(yaw), -std::cos(yaw)};
    const Vec want = target - car;
    const float angle =
        std::atan2(heading.x * want.z - heading.z * want.x, dot(heading, want));
    // Less lock the faster it goes, or the rear lets go.
    const float gain = settings_.steeringGain / (1 + std::max(speed, 0.0f) / 15);
    out.axes[static_cast<int>(PadAxis::LeftX)] = std::clamp(-gain * angle, -1.0f, 1.0f);
    // Slow enough at each corner, as coasting allows.
    bool corner = false;
    if (segment_ + 2 < path_.size()) {
        const Vec next = path_[segment_ + 2] - b;
        corner = dot(leg, next) < 0.8f * legLength * length(next);
    }
    const float toCorner = legLength - along;
    const float allowed =
        corner ? std::sqrt(settings_.cornerSpeed * settings_.cornerSpeed + 2 * settings_.deceleration * toCorner)
               : settings_.topSpeed;
    const float limit = std::min(settings_.topSpeed, allowed);
    out.axes[static_cast<int>(PadAxis::RightTrigger)] = speed < limit ? 1.0f : 0.0f;
    // Coasting slows the car only a little: the handbrake does the rest,
    // while the wheels point ahead, so the rear does not swing round.
    if (speed > limit + 1 && std::fabs(angle) < 0.15f)
        out.buttons |= 1u << static_cast<int>(PadButton::South);
    return true;
}
