#include "app/data_folder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool isDataFolder(const std::string& folder) {
    std::error_code ec;
    return fs::is_directory(fs::path(folder) / "maps", ec) ||
           fs::is_directory(fs::path(folder) / "objets", ec);
}

std::string enterDataFolder() {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (!ec && isDataFolder(here.string())) return here.string();
    for (const char* candidate : {VELBRISK_SOURCE_DATA_DIR, VELBRISK_INSTALL_DATA_DIR}) {
        if (isDataFolder(candidate)) {
            fs::current_path(candidate, ec);
            if (!ec) return candidate;
        }
    }
    return {};
}

WorkingFolderScope::WorkingFolderScope() : start_(fs::current_path()) {}

WorkingFolderScope::WorkingFolderScope(const fs::path& folder) : WorkingFolderScope() {
    fs::current_path(folder);
}

WorkingFolderScope::~WorkingFolderScope() {
    std::error_code ec;
    fs::current_path(start_, ec);
}

bool WorkingFolderScope::enter(const fs::path& folder, std::error_code& ec) {
    fs::current_path(folder, ec);
    return !ec;
}
