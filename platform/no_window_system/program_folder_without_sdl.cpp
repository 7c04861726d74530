// Where the running program lies, in a build without SDL to ask. Only Linux's
// /proc is asked; elsewhere (Windows, a browser) the folder stays unknown and
// the data is found by the other places in the order, or given with --data.
#include <filesystem>
#include <system_error>

#include "platform/program_folder.h"

std::string programFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    return self.parent_path().string();
}
