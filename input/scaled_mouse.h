#pragma once

#include <cstdint>

#include "platform/keyboard_and_mouse.h"

// Stands in front of the mouse and multiplies its motion by the player's
// sensitivity. What is left over after rounding is carried to the next
// event, so slow motion at a low sensitivity still turns the view.
class ScaledMouse : public ForwardingInputDevice {
  public:
    ScaledMouse(InputDevice& mouse, float sensitivity)
        : ForwardingInputDevice(mouse), sensitivity_(sensitivity) {}
    Result readEvents(MouseEvent* events, std::uint32_t& count) override;

  private:
    float sensitivity_;
    float carried_[2] = {0, 0};  // x, y
};
