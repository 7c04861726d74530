#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "input/controls.h"

// The player's controls file: `controls` in the game's configuration folder
// ($XDG_CONFIG_HOME/velbrisk, else ~/.config/velbrisk). Empty when there is
// no such folder (no HOME and no XDG variable).
std::filesystem::path controlsFilePath();

// No controls file is near this; anything larger is refused unread.
inline constexpr std::uintmax_t kMaxControlsFileBytes = 64 * 1024;

// What became of the controls file.
struct ControlsFileStatus {
    enum class State { NoFolder, NotThere, Read, Unreadable };
    State state = State::NotThere;
    std::string reason;  // why it could not be read, for Unreadable
};

// The controls in `path`, each of its problems written to standard error as
// "file:line: message"; the defaults when there is no file, and when the
// file cannot be read (a folder, no permission, a pipe, too large), which is
// said on standard error too.
Controls loadControlsFile(const std::filesystem::path& path, ControlsFileStatus& status);

// What `velbrisk --controls` prints: where the file is, whether it was
// read, then every binding in force in the file's own syntax.
std::string describeControlsFile(const std::filesystem::path& path,
                                 const ControlsFileStatus& status, const Controls& controls);
