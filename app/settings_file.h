#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/settings.h"

// The player's settings file: `settings` in the game's configuration folder
// ($XDG_CONFIG_HOME/velbrisk, else ~/.config/velbrisk). Empty when there is
// no such folder.
std::filesystem::path settingsFilePath();

// No settings file is near this; anything larger is refused unread.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;

// The settings in `path`, each of its problems written to standard error as
// "file:line: message"; the defaults when there is no file, or one that
// cannot be read (a folder, too large...), which is said too. `found` tells
// whether anything is there.
GameSettings loadSettingsFile(const std::filesystem::path& path, bool& found);

// Writes the whole file anew beside the old one, then renames it into place,
// so a crash or a full disk leaves the old file or the new one, never half
// of either. False, with the reason in `error`, when it cannot.
bool saveSettingsFile(const std::filesystem::path& path, const GameSettings& settings,
                      std::string& error);
