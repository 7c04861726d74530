/*
 * Locates the controls file, loads it or falls back to the defaults, and describes the outcome
 * from the path and the `found` flag that loading set.
 */
#include "app/controls_file.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "app/user_folders.h"

std::filesystem::path controlsFilePath() {
    const std::filesystem::path config = userFolders().config;
    // An empty folder stays empty: appending to it would give the relative path "controls", looked
    // up in the working directory.
    return config.empty() ? config : config / "controls";
}

Controls loadControlsFile(const std::filesystem::path& path, bool& found) {
    found = false;
    if (path.empty()) return Controls::defaults();
    std::ifstream in(path, std::ios::binary);
    if (!in) return Controls::defaults();
    found = true;
    std::vector<std::string> problems;
    Controls controls = readControls(in, path.string(), problems);
    // A folder opens but cannot be read: say so instead of using it silently.
    if (in.bad()) {
        std::fprintf(stderr, "%s:0: cannot be read; the default controls are used\n", path.c_str());
        return Controls::defaults();
    }
    // Problems in the text do not discard the load: what readControls() made is still returned.
    // After a failed read this point is not reached.
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return controls;
}

std::string describeControlsFile(const std::filesystem::path& path, bool found,
                                 const Controls& controls) {
    std::string out = "# controls file: ";
    out += path.empty() ? "none (no HOME or XDG_CONFIG_HOME)" : path.string();
    out += found ? " (read)\n" : " (not there: the defaults)\n";
    return out + describeControls(controls);
}
