#pragma once

#include <filesystem>
#include <string>

#include "input/controls.h"

// The player's controls file: `controls` in the game's configuration folder
// ($XDG_CONFIG_HOME/velbrisk, else ~/.config/velbrisk). Empty when there is
// no such folder (no HOME and no XDG variable).
std::filesystem::path controlsFilePath();

// The controls in `path`, each of its problems written to standard error as
// "file:line: message"; the defaults when there is no file. `found` tells
// whether a file was read.
Controls loadControlsFile(const std::filesystem::path& path, bool& found);

// What `velbrisk --controls` prints: where the file is, whether it was
// read, then every binding in force in the file's own syntax.
std::string describeControlsFile(const std::filesystem::path& path, bool found,
                                 const Controls& controls);
