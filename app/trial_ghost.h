#pragma once

#include <vector>

#include "app/frame_observer.h"
#include "gfx/math/vector3.h"
#include "sim/car.h"
#include "trial/trial_record.h"

class TrialRun;
struct Route;

// Where a recorded run's car stood after each of its steps, from go: the
// ghost's whole path, worked out once by driving the record before the game
// starts, so that the ghost follows it step for step and never drifts.
struct GhostPath {
    struct Pose {
        Vector3 position, rotation;
    };
    std::vector<Pose> poses;  // poses[0]: at the start, before the first step
};

// Drives `record` on `route` headlessly (the game must not be running);
// empty when it cannot be replayed.
GhostPath ghostPathOf(const Route& route, const TrialRecord& record);

// The ghost in the game: a copy of the player's car, put at the path's pose
// for the run's step each step, handed to the world to draw. It stays at the
// start through the countdown and at its finish once its run is over.
class TrialGhost : public FrameObserver {
  public:
    TrialGhost(const TrialRun& run, GhostPath path) : run_(run), path_(std::move(path)) {}
    ~TrialGhost() override;

    void afterStartUp() override;
    void afterSimulation(const FrameInfo& frame) override;

    bool shown() const { return shown_; }
    Vector3 position() const { return ghost_.getPosition(); }

  private:
    void place();

    const TrialRun& run_;
    GhostPath path_;
    Car ghost_;
    bool shown_ = false;
};
