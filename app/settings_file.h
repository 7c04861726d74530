#pragma once

#include <filesystem>
#include <string>

#include "app/settings.h"

// The player's settings file: `settings` in the game's configuration folder
// ($XDG_CONFIG_HOME/velbrisk, else ~/.config/velbrisk). Empty when there is
// no such folder.
std::filesystem::path settingsFilePath();

// The settings in `path`, each of its problems written to standard error as
// "file:line: message"; the defaults when there is no file. `found` tells
// whether a file was read.
GameSettings loadSettingsFile(const std::filesystem::path& path, bool& found);

// Writes the whole file anew beside the old one, then renames it into place,
// so a crash or a full disk leaves the old file or the new one, never half
// of either. False, with the reason in `error`, when it cannot.
bool saveSettingsFile(const std::filesystem::path& path, const GameSettings& settings,
                      std::string& error);
