#pragma once

#include <string>

namespace CLI {
class App;
}

// `velbrisk-tool replay`: the game's real start-up and frame routine, its key
// mapping included, driven by a script of keys, mouse events and frame times.
struct ReplayArgs {
    std::string data;         // data folder; empty: the game's own
    std::string script;       // input script; empty: no input
    int frames = -1;          // frames to run; -1: through the script's last frame
    double dt = 1.0 / 60.0;   // frame time where the script sets none
    std::string telemetry;    // CSV output
    std::string vehicles;     // CSV output: every car's place and speed, each frame
    std::string screenshots;  // folder for PNG frames
    int every = 1;            // a screenshot every K frames
    bool noRender = false;    // a device that draws nothing
    bool window = false;      // a visible window instead of an offscreen surface
    bool finish = false;      // time each frame up to the end of its drawing
    int warmup = 30;          // frames left out of the drawn-frame figures
    std::string sound;        // WAVE output of the game's sound, mixed in memory
    std::string size;         // WxH; empty: 800x600
    std::string renderScaleText;  // --render-scale as given, 0.25 to 1; empty: 1
    bool hud = false;         // draw the HUD and minimap, as the game does
    bool fixedStep = false;   // fixed 1/60 s steps (also when the script's header says so)
    std::string trial;        // a time trial of this route: step 0 is go (fixed steps)
    std::string ghost;        // a record driven beside the run as its ghost
    bool atSteps = false;     // fixed steps drawn where the last step left them
};

// Adds `replay` to the tool; when chosen it runs and stores its exit status.
void addReplayCommand(CLI::App& tool, int& exitStatus);

// Runs the replay; returns the process's exit status (2 for bad arguments or
// a malformed script, 1 when the run could not start, 0 otherwise).
int runReplay(const ReplayArgs& args);
