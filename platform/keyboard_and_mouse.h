#pragma once

#include <cstdint>

// The keyboard-and-mouse seam: what the input manager needs from the
// platform. The SDL platform reads the real devices; the scripted platform
// plays a script; tests hand in fakes. No SDL type appears here.

using Result = std::int32_t;

// Input results, with the values of the input API the game was written against.
inline constexpr Result kInputOk = 0;
inline constexpr Result kInputLost = static_cast<Result>(0x8007001Eu);
inline constexpr Result kInputNotAcquired = static_cast<Result>(0x8007000Cu);
inline constexpr Result kInputGenericFailure = static_cast<Result>(0x80004005u);

// One buffered mouse event: an axis moved by `data` counts, or a button went
// down (data 0x80) or up (0).
enum class MouseInput : std::uint8_t { MoveX, MoveY, Button };
struct MouseEvent {
    MouseInput input = MouseInput::MoveX;
    std::uint8_t button = 0;  // which button, for MouseInput::Button
    std::int32_t data = 0;
};
inline constexpr std::uint32_t kMouseBufferSize = 16;

// How a device is shared with other programs: the keyboard is read alongside
// them, even in the background; the mouse is held for the game alone while
// its window has the focus.
enum class InputAccess { SharedInBackground, ExclusiveInForeground };

enum class InputDeviceKind { Keyboard, Mouse };

// A keyboard or mouse device, set up in steps that can each fail.
class InputDevice {
  public:
    virtual ~InputDevice() = default;
    virtual Result setDataFormat() = 0;
    virtual Result setAccess(InputAccess access) = 0;
    virtual Result setEventNotification() = 0;
    virtual Result setBufferSize(std::uint32_t events) = 0;
    virtual Result acquire() = 0;
    virtual Result unacquire() = 0;
    // Keyboard: 256 bytes indexed by key code, 0x80 set for a key that is down.
    virtual Result readKeyState(std::uint32_t size, std::uint8_t* state) = 0;
    // Mouse: takes up to `count` buffered events; `count` becomes the number taken.
    virtual Result readEvents(MouseEvent* events, std::uint32_t& count) = 0;
};

// A device standing in front of another (a tap, a filter): every step goes
// through to the one behind; a subclass overrides what it changes.
class ForwardingInputDevice : public InputDevice {
  public:
    explicit ForwardingInputDevice(InputDevice& behind) : behind_(behind) {}
    Result setDataFormat() override { return behind_.setDataFormat(); }
    Result setAccess(InputAccess access) override { return behind_.setAccess(access); }
    Result setEventNotification() override { return behind_.setEventNotification(); }
    Result setBufferSize(std::uint32_t events) override { return behind_.setBufferSize(events); }
    Result acquire() override { return behind_.acquire(); }
    Result unacquire() override { return behind_.unacquire(); }
    Result readKeyState(std::uint32_t size, std::uint8_t* state) override {
        return behind_.readKeyState(size, state);
    }
    Result readEvents(MouseEvent* events, std::uint32_t& count) override {
        return behind_.readEvents(events, count);
    }

  protected:
    InputDevice& behind_;
};

class KeyboardAndMouse {
  public:
    virtual ~KeyboardAndMouse() = default;
    // Opens the input system, then its devices; nullptr when creation fails.
    // The devices belong to the seam and live as long as it does.
    virtual Result openInput() = 0;
    virtual InputDevice* createInputDevice(InputDeviceKind kind) = 0;
};
