/*
 * Finds, loads and saves the player's settings file, leaving the text format to readSettings and
 * describeSettings. Loading always returns usable settings and prints problems to standard error;
 * saving hands its error back to the caller.
 */
#include "app/settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "app/user_folders.h"
#include "gfx/files/small_file.h"

std::filesystem::path settingsFilePath() {
    const std::filesystem::path config = userFolders().config;
    return config.empty() ? config : config / "settings";
}

GameSettings loadSettingsFile(const std::filesystem::path& path, bool& found) {
    found = false;
    if (path.empty()) return {};
    SmallFileRead file = readSmallFile(path.string(), kMaxSettingsFileBytes);
    if (file.refusal == SmallFileRead::Refusal::Missing) return {};
    // Something is there, even if it cannot be read: no first start.
    found = true;
    if (!file.ok()) {
        std::fprintf(stderr, "%s:0: %s; the default settings are used\n", path.c_str(),
                     file.reason.c_str());
        return {};
    }
    std::istringstream in(std::move(file.bytes));
    std::vector<std::string> problems;
    const GameSettings settings = readSettings(in, path.string(), problems);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return settings;
}

bool saveSettingsFile(const std::filesystem::path& path, const GameSettings& settings,
                      std::string& error) {
    if (path.empty()) {
        error = "there is no folder for it (neither HOME nor an XDG folder is set)";
        return false;
    }
    if (!makeUserFolder(path.parent_path(), error)) return false;
    const std::string text = describeSettings(settings);
    // In the same folder, and so on the same file system, which rename needs to replace the old
    // file in one step.
    const std::filesystem::path fresh = path.string() + ".new";
    // O_TRUNC clears what an interrupted save may have left under this name; 0600 lets only the
    // owner read or write the file.
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write '" + fresh.string() + "': " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        // A write may take only part of the text, so the loop continues from `done`. A result of 0
        // counts as failure, or the loop might never end.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // On the disk before the rename, or a crash could leave an empty file
    // under the old name.
    ok = ok && ::fsync(fd) == 0;
    // Kept before close, which may overwrite errno.
    const int savedErrno = errno;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(fresh.c_str(), path.c_str()) != 0) {
        error = "cannot write '" + path.string() + "': " +
                std::strerror(ok ? errno : savedErrno);
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}
