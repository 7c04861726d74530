#pragma once

#include <CLI/CLI.hpp>

// Each subcommand of velbrisk-tool lives in its own files and adds itself to
// the tool with one of these. When CLI11 picks it, it runs and stores the
// process exit status in `exitStatus` (0 success, 1 failure of the work
// itself; bad arguments are CLI11's, answered with 2 by main).
using AddSubcommand = void (*)(CLI::App& tool, int& exitStatus);
