#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// What the player chose in the menu and keeps from one start to the next.
// The defaults are the game's own; replays never read any of this.
struct GameSettings {
    int volumePercent = 100;  // 0 to 100
    bool muted = false;
    bool fullscreen = false;
    bool vsync = true;
    float renderScale = 1.0f;  // 0.25 to 1
    bool hud = true;
    bool minimap = true;
    bool mph = false;  // the speed in miles an hour instead of km/h
    bool invertMouseLook = false;
    float mouseSensitivity = 1.0f;  // 0.1 to 10, on top of the controls file's
    bool fixedStep = false;

    bool operator==(const GameSettings&) const = default;
};

inline constexpr int kMinVolume = 0, kMaxVolume = 100;
inline constexpr float kMinRenderScale = 0.25f, kMaxRenderScale = 1.0f;
inline constexpr float kMinMouseSensitivity = 0.1f, kMaxMouseSensitivity = 10.0f;

// Reads a settings file: one `name = value` a line, `#` starting a comment,
// names in any case, switches `on` or `off`. A line that cannot be used is
// reported as "FILE:LINE: message" and leaves its setting at the default.
GameSettings readSettings(std::istream& in, const std::string& fileName,
                          std::vector<std::string>& problems);

// The whole file as the menu writes it: every setting, each on its line.
std::string describeSettings(const GameSettings& settings);
