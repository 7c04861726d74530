#pragma once

#include "app/scripted_run.h"
#include "tools/velbrisk-tool/replay_observers.h"

// The replay's figures on standard output, one per line, in the words
// scripts/bench reads back.

// Frames run, start-up, the frame routine's time and rate.
void printRunFigures(const ScriptedRunResult& run);
// The drawn frame time past the first `warmup` frames, and the device's work
// in the last frame when it counts it.
void printDrawnFigures(const DrawnFrameTimer& timer, int warmup);
