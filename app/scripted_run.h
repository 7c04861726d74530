#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "input/controls.h"
#include "platform/input_script.h"
#include "platform/scripted_platform.h"

// Runs the game's real start-up, loop, frame routine and shut-down on a
// scripted platform: scripted frame times, keys, mouse events and pad, captured
// message boxes, an offscreen GL context (or none). Tests and the replay tool
// are built on it.
// Its RunOptions are the run's (vsync aside: a scripted run never waits).
struct ScriptedRunOptions : RunOptions {
    InputScript script;
    int frames = 1;
    float frameTime = 1.0f / 60.0f;
    // With fixedStep (see FixedStepFrames), `frames` and the script's frame
    // numbers count steps, and `frameTime` is the drawn frames' time.
    // Running N steps with no drawing at all: fixedStep, frames = N,
    // graphics = GraphicsKind::Null.
    GraphicsKind graphics = GraphicsKind::OpenGL;
    bool visibleWindow = false;
    bool echoBoxes = false;
    std::set<std::string> failingInputSteps;
    bool failWindow = false;
    bool performanceCounter = true;  // false: the millisecond clock times frames
    // Pad values in a script are what the recorded frame read, past the dead
    // zone already; a test of the live mapping gives the player's controls.
    Controls controls = Controls::forReplay();
    // Real pads (SDL's, in tests) instead of the script's pad lines.
    GameControllers* pads = nullptr;
    // Makes the graphics object instead of `graphics`, when set.
    std::function<std::unique_ptr<Graphics>()> makeGraphics;
    // Follow the run at the fixed points of each frame, in this order; kept
    // alive by the caller. The run's own timing is left out of theirs.
    std::vector<FrameObserver*> observers;
    // The pause menu, when the run has one (it must be among `observers`).
    GameMenu* menu = nullptr;
    // Shorthands for a test's one observer, called after `observers`: after
    // start-up (scene loaded, input set up), before the first frame; after
    // each frame's whole routine, with the frame's number and time. The
    // device is still alive there: read the back buffer then if you need it.
    std::function<void(ScriptedPlatform&)> afterStartUp;
    std::function<void(int frame, float frameTime)> afterFrame;
};

struct ScriptedRunResult {
    int exitCode = -1;
    int framesRun = 0;
    std::vector<ScriptedPlatform::Box> boxes;
    double startUpSeconds = 0;         // wall time from start to the first frame
    std::vector<double> frameSeconds;  // wall time of each frame routine
};

// Runs once; the game's globals are reset before and after. Throws
// std::length_error when there are more observers than the game can hold.
ScriptedRunResult runScripted(const ScriptedRunOptions& options);
