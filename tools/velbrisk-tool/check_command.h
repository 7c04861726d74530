#pragma once

#include "tools/velbrisk-tool/subcommand.h"

// velbrisk-tool check [--data DIR] [--dump]: reads the city's map files and
// every mesh and texture they name as the game does, and lists the problems
// as file:line: message (exit status 1 when there is any).
void addCheckCommand(CLI::App& tool, int& exitStatus);
