#pragma once

#include <cstdint>

// The gamepad seam: what the input manager needs from the pads. The SDL
// implementation reads SDL's game controllers; the scripted platform plays
// the pad lines of a script; tests hand in SDL's virtual joysticks through
// the SDL one. No SDL type appears here.

// A pad in the common layout (a south, east, west and north face button, two
// sticks, two triggers...). The order is SDL's game-controller order.
enum class PadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
inline constexpr int kPadButtonCount = 15;

// Sticks from -1 to 1 (right and down are positive), triggers from 0 to 1.
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kPadAxisCount = 6;

struct PadState {
    float axes[kPadAxisCount] = {};
    std::uint32_t buttons = 0;  // bit n: PadButton n held
    bool held(PadButton b) const { return (buttons >> static_cast<int>(b)) & 1u; }
    float axis(PadAxis a) const { return axes[static_cast<int>(a)]; }
};

// The pads plugged in. The first one found drives; when it goes, the next
// one plugged in (or already there) takes over, and without any the keyboard
// alone drives.
class GameControllers {
  public:
    virtual ~GameControllers() = default;
    // The driving pad's state now; false (and a state at rest) without one.
    virtual bool readPad(PadState& out) = 0;
    // Asks the driving pad to shake with a strength from 0 to 1 for a while.
    // Nothing is sent to a pad that cannot rumble.
    virtual void rumblePad(float strength, std::uint32_t milliseconds) = 0;
};
