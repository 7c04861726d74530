#pragma once

#include "app/frame_observer.h"
#include "trial/gate_progress.h"
#include "trial/route.h"

// A time trial as the game runs it: the car is set at rest on the route's
// start, held there through the countdown (the controls move nothing), and
// from "go" each step of the world is counted and the car's centre followed
// through the gates. The time is the number of steps from go to the step
// that crosses the last gate, so it is exact and the same on every machine
// that runs the same steps.
class TrialRun : public FrameObserver {
  public:
    enum class Phase { Countdown, Running, Finished };

    // `countdownSteps` 0 starts at go (a script's step 0 is go). With
    // `endAtFinish`, the run asks the game to end once the finish is crossed
    // (the tool's runs); the game keeps going for the finish panel.
    TrialRun(const Route& route, int countdownSteps, bool endAtFinish);

    // Back to the start and the countdown, as at the beginning.
    void restart();

    void afterStartUp() override { restart(); }
    void afterSimulation(const FrameInfo& frame) override;

    Phase phase() const { return phase_; }
    // Steps left before go (counting down to 0), and steps since go.
    int countdownLeft() const { return countdownLeft_; }
    int steps() const { return steps_; }
    const GateProgress& progress() const { return progress_; }
    const Route& route() const { return *route_; }
    // Called once, in the step that crossed a gate (and the finish): the
    // HUD's splits and the game's record keeping follow it.
    int lastCrossing() const { return lastCrossing_; }

  private:
    void placeCar();

    const Route* route_;
    int countdownSteps_;
    bool endAtFinish_;
    Phase phase_ = Phase::Countdown;
    int countdownLeft_ = 0;
    int steps_ = 0;
    float lastX_ = 0, lastZ_ = 0;
    int lastCrossing_ = -1;
    GateProgress progress_;
};
