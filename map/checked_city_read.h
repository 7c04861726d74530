#pragma once

#include <cstddef>

#include "map/city_map.h"
#include "map/map_problem.h"

class Device;

// How many problems of each file's reading are listed; the rest are counted.
// A line can be bad only once, but a file can hold millions of lines.
inline constexpr std::size_t kListedReadProblems = 500;

// Fills `city` from the three map files as the game does, each model loaded
// by `loader` (the game's own load when empty), and returns everything a
// level designer should look at: what the readers rejected or skipped, then
// what the checks across records found, sorted by file and line. Message
// boxes are the caller's business. `everyFileRead`, when given, says whether
// each file that is there could be opened and read (the solid-entry file may
// be missing).
//
// `checks` says whether the checks across records still run when a file
// could not be read: a tool lists everything, but a city that will not be
// used has nothing more to say.
enum class CityChecksWhen { Always, EveryFileRead };
MapProblems readCityChecked(CityMap& city, Device* dev, const CityMap::MeshLoader& loader = {},
                            bool* everyFileRead = nullptr,
                            CityChecksWhen checks = CityChecksWhen::Always);
