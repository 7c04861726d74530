#pragma once

#include <array>

#include "trial/route.h"

// True when the move from (x0,z0) to (x1,z1) crosses the gate's segment. The
// sides of the gate's line are half open (a point on the line counts as on
// its left), so a car that stops on the line and then moves on crosses once,
// not twice. An end of the gate that the move only grazes counts as crossed.
bool moveCrossesGate(const RouteGate& gate, float x0, float z0, float x1, float z1);

// A run's way through its route's gates: the next gate to cross, and the step
// each one was crossed at. Gates are crossed in order; crossing any other
// gate does nothing. The gates come round once per lap, and crossing the last
// gate of the last lap finishes the run. Holds no allocation.
class GateProgress {
  public:
    static constexpr int kMaxCrossings = Route::kMaxGates * Route::kMaxLaps;

    explicit GateProgress(const Route& route) : route_(&route) {}

    // `step` counts the steps run, the move's own included: a gate crossed in
    // the first step after go is crossed at step 1. True when that move
    // crossed the next gate.
    bool move(float x0, float z0, float x1, float z1, int step);

    // A route without gates has no finish: it is never finished.
    bool finished() const { return crossed_ > 0 && crossed_ == route_->gatesToFinish(); }
    // The finishing step, or 0 while the run has not finished.
    int finishStep() const { return finished() ? steps_[crossed_ - 1] : 0; }
    // Gates crossed so far, over every lap.
    int crossed() const { return crossed_; }
    int stepAt(int crossing) const { return steps_[static_cast<std::size_t>(crossing)]; }
    // The gate to cross next (0-based within a lap) and its lap (1-based);
    // past the finish, the last gate of the last lap.
    int nextGate() const;
    int lap() const;

  private:
    const Route* route_;
    int crossed_ = 0;
    std::array<int, kMaxCrossings> steps_{};
};
