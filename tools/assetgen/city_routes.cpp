#include "tools/assetgen/city_routes.h"

#include <cstdio>
#include <numbers>

#include "tools/assetgen/city_layout.h"

namespace {

// Yaws that head the car along the streets (its nose is its -z at yaw 0).
constexpr float kHeadMinusZ = 0;
constexpr float kHeadPlusX = -float(std::numbers::pi / 2);

RouteGatePlan across(float x, float z, bool streetAlongZ) {
    return {{x, z}, streetAlongZ};
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", double(v));
    return text;
}

}  // namespace

std::vector<CityRoutePlan> cityRoutes() {
    // Streets: avenues along z at x = -80, 0, 80; cross streets along x at
    // z = -120, -40, 40, 120 (city_layout.h).
    return {
        // Down the main street from behind the start, over two crossings.
        {"sprint",
         "Main street sprint",
         1,
         kHeadMinusZ,
         {{0, 100}, {0, -110}},
         {across(0, 40, true), across(0, -40, true), across(0, -110, true)}},
        // Twice round the two blocks either side of the main street.
        {"blocks",
         "Round the blocks",
         2,
         kHeadPlusX,
         {{-30, -40}, {80, -40}, {80, 40}, {-80, 40}, {-80, -40}, {-30, -40}},
         {across(80, 0, true), across(0, 40, false), across(-80, 0, true),
          across(20, -40, false)}},
        // From the top of the main street round the whole town.
        {"tour",
         "Grand tour",
         1,
         kHeadMinusZ,
         {{0, 150}, {0, -120}, {80, -120}, {80, 120}, {-80, 120}, {-80, -40}, {-20, -40}},
         {across(0, 40, true), across(0, -80, true), across(40, -120, false),
          across(80, -40, true), across(80, 80, true), across(0, 120, false),
          across(-80, 80, true), across(-80, 0, true), across(-20, -40, false)}},
    };
}

std::string writeRouteText(const CityRoutePlan& route) {
    std::string out = "title," + route.title + ",\n";
    out += "start," + number(route.path[0].x) + "," + number(route.path[0].z) + "," +
           number(route.startYaw) + ",\n";
    out += "laps," + std::to_string(route.laps) + ",\n";
    const float half = kStreetHalfWidth;
    for (const RouteGatePlan& g : route.gates) {
        const float dx = g.streetAlongZ ? half : 0, dz = g.streetAlongZ ? 0 : half;
        out += "gate," + number(g.at.x - dx) + "," + number(g.at.z - dz) + "," +
               number(g.at.x + dx) + "," + number(g.at.z + dz) + ",\n";
    }
    return out;
}
