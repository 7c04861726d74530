#pragma once

#include <iosfwd>
#include <optional>
#include <string>

// What the player can ask of the game on its command line. To add an
// option, add its field here and one add_option line in command_line.cpp.
struct GameCommandLine {
    std::string recordPath;     // --record: write the drive as a replay script
    std::string telemetryPath;  // --telemetry: one CSV row per frame
    std::string dataFolder;     // --data: play from this folder, not the found one
    bool muted = false;         // --mute: start with the sound off
    int volumePercent = 100;    // --volume: master volume
    int windowWidth = 800;      // --size WxH: the window's size in pixels
    int windowHeight = 600;
    bool fullscreen = false;    // --fullscreen: start in borderless fullscreen
    bool vsync = true;          // --vsync on|off: wait for the display's refresh
    float renderScale = 1.0f;   // --render-scale: the scene's pixels per window pixel
    bool showControls = false;  // --controls: print the bindings in force and end
    bool watch = false;         // --watch: reload the city when its files change
    bool fixedStep = false;     // --fixed-step: fixed 1/60 s steps, not the frame's time
};

struct ParsedCommandLine {
    GameCommandLine options;
    // Set when the game must end at once: 0 after --help or --version
    // (answered on `out`), 2 for a command line it cannot take (told on `err`).
    std::optional<int> exitStatus;
};

// `defaults` are what an option left out means: the player's settings file
// gives them, so the command line overrides it for one run.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err, const GameCommandLine& defaults = {});
