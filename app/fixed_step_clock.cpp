#include "app/fixed_step_clock.h"

#include <cmath>

namespace {

constexpr double kStep = FixedStepClock::kStepSeconds;

}  // namespace

int FixedStepClock::addFrame(float frameTime) {
    // A frame time that is no number, or negative, holds no time at all.
    if (frameTime > 0 && std::isfinite(frameTime)) pending_ += frameTime;
    int steps = 0;
    while (pending_ >= kStep && steps < kMostStepsPerFrame) {
        pending_ -= kStep;
        ++steps;
    }
    // Past the most a frame may run: whole steps are dropped, the part of a
    // step is kept so the drawing goes on moving evenly.
    if (pending_ >= kStep) pending_ = std::fmod(pending_, kStep);
    return steps;
}

float FixedStepClock::blend() const {
    const double t = pending_ / kStep;
    return static_cast<float>(t < 0 ? 0 : (t > 1 ? 1 : t));
}
