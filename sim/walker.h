#pragma once

#include <cstdint>

#include "gfx/math/vector3.h"
#include "render/scene_object.h"

// The figure the player walks with after leaving the car. No inertia: it
// moves at a fixed speed in the frames a key is held and stops at once.
// The mouse turns its yaw and pitch.
class Walker : public SceneObject {
  public:
    // Axis codes of mouseLook.
    static constexpr float kVerticalAxis = 1.0f;
    static constexpr float kHorizontalAxis = 2.0f;

    Walker() = default;

    // Commands for the current frame only: +1 forward / to the left,
    // -1 backward / to the right.
    void setForwardInput(float input) { forwardInput = input; }
    void setSideInput(float input) { sideInput = input; }

    // Moves by this frame's commands and clears them.
    void simulate(float dt);

    // 500 counts of mouse motion turn the view by one radian: the vertical
    // axis tilts the pitch (held within +-pi/2), the horizontal one the yaw.
    void mouseLook(float axis, std::int32_t count);

    Vector3 getLocalVelocity() const { return localVelocity; }
    float getForwardInput() const { return forwardInput; }
    float getSideInput() const { return sideInput; }

  private:
    // x: forward speed, y: leftward speed of the last step; z unused.
    Vector3 localVelocity{0, 0, 0};
    float forwardInput = 0;
    float sideInput = 0;
};
