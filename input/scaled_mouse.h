#pragma once

#include <cstdint>

#include "platform/keyboard_and_mouse.h"

// Stands in front of the mouse and multiplies its motion by the player's
// sensitivity. What is left over after rounding is carried to the next
// event, so slow motion at a low sensitivity still turns the view.
class ScaledMouse : public InputDevice {
  public:
    ScaledMouse(InputDevice& mouse, float sensitivity) : mouse_(mouse), sensitivity_(sensitivity) {}
    Result setDataFormat() override { return mouse_.setDataFormat(); }
    Result setAccess(InputAccess access) override { return mouse_.setAccess(access); }
    Result setEventNotification() override { return mouse_.setEventNotification(); }
    Result setBufferSize(std::uint32_t events) override { return mouse_.setBufferSize(events); }
    Result acquire() override { return mouse_.acquire(); }
    Result unacquire() override { return mouse_.unacquire(); }
    Result readKeyState(std::uint32_t size, std::uint8_t* state) override {
        return mouse_.readKeyState(size, state);
    }
    Result readEvents(MouseEvent* events, std::uint32_t& count) override;

  private:
    InputDevice& mouse_;
    float sensitivity_;
    float carried_[2] = {0, 0};  // x, y
};
