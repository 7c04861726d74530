#pragma once

#include <span>
#include <string>

#include "trial/route.h"

class CityMap;

// The city seen from above as SVG: every placed entry's footprint as the
// collision code places it, the bounding circles, the solid entries marked,
// entry numbers and library slots written on them, where the car and the
// walker start and which way they face, a grid, a scale bar and a legend.
// Shapes are drawn in world units inside one group whose transform maps
// world x to the right and world z up, as the game's city view (camera 3)
// shows the town. Routes, when given, are drawn over it: each start as an
// arrow, each gate as a bar numbered in its order.
std::string cityPlanSvg(const CityMap& city, std::span<const Route> routes = {});
