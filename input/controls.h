#pragma once

#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <string>
#include <vector>

#include "platform/game_controllers.h"
#include "platform/key_codes.h"

// What the player's keys and pad do. Each action the game reads from the
// keyboard state is bound to one or more inputs; the game then sees the
// action under its default key, so everything downstream (the key tables,
// the sound's M, recordings) is the same whatever the bindings are.

// One input a binding names: a key code, a pad button, or a pad axis taken
// as a button (pushed past the dead zone, towards its negative end when
// `negative`).
struct BoundInput {
    enum class Kind : std::uint8_t { None, Key, PadButton, PadAxis };
    Kind kind = Kind::None;
    std::uint8_t code = 0;
    bool negative = false;
    bool operator==(const BoundInput&) const = default;
};

constexpr BoundInput keyInput(std::uint8_t code) {
    return {BoundInput::Kind::Key, code, false};
}
constexpr BoundInput padButtonInput(PadButton b) {
    return {BoundInput::Kind::PadButton, static_cast<std::uint8_t>(b), false};
}
constexpr BoundInput padAxisInput(PadAxis a, bool negative = false) {
    return {BoundInput::Kind::PadAxis, static_cast<std::uint8_t>(a), negative};
}

// How the game takes an action's key: in every frame it is held (throttle,
// steering, handbrake), or once per press (everything else: a pad button
// for it gives the key for one frame, so holding it does not toggle the car
// every frame). An action taken by depth (the brake) acts while held too,
// and a pad axis bound to it gives how far it is pushed instead of its key:
// keys and pad buttons give it in full.
enum class Repeat : std::uint8_t { WhileHeld, OncePerPress, ByDepth };

// One row per action. To add one: a row here (its name in the controls file,
// the key the game reads it under, which is also its default binding, a
// default pad input or none, and how it repeats).
struct ActionRow {
    const char* name;
    std::uint8_t key;
    BoundInput pad;
    Repeat repeat;
};
inline constexpr ActionRow kActions[] = {
    {"throttle_up", Key::Up, {}, Repeat::WhileHeld},
    {"throttle_down", Key::Down, {}, Repeat::WhileHeld},
    {"left", Key::Left, {}, Repeat::WhileHeld},
    {"right", Key::Right, {}, Repeat::WhileHeld},
    {"handbrake", Key::RControl, padButtonInput(PadButton::South), Repeat::WhileHeld},
    {"get_in_out", Key::P, padButtonInput(PadButton::North), Repeat::OncePerPress},
    {"camera_0", Key::F1, {}, Repeat::OncePerPress},
    {"camera_1", Key::F2, {}, Repeat::OncePerPress},
    {"camera_2", Key::F3, {}, Repeat::OncePerPress},
    {"camera_3", Key::F4, {}, Repeat::OncePerPress},
    {"camera_4", Key::F5, {}, Repeat::OncePerPress},
    {"camera_5", Key::F6, {}, Repeat::OncePerPress},
    {"camera_6", Key::F7, {}, Repeat::OncePerPress},
    {"camera_7", Key::F8, {}, Repeat::OncePerPress},
    {"next_camera", Key::V, padButtonInput(PadButton::RightShoulder), Repeat::OncePerPress},
    {"previous_camera", Key::PreviousCamera, padButtonInput(PadButton::LeftShoulder),
     Repeat::OncePerPress},
    {"rescue", Key::Backspace, padButtonInput(PadButton::Back), Repeat::OncePerPress},
    {"mute", Key::M, {}, Repeat::OncePerPress},
    {"toggle_hud", Key::H, {}, Repeat::OncePerPress},
    {"toggle_minimap", Key::N, {}, Repeat::OncePerPress},
    {"quit", Key::Escape, {}, Repeat::OncePerPress},
    {"reload_city", Key::F9, {}, Repeat::OncePerPress},
    {"brake", Key::Space, padAxisInput(PadAxis::LeftTrigger), Repeat::ByDepth},
    {"back_to_start", Key::Home, {}, Repeat::OncePerPress},
    {"menu", Key::Tab, padButtonInput(PadButton::Start), Repeat::OncePerPress},
};
inline constexpr int kActionCount = static_cast<int>(std::size(kActions));

// Pad axes that act by how far they are pushed: the steering and throttle
// targets while driving; walking (forward and sideways, as the arrows) and
// looking (as the mouse) on foot.
enum class AxisAction : std::uint8_t { Steer, Throttle, Walk, Step, LookX, LookY };
inline constexpr int kAxisActionCount = 6;

struct Controls {
    static constexpr int kMaxInputs = 4;
    struct Binding {
        BoundInput inputs[kMaxInputs];
        std::uint8_t count = 0;
    };
    // An axis action's pad axis; `inverted` turns its sign.
    struct AxisBinding {
        PadAxis axis = PadAxis::LeftX;
        bool inverted = false;
        bool bound = false;
    };

    Binding actions[kActionCount];  // by row of kActions
    AxisBinding axes[kAxisActionCount];
    // A stick or trigger acts only past this part of its travel.
    float padDeadZone = 0.2f;
    // Mouse counts are multiplied by this before they turn the view.
    float mouseSensitivity = 1.0f;
    // The player's settings, on top of the file's: a second factor, and
    // the vertical look turned round. `lookAdjustable` keeps the scaling in
    // front of the mouse even at 1, so the menu can change them mid-game.
    float settingsSensitivity = 1.0f;
    bool invertMouseLook = false;
    bool lookAdjustable = false;

    // The keys the game has always had, and the usual pad layout.
    static Controls defaults();
    // For replays: default bindings, and pad values taken as they were
    // recorded (already past the dead zone that applied then).
    static Controls forReplay();
};

// False for a code no keyboard sends (an action with no key of its own is
// read under one); only a replay holds it down.
constexpr bool isKeyboardKey(std::uint8_t code) {
    return code != Key::PreviousCamera;
}

// Reads a controls file: one `name = input, input ...` or `setting = number`
// per line, `#` starting a comment. Every line that cannot be used is
// reported as "FILE:LINE: message" and leaves its action as it was.
Controls readControls(std::istream& in, const std::string& fileName,
                      std::vector<std::string>& problems);
// The bindings in force, in the file's own syntax.
std::string describeControls(const Controls& controls);
