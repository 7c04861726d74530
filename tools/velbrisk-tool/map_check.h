#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "gfx/headless/null_device.h"
#include "map/checked_city_read.h"
#include "map/city_map.h"
#include "map/map_problem.h"
#include "trial/route.h"
#include <vector>


// The city as the game reads it from the working directory's map files, and
// everything a level designer should look at: lines the readers rejected or
// skipped, meshes and textures that do not load, solid entries with nothing to
// collide with, and lines that read in a way their author probably did not mean.
struct MapCheck {
    // The entries' meshes live in this device; it draws nothing.
    std::unique_ptr<NullDevice> device;
    std::unique_ptr<CityMap> city;
    MapProblems problems;  // library file, placement file, solid-entry file, by line,
                           // then each route file, by name and line
    std::vector<Route> routes;  // every route file read, by name
};

// `loadMeshes` false leaves every library entry without a mesh (sizes only),
// for pictures that need the footprints and nothing else.
MapCheck checkMap(bool loadMeshes);

// The map dump: what was loaded, and the problems.
nlohmann::ordered_json mapDumpJson(const MapCheck& check);
