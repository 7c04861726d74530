#pragma once

#include <span>

#include "map/city_map.h"
#include "map/map_problem.h"

// Checks across records: each looks at the whole city once its files are
// read, and adds what a level designer should mend (an entry that should
// collide and cannot, a yaw written in degrees, a model that did not load).
// The per-line checks happen while reading (map/map_records.h); these need
// more than one line.
using CityCheck = void (*)(const CityMap& city, MapProblems& problems);

// Meshes and textures that did not load, on the library line that names them.
void checkLibraryLoads(const CityMap& city, MapProblems& problems);
// Yaws past a full turn: radians are meant, degrees were probably written.
void checkYawsInRadians(const CityMap& city, MapProblems& problems);
// The five fixed solid entries must be placed and hold a model.
void checkFixedSolidsPlaced(const CityMap& city, MapProblems& problems);
// Entries the solid-entry file names that add nothing.
void checkSolidFileNames(const CityMap& city, MapProblems& problems);
// Every colliding entry has a real footprint, finite values, is drawn, and
// leaves the car and the walker room to start.
void checkSolidEntries(const CityMap& city, MapProblems& problems);

// A model's load problem as the checks say it ("mesh objets/a.x: ...").
std::string describeLoadProblem(const SceneObject::LoadProblem& p);
// The load problems of a model the game loads by itself (the car, the
// walker, the sky dome), each once, as "FILE:0: WHAT: message".
void addModelProblems(const SceneObject& model, const char* what, const char* file,
                      MapProblems& problems);
// Parked cars inside a solid footprint, on a start place, or in another car.
void checkParkedCars(const CityMap& city, MapProblems& problems);

// Every check, in the order they run. A new check is a function above and a
// row here.
std::span<const CityCheck> cityChecks();

// Runs every check on the city.
void checkCity(const CityMap& city, MapProblems& problems);

// Library file, then placement file, then solid-entry file, then the parked
// cars' file, each by line;
// problems of one line keep the order they were found in.
void sortMapProblems(MapProblems& problems);
