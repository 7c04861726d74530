#include "map/checked_city_read.h"

#include <cstdint>
#include <string>

#include "gfx/device.h"
#include "map/city_checks.h"
#include "map/map_files.h"

namespace {

// Hands on what a capped list kept, and a line saying how many more it
// found, placed where the first of those was.
void takeReadProblems(const MapProblems& read, const char* file, MapProblems& problems) {
    for (const MapProblem& p : read) problems.push_back(p);
    if (read.dropped() > 0) {
        problems.push_back(MapProblem{file, read.firstDroppedLine(),
                                      std::to_string(read.dropped()) +
                                          " more problems from this line on are not listed"});
    }
}

}  // namespace

MapProblems readCityChecked(CityMap& city, Device* dev, const CityMap::MeshLoader& loader,
                            bool* everyFileRead, CityChecksWhen checks) {
    MapProblems libraryRead(kListedReadProblems), placementRead(kListedReadProblems),
        solidRead(kListedReadProblems), carsRead(kListedReadProblems);
    // Every file is read whatever the one before gave: each has its problems.
    const std::int32_t library = city.readLibraryFile(kLibraryFile, dev, &libraryRead, loader);
    const std::int32_t placements = city.readPlacementFile(kPlacementFile, &placementRead);
    const std::int32_t solids = city.readSolidFile(kSolidFile, &solidRead);
    const std::int32_t cars = city.readParkedCarFile(kParkedCarFile, &carsRead);
    const bool allRead = library == kOk && placements == kOk && solids == kOk && cars == kOk;
    if (everyFileRead) *everyFileRead = allRead;
    MapProblems problems;
    takeReadProblems(libraryRead, kLibraryFile, problems);
    takeReadProblems(placementRead, kPlacementFile, problems);
    takeReadProblems(solidRead, kSolidFile, problems);
    takeReadProblems(carsRead, kParkedCarFile, problems);
    if (allRead || checks == CityChecksWhen::Always) checkCity(city, problems);
    sortMapProblems(problems);
    return problems;
}
