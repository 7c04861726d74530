#pragma once

#include "app/frame_observer.h"
#include "sound/sound_shaping.h"

class AudioOutput;

// The game's sound, following the frame as an observer: it reads the car,
// the walker, the camera and the M key, and never writes any of them, so
// the simulation and the picture are the same with sound or without. It
// plays through an output the caller owns.
class GameSound : public FrameObserver {
  public:
    explicit GameSound(AudioOutput& output) : output_(output) {}

    // The sound files are read from the data folder, as the meshes are.
    void afterStartUp() override;
    // M (pressed, not held) mutes or unmutes; the car's speed before the
    // collision pass is noted.
    void afterInput(const FrameInfo& frame) override;
    // What the collision pass took off the car's speed makes the thud.
    void afterCollision(const FrameInfo& frame) override;
    // The frame's state is final and the camera placed: the frame's sound
    // goes to the output.
    void afterSimulation(const FrameInfo& frame) override;

  private:
    AudioOutput& output_;
    SoundMemory memory_;
    float speedBeforeCollision_ = 0;
    float speedLostInHit_ = 0;
    bool muteKeyWasDown_ = false;
};
