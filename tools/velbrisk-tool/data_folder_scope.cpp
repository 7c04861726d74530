/*
 * Moves the process into the named or the default data folder on construction, and records failure
 * as text, so an empty error_ means success.
 */
#include "tools/velbrisk-tool/data_folder_scope.h"

DataFolderScope::DataFolderScope(const std::string& folder) {
    if (folder.empty()) {
        if (!enterDataFolder()) error_ = "the game's data folder was not found; give --data";
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error_ = "'" + folder + "' is not a folder";
        return;
    }
    if (!folder_.enter(folder, ec)) error_ = "cannot enter '" + folder + "': " + ec.message();
}
