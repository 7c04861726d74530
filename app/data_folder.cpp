/*
 * Locates the game's data folder and makes it the one in use. dataSearchForThisProgram gathers the
 * candidate places from the running process and the build's constants, and findDataFolder picks
 * among them without changing anything. The result is then put to use in one of two ways:
 * enterDataFolder changes the working directory, while useDataFolder leaves it alone and hands an
 * absolute path to the file reader. WorkingFolderScope is separate, for a temporary change of
 * directory.
 */
#include "app/data_folder.h"

#include <filesystem>
#include <system_error>

#include "gfx/files/stored_file_name.h"
#include "platform/program_folder.h"

namespace fs = std::filesystem;

bool isDataFolder(const std::string& folder) {
    std::error_code ec;
    return fs::is_directory(fs::path(folder) / "maps", ec) ||
           fs::is_directory(fs::path(folder) / "objets", ec);
}

namespace {

// Compares whole path components, after resolving links, so that a build
// tree "build" does not contain "build-old/velbrisk".
bool isInside(const std::string& path, const std::string& folder) {
    // An empty name is inside nothing, so an empty build tree rules out the source tree's data.
    if (path.empty() || folder.empty()) return false;
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const fs::path f = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) continue;  // the trailing separator of "dir/"
        // The end is tested before *pi is read: /a runs out against /a/b and is not inside it,
        // while a path equal to the folder counts as inside.
        if (pi == p.end() || *pi != *fi) return false;
    }
    return true;
}

}  // namespace

std::optional<DataFolder> findDataFolder(const DataSearch& s) {
    // A folder the player names is taken or refused, never swapped for another.
    if (!s.chosen.empty()) {
        if (isDataFolder(s.chosen)) return DataFolder{s.chosen, DataOrigin::Chosen};
        return std::nullopt;
    }
    if (!s.workingFolder.empty() && isDataFolder(s.workingFolder))
        return DataFolder{s.workingFolder, DataOrigin::WorkingFolder};
    if (!s.programFolder.empty() && !s.besideProgram.empty()) {
        // Purely textual: /usr/bin with ../share/velbrisk becomes /usr/share/velbrisk, and links
        // are not followed.
        const fs::path beside = (fs::path(s.programFolder) / s.besideProgram).lexically_normal();
        if (isDataFolder(beside.string())) return DataFolder{beside.string(), DataOrigin::BesideProgram};
    }
    if (isInside(s.programFolder, s.buildTree) && isDataFolder(s.sourceData))
        return DataFolder{s.sourceData, DataOrigin::SourceTree};
    return std::nullopt;
}

DataSearch dataSearchForThisProgram(const std::string& chosen) {
    DataSearch s;
    s.chosen = chosen;
    s.programFolder = programFolder();
    std::error_code ec;
    // On failure this yields an empty path, which findDataFolder skips as a candidate.
    s.workingFolder = fs::current_path(ec).string();
    s.besideProgram = VELBRISK_DATA_BESIDE_PROGRAM;
    s.buildTree = VELBRISK_BUILD_TREE;
    s.sourceData = VELBRISK_SOURCE_DATA_DIR;
    return s;
}

std::optional<DataFolder> enterDataFolder(const std::string& chosen) {
    auto found = findDataFolder(dataSearchForThisProgram(chosen));
    if (!found) return std::nullopt;
    std::error_code ec;
    fs::current_path(found->path, ec);
    if (ec) return std::nullopt;
    // The path is returned as found, so a relative one still refers to the directory the process
    // has just left.
    return found;
}

std::optional<DataFolder> useDataFolder(const std::string& chosen) {
    auto found = findDataFolder(dataSearchForThisProgram(chosen));
    if (!found) return std::nullopt;
    // Made absolute once, so that nothing later depends on where the game
    // stands; links are kept, so a folder behind one can be swapped too.
    std::error_code ec;
    const fs::path absolute = fs::absolute(found->path, ec);
    if (ec) return std::nullopt;
    // Reached only once the path is absolute, so a failed search leaves the earlier setting alone.
    setStoredFileFolder(absolute.lexically_normal().string());
    return found;
}

WorkingFolderScope::WorkingFolderScope() : start_(fs::current_path()) {}

// Delegating first records the starting directory before the change. It also completes the object,
// so the destructor runs even if entering the folder throws.
WorkingFolderScope::WorkingFolderScope(const fs::path& folder) : WorkingFolderScope() {
    fs::current_path(folder);
}

WorkingFolderScope::~WorkingFolderScope() {
    std::error_code ec;
    // The error_code form keeps a failed return from throwing out of the destructor.
    fs::current_path(start_, ec);
}

bool WorkingFolderScope::enter(const fs::path& folder, std::error_code& ec) {
    // start_ is left alone, so after several calls the destructor still returns to the first
    // directory.
    fs::current_path(folder, ec);
    return !ec;
}
