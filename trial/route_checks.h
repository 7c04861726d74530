#pragma once

#include "map/city_map.h"
#include "map/map_problem.h"
#include "trial/route.h"

// What a route designer should mend, found against the city it runs in: a
// gate of no length (nothing can cross it), a start where the car would sit
// inside a solid block, a gate with an end outside the town, and a gate the
// car cannot drive to from the start. Each problem names the route file's
// line that gave the start or the gate.
void checkRoute(const Route& route, const CityMap& city, MapProblems& problems);

// The town's extent on the ground: the box around every drawn entry's
// footprint. Empty (minX > maxX) for a city with none.
struct TownBounds {
    float minX = 1, maxX = 0, minZ = 1, maxZ = 0;
    bool holds(float x, float z) const {
        return x >= minX && x <= maxX && z >= minZ && z <= maxZ;
    }
};
TownBounds townBounds(const CityMap& city);
