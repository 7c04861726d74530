/*
 * Turns a route name into a parsed route, and lists the names found in the route folder; both
 * apply isRouteName, so a listed name passes the reader's name check.
 */
#include "trial/route_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "gfx/files/stored_file_name.h"
#include "map/map_file.h"

// The name must not view into route, which is reset before the name is copied.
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
    const MapFileText file = openMapFile(path.c_str(), problems);
    if (!file.opened) return false;
    BufferTextSource source = file.source();
    route = readRouteText(source, name, path.c_str(), problems);
    // True means the file was opened; problems in its text are only in the list.
    return true;
}

std::vector<std::string> listRouteNames() {
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path folder = resolveStoredFileName(kRouteFolder);
    // A missing folder gives an empty list, and an error midway keeps the names found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() != kRouteEnding) continue;
        const std::string stem = p.stem().string();
        if (isRouteName(stem)) names.push_back(stem);
    }
    // Directory order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}
