#pragma once

// The fixed-step mode's clock: the simulation advances in steps of exactly
// 1/60 s, the rate at which the per-step controls (10 degrees of steering,
// 0.1 of throttle) feel right, however fast the frames are drawn. Each drawn
// frame adds its measured time and runs the whole steps that time holds.
class FixedStepClock {
  public:
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    // A quarter of a second: a longer frame (a window drag, a stall) drops
    // the rest of its time, so the car never leaps ahead after it.
    static constexpr int kMostStepsPerFrame = 15;

    // Adds one drawn frame's time; returns how many steps it runs now.
    int addFrame(float frameTime);
    // How far the drawn frame lies past the last step, as a fraction of a
    // step (0 up to 1): the drawing is placed that far between the last two
    // steps.
    float blend() const;

  private:
    // Seconds not yet stepped, in double so a long run's sum does not drift.
    double pending_ = 0;
};
