#pragma once

#include <string>
#include <vector>

// The time-trial routes of the default town. Each follows the streets'
// centre lines: `path` is that line from the start, corner by corner, and
// each gate spans the street across it at one point of the path. The
// author runs are driven along `path` (tools/author-runs).
struct RoutePoint {
    float x, z;
};

struct RouteGatePlan {
    RoutePoint at;
    bool streetAlongZ;  // the street runs along z here, so the gate spans x
};

struct CityRoutePlan {
    std::string name;  // the file is maps/routes/NAME.route
    std::string title;
    int laps;
    float startYaw;
    std::vector<RoutePoint> path;  // path[0] is the start
    std::vector<RouteGatePlan> gates;
};

std::vector<CityRoutePlan> cityRoutes();

// "maps/routes/NAME.route": title, start, laps, then the gates, one record a
// line, every field followed by a comma.
std::string writeRouteText(const CityRoutePlan& route);
