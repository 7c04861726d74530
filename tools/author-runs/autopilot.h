#pragma once

#include <vector>

#include "platform/game_controllers.h"
#include "tools/assetgen/city_routes.h"

// A driver on the pad: it reads the car as the last step left it and steers
// toward a point ahead on the route's centre line, easing off the throttle
// before each corner so that the car makes it. What it does is recorded like
// any player's pad, so the run replays from its script alone.
class Autopilot : public GameControllers {
  public:
    // How hard it drives: the speed it takes corners at and the one it never
    // goes past (world units a second), how fast it reckons the car slows
    // before a corner, and how much lock it gives for the angle to its aim.
    struct Settings {
        float cornerSpeed = 10;
        float topSpeed = 40;
        float deceleration = 4;
        float steeringGain = 2.5f;
    };

    Autopilot(const CityRoutePlan& route, int laps, const Settings& settings);

    bool readPad(PadState& out) override;
    void rumblePad(float, std::uint32_t) override {}

  private:
    Settings settings_;
    std::vector<RoutePoint> path_;
    std::size_t segment_ = 0;
};
