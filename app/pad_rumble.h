#pragma once

#include "app/frame_observer.h"

// Shakes the driving pad (the game's platform's) when the car hits a wall,
// harder the more speed the hit cost. It only sends: nothing the game reads back changes, so
// replays stay exact whether a pad is there or not.
class PadRumble : public FrameObserver {
  public:
    void afterInput(const FrameInfo&) override;
    void afterCollision(const FrameInfo&) override;

  private:
    float speedBeforeCollision_ = 0;
};
