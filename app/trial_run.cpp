/*
 * Keeps a trial's phase, step count and gate progress in time with the simulation. A restart
 * resets them all and places the car; after that each simulated step either holds the car or
 * counts and tests its movement.
 */
#include "app/trial_run.h"

#include "app/globals.h"
#include "map/start_places.h"
#include "platform/platform.h"

TrialRun::TrialRun(const Route& route, int countdownSteps, bool endAtFinish)
    : route_(&route),
      countdownSteps_(countdownSteps),
      endAtFinish_(endAtFinish),
      progress_(route) {}

void TrialRun::placeCar() {
    const Vector3 start(route_->startX, kCarStart.position.y, route_->startZ);
    g_car.stopStill(start, route_->startYaw);
    // A rescue never takes the car back past the start of the run.
    g_rescueTrail.reset({start, route_->startYaw});
    // The first movement tested must begin at the start, not where an earlier run ended.
    lastX_ = route_->startX;
    lastZ_ = route_->startZ;
}

void TrialRun::restart() {
    progress_ = GateProgress(*route_);
    steps_ = 0;
    lastCrossing_ = -1;
    countdownLeft_ = countdownSteps_;
    phase_ = countdownSteps_ > 0 ? Phase::Countdown : Phase::Running;
    placeCar();
}

void TrialRun::afterSimulation(const FrameInfo&) {
    if (phase_ == Phase::Countdown) {
        // Whatever the keys did this step is undone: the car waits at rest.
        placeCar();
        // The step that ends the countdown is still held; counting begins with the next one, as
        // step 1.
        if (--countdownLeft_ <= 0) phase_ = Phase::Running;
        return;
    }
    if (phase_ != Phase::Running) return;
    ++steps_;
    const Vector3 now = g_car.getPosition();
    if (progress_.move(lastX_, lastZ_, now.x, now.z, steps_)) {
        lastCrossing_ = progress_.crossed() - 1;
        if (progress_.finished()) {
            phase_ = Phase::Finished;
            if (endAtFinish_ && g_platform) g_platform->requestQuit(0);
        }
    }
    // Each step's segment begins where the last one ended, leaving no gap at a gate.
    lastX_ = now.x;
    lastZ_ = now.z;
}
