#include "app/user_folders.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <system_error>

#include "gfx/files/small_file.h"

namespace fs = std::filesystem;

namespace {

// The XDG rules ignore a variable that is empty or not an absolute path.
fs::path absoluteVariable(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    if (!value || value[0] != '/') return {};
    return fs::path(value);
}

// $XDG_..._HOME, else $HOME/<fallback>, else nothing.
fs::path baseFolder(const EnvironmentLookup& environment, const char* variable,
                    const char* underHome) {
    fs::path base = absoluteVariable(environment, variable);
    if (base.empty()) {
        const fs::path home = absoluteVariable(environment, "HOME");
        if (home.empty()) return {};
        base = home / underHome;
    }
    return base;
}

// A desktop names its pictures folder in user-dirs.dirs, in the player's
// language (~/Bilder, ~/Images): lines like XDG_PICTURES_DIR="$HOME/Bilder".
fs::path picturesFromUserDirs(const fs::path& configHome, const fs::path& home) {
    if (configHome.empty()) return {};
    // Read whole, and only when it is a small plain file: the game reads it
    // at start-up, and a pipe there must not hold it up.
    SmallFileRead read = readSmallFile((configHome / "user-dirs.dirs").string(), 64 * 1024);
    std::istringstream in(std::move(read.bytes));
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // "$HOME/" alone means the desktop has no pictures folder.
        if (value.compare(0, 6, "$HOME/") == 0 && value.size() > 6 && !home.empty())
            return home / value.substr(6);
        if (!value.empty() && value[0] == '/') return fs::path(value);
    }
    return {};
}

fs::path withGame(const fs::path& base) { return base.empty() ? base : base / "velbrisk"; }

}  // namespace

UserFolders userFolders(const EnvironmentLookup& environment,
                        const fs::path& lastResortPictures) {
    const fs::path home = absoluteVariable(environment, "HOME");
    const fs::path configHome = baseFolder(environment, "XDG_CONFIG_HOME", ".config");
    UserFolders f;
    f.config = withGame(configHome);
    f.data = withGame(baseFolder(environment, "XDG_DATA_HOME", ".local/share"));
    fs::path pictures = absoluteVariable(environment, "XDG_PICTURES_DIR");
    if (pictures.empty()) pictures = picturesFromUserDirs(configHome, home);
    if (pictures.empty() && !home.empty()) pictures = home / "Pictures";
    f.pictures = pictures.empty() ? lastResortPictures : pictures / "velbrisk";
    return f;
}

UserFolders userFolders(const fs::path& lastResortPictures) {
    return userFolders([](const char* name) { return std::getenv(name); }, lastResortPictures);
}

bool makeUserFolder(const fs::path& folder, std::string& error) {
    if (folder.empty()) {
        error = "there is no folder for it (neither HOME nor an XDG folder is set)";
        return false;
    }
    std::error_code ec;
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (fs::is_directory(made, ec)) continue;
        if (!fs::create_directory(made, ec) && ec) {
            error.assign("cannot make '").append(made.string()).append("': ").append(ec.message());
            return false;
        }
        fs::permissions(made, fs::perms::owner_all, ec);
    }
    if (!fs::is_directory(folder, ec)) {
        // Path first: GCC 12 at -O3 takes a short literal put before a
        // string for an overlapping copy (a false -Wrestrict).
        error = folder.string();
        error += " is not a folder";
        return false;
    }
    return true;
}
