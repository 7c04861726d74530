#pragma once

#include <functional>

#include "collision/collision_body.h"
#include "map/map_file.h"
#include "map/map_problem.h"
#include "map/map_text_source.h"

// The optional file of cars parked in the town: a count line, then one car
// a line, `x,z,yaw,` (yaw in radians), each field followed by a comma as in
// the other map files. Every parked car is the player's car's model, at rest.
inline constexpr const char* kParkedCarFile = "maps/city.cars";
// As many as the world holds besides the player's car.
inline constexpr int kMaxParkedCars = 64;

struct ParkedCarRecord {
    int line = 0;
    float x = 0;
    float z = 0;
    float yaw = 0;
};

// Reads the file's text: each well-formed car goes to `onRecord` in file
// order; a line that is not one, or holds a value that is not a finite
// number (a car cannot stand at nan), is skipped and reported. Reading stops
// after kMaxParkedCars cars, and the rest is reported as ignored.
MapTextSummary readParkedCarText(MapTextSource& in, const char* fileName, MapProblems* problems,
                                 const std::function<void(const ParkedCarRecord&)>& onRecord);

// Where a parked car stands to the collision code: the player's car's
// footprint and circle at the record's place and yaw, on the car's start
// height, its corners set.
CollisionBody parkedCarBody(const ParkedCarRecord& car);
