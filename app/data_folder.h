#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// True when `folder` holds the game's data (a maps/ or an objets/ folder).
bool isDataFolder(const std::string& folder);

// Makes the working directory a data folder: the current one when it is
// one, else the source tree's data/ or the installed copy. Returns the
// folder used, or an empty string when none was found.
std::string enterDataFolder();

// Enters a folder for a while and comes back: remembers the working
// directory it was made in and goes back to it when destroyed, whatever
// happened in between. Paths given by the user are read before entering,
// so they keep meaning what the user meant.
class WorkingFolderScope {
  public:
    // Stays where it is until enter().
    WorkingFolderScope();
    // Enters `folder` at once; throws std::filesystem::filesystem_error when it cannot.
    explicit WorkingFolderScope(const std::filesystem::path& folder);
    ~WorkingFolderScope();
    WorkingFolderScope(const WorkingFolderScope&) = delete;
    WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

    // Makes `folder` the working directory; false (and `ec` set) when it cannot.
    bool enter(const std::filesystem::path& folder, std::error_code& ec);

  private:
    std::filesystem::path start_;
};
