#include "trial/route_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "gfx/files/stored_file_name.h"

bool readSmallFile(const std::string& path, std::size_t limit, std::string& text,
                   std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    // Non-blocking, so that opening a FIFO nobody writes to returns at once;
    // the file-type check below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail("the file cannot be opened");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return fail("the file is too large");
    }
    text.clear();
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return fail("the file could not be read");
        }
        if (n == 0) break;
        text.append(block, static_cast<std::size_t>(n));
        // A file that grows while it is read is cut at the limit.
        if (text.size() > limit) {
            ::close(fd);
            return fail("the file is too large");
        }
    }
    ::close(fd);
    return true;
}

bool readRouteFile(std::string_view name, Route& route, MapProblems* problems) {
    const std::string path = routeFilePath(name);
    route = Route{};
    route.name = std::string(name);
    route.title = route.name;
    if (!isRouteName(name)) {
        reportMapProblem(problems, path.c_str(), 0, [] {
            return std::string("a route name holds only letters, digits, '-' and '_'");
        });
        return false;
    }
    std::string text, why;
    if (!readSmallFile(resolveStoredFileName(path), kRouteFileLimit, text, &why)) {
        reportMapProblem(problems, path.c_str(), 0, [&] { return why; });
        return false;
    }
    BufferTextSource source(text);
    route = readRouteText(source, name, path.c_str(), problems);
    return true;
}

std::vector<std::string> listRouteNames() {
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path folder = resolveStoredFileName(kRouteFolder);
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() != kRouteEnding) continue;
        const std::string stem = p.stem().string();
        if (isRouteName(stem)) names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
}
