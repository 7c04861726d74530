#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// True when `folder` holds the game's data (a maps/ or an objets/ folder).
bool isDataFolder(const std::string& folder);

// Which rule found the data folder. Only a folder the player chose or a
// developer's checkout may take files the game writes; an install never does.
enum class DataOrigin { Chosen, BesideProgram, SourceTree, WorkingFolder };

struct DataFolder {
    std::string path;
    DataOrigin origin = DataOrigin::Chosen;
};

// The places the search looks at; filled from the running process by
// enterDataFolder, by hand in tests.
struct DataSearch {
    std::string chosen;         // --data DIR; when given, the only candidate
    std::string programFolder;  // where the running program lies
    std::string workingFolder;
    std::string besideProgram;  // the install's data relative to the program's folder
    std::string buildTree;      // the build tree; a program inside it is a developer's
    std::string sourceData;     // the source tree's data/
};

// The search order, first match wins:
//  1. the folder given with --data (nothing else is tried when it is not one);
//  2. the working folder: a modder's `cd mytown && velbrisk` plays mytown;
//  3. the install's own data beside the program (bin/../share/velbrisk);
//  4. the source tree's data/, when the program sits in the build tree.
std::optional<DataFolder> findDataFolder(const DataSearch& search);

// The search above for the running program, this build's layout filled in.
DataSearch dataSearchForThisProgram(const std::string& chosen);

// Finds the data folder and makes it the working directory: the game reads
// its files by the relative names the map files use. Empty when none was
// found or it could not be entered.
std::optional<DataFolder> enterDataFolder(const std::string& chosen = {});

// Finds the data folder and reads the game's files by its path from now on
// (see setStoredFileFolder), without entering it: a folder deleted and put
// back while the game runs is then the one read. Empty when none was found.
std::optional<DataFolder> useDataFolder(const std::string& chosen = {});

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
