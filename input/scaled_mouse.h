#pragma once

#include <cstdint>

#include "platform/keyboard_and_mouse.h"

// Stands in front of the mouse and multiplies its motion by the player's
// sensitivity. What is left over after rounding is carried to the next
// event, so slow motion at a low sensitivity still turns the view.
class ScaledMouse : public ForwardingInputDevice {
  public:
    ScaledMouse(InputDevice& mouse, float sensitivity, bool invertY = false)
        : ForwardingInputDevice(mouse), sensitivity_(sensitivity), invertY_(invertY) {}
    Result readEvents(MouseEvent* events, std::uint32_t& count) override;
    // The player changed them in the menu; from the next event on.
    void set(float sensitivity, bool invertY) { sensitivity_ = sensitivity, invertY_ = invertY; }

  private:
    float sensitivity_;
    bool invertY_;  // up looks up: the vertical motion's sign turned
    float carried_[2] = {0, 0};  // x, y
};
