#include "tools/velbrisk-tool/data_folder_scope.h"

#include "app/data_folder.h"

DataFolderScope::DataFolderScope(const std::string& folder)
    : start_(std::filesystem::current_path()) {
    if (folder.empty()) {
        if (!enterDataFolder()) error_ = "the game's data folder was not found; give --data";
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error_ = "'" + folder + "' is not a folder";
        return;
    }
    std::filesystem::current_path(folder, ec);
    if (ec) error_ = "cannot enter '" + folder + "': " + ec.message();
}

DataFolderScope::~DataFolderScope() {
    std::error_code ec;
    std::filesystem::current_path(start_, ec);
}
