#pragma once

#include "tools/velbrisk-tool/subcommand.h"

// velbrisk-tool mesh FILE [--json]: what the game reads from one .x file.
void addMeshCommand(CLI::App& tool, int& exitStatus);
