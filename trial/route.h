#pragma once

#include <array>
#include <string>
#include <string_view>

#include "map/map_problem.h"
#include "map/map_text_source.h"

// A route through the town: where the car starts, how many laps, and the
// gates it must cross in order. The last gate is the finish; with more laps
// the gates come round again.
struct RouteGate {
    float x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    int line = 0;  // where the file gave it
};

struct Route {
    static constexpr int kMaxGates = 64;
    static constexpr int kMaxLaps = 99;

    std::string name;   // the file's name without folder and ending
    std::string title;  // shown to the player; the name when the file has none
    float startX = 0, startZ = 0, startYaw = 0;
    int laps = 1;
    std::array<RouteGate, kMaxGates> gates{};
    int gateCount = 0;
    bool hasStart = false;
    int startLine = 0;

    // A car can be set on it and a finish reached.
    bool playable() const { return hasStart && gateCount > 0; }
    // Gates crossed from go to the finish.
    int gatesToFinish() const { return gateCount * laps; }
};

// Route files live here, relative to the data folder, as NAME.route.
inline constexpr const char* kRouteFolder = "maps/routes";
inline constexpr const char* kRouteEnding = ".route";

// Names are plain: letters, digits, '-' and '_', at most 64 of them, so a
// name given on the command line never reaches outside the route folder.
bool isRouteName(std::string_view name);
// "maps/routes/NAME.route".
std::string routeFilePath(std::string_view name);

// Reads a route's text with the map files' rules: one record a line, each
// field followed by a comma, a bad line skipped whole and reported by its
// number. Records: title,TEXT, / start,X,Z,YAW, / laps,N, / gate,X1,Z1,X2,Z2,
Route readRouteText(MapTextSource& in, std::string_view name, const char* fileName,
                    MapProblems* problems);
