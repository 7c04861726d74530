#include "trial/trial_record.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "gfx/files/small_file.h"

namespace {

// A record is a script of fixed steps, and says so first, as every such
// script does, so that the replay tool takes it as one by itself.
constexpr std::string_view kFixedStepLine = "#:fixed-step";
constexpr std::string_view kFirstLine = "# velbrisk trial record";

// Takes the next line (without its line end) off the front of `text`.
std::string_view takeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// "# key: value" -> value; false when the line is not that key's.
bool headerValue(std::string_view line, std::string_view key, std::string& value) {
    const std::string prefix = "# " + std::string(key) + ": ";
    if (line.substr(0, prefix.size()) != prefix) return false;
    value = std::string(line.substr(prefix.size()));
    return !value.empty();
}

bool wholeNumber(const std::string& text, long long lowest, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && errno != ERANGE && out >= lowest &&
           out <= 1000000000LL;
}

}  // namespace

std::string recordText(const TrialRecord& r) {
    char city[17];
    std::snprintf(city, sizeof city, "%016" PRIx64, r.city);
    std::string text(kFixedStepLine);
    text += "\n";
    text += kFirstLine;
    text += "\n# route: " + r.route + "\n# city: " + city +
            "\n# simulation: " + std::to_string(r.simulation) +
            "\n# steps: " + std::to_string(r.steps) + "\n";
    return text + r.script;
}

bool parseRecord(std::string_view text, TrialRecord& r, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    std::string_view first = takeLine(text);
    // The step line may carry blanks after it, as in any script.
    if (first.substr(0, kFixedStepLine.size()) == kFixedStepLine &&
        first.find_first_not_of(" \t", kFixedStepLine.size()) == std::string_view::npos)
        first = takeLine(text);
    if (first != kFirstLine) return fail("not a trial record (its first line)");
    std::string value;
    if (!headerValue(takeLine(text), "route", r.route)) return fail("no route line");
    if (!headerValue(takeLine(text), "city", value) || value.size() != 16 ||
        value.find_first_not_of("0123456789abcdef") != std::string::npos)
        return fail("no city fingerprint line");
    r.city = std::strtoull(value.c_str(), nullptr, 16);
    long long n = 0;
    if (!headerValue(takeLine(text), "simulation", value) || !wholeNumber(value, 1, n))
        return fail("no simulation version line");
    r.simulation = static_cast<int>(n);
    if (!headerValue(takeLine(text), "steps", value) || !wholeNumber(value, 1, n))
        return fail("no steps line");
    r.steps = static_cast<int>(n);
    r.script = std::string(text);
    return true;
}

#ifdef _WIN32
// Without POSIX files (a MinGW build of the tool): the C library writes the
// new file and the rename replaces the old one.
bool writeFileReplacing(const std::string& path, std::string_view text, std::string* why) {
    const std::string fresh = path + ".new";
    std::FILE* f = std::fopen(fresh.c_str(), "wb");
    if (!f) {
        if (why) *why = "cannot create " + fresh;
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(fresh, path, error);
    if (!written || !closed || error) {
        std::filesystem::remove(fresh, error);
        if (why) *why = "cannot write " + path;
        return false;
    }
    return true;
}
#else
bool writeFileReplacing(const std::string& path, std::string_view text, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason + ": " + std::strerror(errno);
        return false;
    };
    const std::string fresh = path + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + fresh);
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(fresh.c_str());
            errno = error;
            return fail("cannot write " + fresh);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // On the disk before the rename, or a crash could leave an empty record
    // in the old one's place.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const int error = errno;
        ::unlink(fresh.c_str());
        errno = error;
        return fail("cannot write " + fresh);
    }
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(fresh.c_str());
        errno = error;
        return fail("cannot rename " + fresh + " to " + path);
    }
    // The folder's entry too, so the rename itself survives a crash.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
#endif

bool readRecordFile(const std::string& path, std::string& text, std::string* why) {
    SmallFileRead read = readSmallFile(path, kRecordFileLimit);
    if (!read.ok()) {
        if (why) *why = read.refusal == SmallFileRead::Refusal::Missing ? "no such file" : read.reason;
        return false;
    }
    text = std::move(read.bytes);
    return true;
}
