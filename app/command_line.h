#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/run_options.h"

// What the player can ask of the game on its command line: how the run
// shows and steps (--size WxH, --fullscreen, --vsync on|off, --render-scale,
// --fixed-step: the RunOptions the game starts with), and the rest here. To
// add an option, add its field here (or to RunOptions, when the replay tool
// takes it too) and one add_option line in command_line.cpp.
struct GameCommandLine : RunOptions {
    std::string recordPath;     // --record: write the drive as a replay script
    std::string telemetryPath;  // --telemetry: one CSV row per frame
    std::string dataFolder;     // --data: play from this folder, not the found one
    bool muted = false;         // --mute: start with the sound off
    int volumePercent = 100;    // --volume: master volume
    bool showControls = false;  // --controls: print the bindings in force and end
    bool watch = false;         // --watch: reload the city when its files change
    std::string trialRoute;     // --trial NAME: a time trial of that route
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
