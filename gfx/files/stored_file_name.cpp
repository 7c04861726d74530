#include "gfx/files/stored_file_name.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// The entry of `folder` whose name matches `name` ignoring case. When several
// differ only in case, the alphabetically first wins, so the choice does not
// depend on the order the file system lists them in.
std::optional<std::string> findIgnoringCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return std::nullopt;
    std::optional<std::string> best;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string entry = it->path().filename().string();
        if (equalIgnoringAsciiCase(entry, name) && (!best || entry < *best)) best = entry;
    }
    return best;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string& folderOfStoredFiles() {
    static std::string folder;
    return folder;
}

}  // namespace

void setStoredFileFolder(const std::string& folder) {
    folderOfStoredFiles() = folder;
}

const std::string& storedFileFolder() {
    return folderOfStoredFiles();
}

std::string resolveStoredFileName(const std::string& storedName) {
    std::string name = storedName;
    std::replace(name.begin(), name.end(), '\\', '/');

    // Split into components, dropping "." and empty ones (".\x", "a//b").
    const bool absolute = !name.empty() && name.front() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        std::string part = name.substr(start, slash - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = slash + 1;
    }
    if (parts.empty()) return absolute ? "/" : "";
    const std::string base = absolute ? "/" : storedFileFolder();
    std::string converted = base;
    for (const std::string& part : parts) converted = joined(converted, part);
    if (exists(converted)) return converted;

    // Walk down component by component, taking the exact name where it exists
    // and a case-insensitive match where it does not.
    std::string resolved = base;
    for (const std::string& part : parts) {
        const std::string exact = joined(resolved, part);
        if (part == ".." || exists(exact)) {
            resolved = exact;
            continue;
        }
        const auto match = findIgnoringCase(resolved, part);
        if (!match) return converted;
        resolved = joined(resolved, *match);
    }
    return resolved;
}
