#pragma once

#include "tools/velbrisk-tool/subcommand.h"

// velbrisk-tool plan [--data DIR] OUT.svg|OUT.png: the city from above.
void addPlanCommand(CLI::App& tool, int& exitStatus);
