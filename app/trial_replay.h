#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/frame_observer.h"
#include "app/game.h"
#include "platform/input_script.h"
#include "trial/route.h"

// A trial run from a script, as the tool's `trial` and `verify` and the
// game's check of a kept best run it: the car on the route's start, the
// script's step 0 at go, no countdown, nothing drawn unless asked. The game
// must not be running (the run uses the game's globals), and the working
// directory is the data folder.
// The length of one step of a trial's simulation.
inline constexpr float kTrialStepSeconds = 1.0f / 60.0f;

struct TrialReplayOptions {
    const Route* route = nullptr;
    InputScript script;
    int steps = 0;  // the most steps to run; the run ends sooner at the finish
    float frameTime = kTrialStepSeconds;  // of the drawn frames; the steps keep theirs
    GraphicsKind graphics = GraphicsKind::Null;
    std::FILE* telemetry = nullptr;  // one row a step when given
    // Further observers (screenshots), called after the trial's own.
    std::vector<FrameObserver*> observers;
    bool hud = false;
};

struct TrialResult {
    bool finished = false;
    int steps = 0;           // the finishing step; the steps run when not finished
    std::vector<int> gates;  // the step at which each gate was crossed, in order
};

TrialResult runTrialReplay(const TrialReplayOptions& options);

// The steps a script covers: its last frame, plus one.
int scriptSteps(const InputScript& script);

// {"finished": true, "steps": N, "time": "12.35", "gates": [...]}
std::string trialResultJson(const TrialResult& result);
