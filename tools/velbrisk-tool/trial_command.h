#pragma once

#include <CLI/CLI.hpp>

// `trial`: runs a time trial headless from a script and prints its result
// as JSON; `verify`: replays a kept record and says whether its time holds.
void addTrialCommand(CLI::App& tool, int& exitStatus);
void addVerifyCommand(CLI::App& tool, int& exitStatus);
