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
