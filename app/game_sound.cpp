/*
 * Follows one frame through three hooks: the input hook handles mute and notes the car's speed,
 * the collision hook works out the speed lost, and the simulation hook shapes both into output
 * parameters. They must run in that order.
 */
#include "app/game_sound.h"

#include <cmath>

#include "app/world.h"
#include "audio/audio_output.h"
#include "input/input_manager.h"
#include "platform/key_codes.h"

namespace {

// Vertical speed is left out, so a change in falling speed alone does not count as a hit.
float horizontalSpeed(const Car& car) {
    const Vector3 v = car.getVelocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

void GameSound::afterStartUp() {
    output_.loadVoices();
}

void GameSound::afterInput(const FrameInfo&) {
    const bool muteKeyDown = (g_keyState[Key::M] & kKeyDown) != 0;
    if (muteKeyDown && !muteKeyWasDown_) output_.setMuted(!output_.isMuted());
    muteKeyWasDown_ = muteKeyDown;
    speedBeforeCollision_ = horizontalSpeed(world().car);
}

void GameSound::afterCollision(const FrameInfo&) {
    // From 20 down to 14 gives 6; a car that gains speed gives a negative value.
    speedLostInHit_ = speedBeforeCollision_ - horizontalSpeed(world().car);
}

void GameSound::afterSimulation(const FrameInfo& frame) {
    SoundInputs in;
    const World& w = world();
    readCarAndWalker(w.car, w.walker, in);
    in.driving = w.playerInCar();
    in.speedLostInHit = speedLostInHit_;
    in.eye = w.camera.getEye();
    in.target = w.camera.getTarget();
    in.dt = frame.frameTime;
    const ShapedSound shaped = shapeSound(in, memory_);
    // The returned memory goes into the next frame's call, so shaping carries on from frame to
    // frame.
    memory_ = shaped.memory;
    output_.apply(shaped.parameters);
    speedLostInHit_ = 0;
}
