/*
 * Finds, reads and describes the player's controls file. loadControlsFile gives back controls on
 * each of its paths, falling back on the defaults, and records the outcome in a status.
 * describeControlsFile turns that status, with the path and the controls, into printable text.
 */
#include "app/controls_file.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "app/user_folders.h"
#include "gfx/files/small_file.h"

std::filesystem::path controlsFilePath() {
    const std::filesystem::path config = userFolders().config;
    // An empty folder must stay empty: joined with the name, it would become a relative path
    // looked up in the working directory.
    return config.empty() ? config : config / "controls";
}

Controls loadControlsFile(const std::filesystem::path& path, ControlsFileStatus& status) {
    using State = ControlsFileStatus::State;
    // Clears what an earlier call left and sets NotThere, the state that the return for a missing
    // file relies on.
    status = {};
    if (path.empty()) {
        status.state = State::NoFolder;
        return Controls::defaults();
    }
    SmallFileRead file = readSmallFile(path.string(), kMaxControlsFileBytes);
    if (file.refusal == SmallFileRead::Refusal::Missing) return Controls::defaults();
    if (!file.ok()) {
        status.state = State::Unreadable;
        status.reason = file.reason;
        std::fprintf(stderr, "%s:0: %s; the default controls are used\n", path.c_str(),
                     file.reason.c_str());
        return Controls::defaults();
    }
    status.state = State::Read;
    std::istringstream in(std::move(file.bytes));
    std::vector<std::string> problems;
    Controls controls = readControls(in, path.string(), problems);
    // Problems found in the text are only printed; the state stays Read.
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return controls;
}

std::string describeControlsFile(const std::filesystem::path& path,
                                 const ControlsFileStatus& status, const Controls& controls) {
    using State = ControlsFileStatus::State;
    std::string out = "# controls file: ";
    switch (status.state) {
        case State::NoFolder:
            out += "none (no HOME or XDG_CONFIG_HOME)\n";
            break;
        case State::NotThere:
            out += path.string() + " (not there: the defaults)\n";
            break;
        case State::Read:
            out += path.string() + " (read)\n";
            break;
        case State::Unreadable:
            out += path.string() + " (unreadable, " + status.reason + ": the defaults)\n";
            break;
    }
    return out + describeControls(controls);
}
