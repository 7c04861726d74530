#include "map/city_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/headless/null_device.h"
#include "map/map_files.h"
#include "map/parked_cars.h"
#include "report/message_box.h"

namespace {

// Library slot 1 is a 4 by 2 box that loads (nothing to load: the stub
// leaves it without a mesh), and 103 placements of it so that every fixed
// solid entry is there, entry k at (10 k, 0, 0) on line k + 2.
struct City {
    std::string library = "1\n1,box.x,3,4,2,\n";
    std::vector<std::string> placements;
    std::string solid;
    std::string cars;

    City() {
        for (int k = 0; k < 103; ++k)
            placements.push_back("1," + std::to_string(10 * k) + ",0,0,0,");
    }
};

// Runs one check on the city as the reader builds it. Library lines naming
// a .x file the folder does not hold go through the game's own load, so
// that their load errors are real; every other model is stubbed.
std::string runCheck(CityCheck check, const City& c) {
    setMessageBoxSink([](bool, const char*, const char*) {});
    NullDevice device;
    CityMap city;
    const CityMap::MeshLoader loader = [](SceneObject& entry, Device* dev, const char* path) {
        return std::string(path).rfind("missing/", 0) == 0 ? entry.load(dev, path) : 0;
    };
    BufferTextSource library(c.library);
    city.readLibrary(library, kLibraryFile, &device, nullptr, loader);
    std::string placementText = std::to_string(c.placements.size()) + "\n";
    for (const std::string& p : c.placements) placementText += p + "\n";
    BufferTextSource placements(placementText);
    city.readPlacements(placements, kPlacementFile);
    if (!c.solid.empty()) {
        BufferTextSource solid(c.solid);
        city.readSolids(solid, kSolidFile);
    }
    if (!c.cars.empty()) {
        BufferTextSource cars(c.cars);
        city.readParkedCars(cars, kParkedCarFile);
    }
    MapProblems problems;
    check(city, problems);
    setMessageBoxSink(nullptr);
    std::string out;
    for (const MapProblem& p : problems)
        out += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
    return out;
}

struct Case {
    const char* name;
    CityCheck check;
    void (*change)(City&);
    std::string expected;
};

const Case kCases[] = {
    {"a mesh that does not load", checkLibraryLoads,
     [](City& c) { c.library = "2\n1,box.x,3,4,2,\n2,missing/none.x,1,1,1,\n"; },
     "maps/city.ldo:3: missing/none.x: cannot open file\n"},
    {"a yaw in degrees", checkYawsInRadians, [](City& c) { c.placements[4] = "1,40,0,0,90,"; },
     "maps/city.map:6: yaw 90 is in radians, more than a full turn; degrees?\n"},
    {"a fixed solid entry missing", checkFixedSolidsPlaced,
     [](City& c) { c.placements.resize(102); },
     "maps/city.map:0: solid entry 102 is not placed: the file holds fewer than 103 good "
     "placements\n"},
    {"a fixed solid entry copying an empty slot", checkFixedSolidsPlaced,
     [](City& c) { c.placements[99] = "9,0,0,0,0,"; },
     "maps/city.map:101: solid entry 99 copies empty library slot 9: nothing collides there\n"},
    {"a named entry that is not placed", checkSolidFileNames,
     [](City& c) { c.solid = "2\n3,\n140,\n"; },
     "maps/city.solid:3: entry 140 is not placed: nothing collides there\n"},
    {"a named entry copying an empty slot", checkSolidFileNames,
     [](City& c) {
         c.placements[3] = "9,0,0,0,0,";
         c.solid = "1\n3,\n";
     },
     "maps/city.solid:2: entry 3 copies empty library slot 9: nothing collides there\n"},
    {"a solid entry without a footprint", checkSolidEntries,
     [](City& c) {
         c.library = "2\n1,box.x,3,4,2,\n2,box.x,3,0,2,\n";
         c.placements[98] = "2,980,0,0,0,";
     },
     "maps/city.map:100: solid entry 98 has no footprint: library slot 2 gives 0 by 2\n"},
    {"a solid entry on the start places", checkSolidEntries,
     [](City& c) { c.placements[97] = "1,0,0,0,0,"; },
     "maps/city.map:99: solid entry 97 overlaps the car's start place\n"
     "maps/city.map:99: solid entry 97 overlaps the walker's start place\n"},
    // Entry 99 is a 4 by 2 box at (990, 0); the car is 11.4 by 4.8.
    {"parked cars in a wall, on the starts and in one another", checkParkedCars,
     [](City& c) { c.cars = "4\n500,500,0,\n993,1,0,\n0,3,0.2,\n503,505,1.5,\n"; },
     "maps/city.cars:3: parked car 2 stands inside a solid entry's footprint\n"
     "maps/city.cars:4: parked car 3 stands on the car's start place\n"
     "maps/city.cars:4: parked car 3 stands on the walker's start place\n"
     "maps/city.cars:5: parked car 4 overlaps parked car 1 (line 2)\n"},
    {"parked cars clear of everything", checkParkedCars,
     [](City& c) { c.cars = "2\n500,500,0,\n506,500,0,\n"; }, ""},
};

TEST(CityChecks, EachCheckFindsItsFaultAndNothingInACleanCity) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        City clean;
        EXPECT_EQ(runCheck(c.check, clean), "");
        City broken;
        c.change(broken);
        EXPECT_EQ(runCheck(c.check, broken), c.expected);
    }
}

// A check added to the list without a row above would go untested.
TEST(CityChecks, EveryCheckHasARowInTheTable) {
    for (CityCheck check : cityChecks()) {
        EXPECT_TRUE(std::any_of(std::begin(kCases), std::end(kCases),
                                [check](const Case& c) { return c.check == check; }));
    }
}

// The repeats are said by the readers, which see the second line.
TEST(CityChecks, RepeatsAreReportedOnTheLineThatRepeats) {
    CityMap city;
    MapProblems problems;
    BufferTextSource library("2\n1,a.x,1,1,1,\n1,b.x,1,1,1,\n");
    city.readLibrary(library, kLibraryFile, nullptr, &problems,
                     [](SceneObject&, Device*, const char*) { return 0; });
    BufferTextSource solid("2\n7,\n7,\n");
    city.readSolids(solid, kSolidFile, &problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_EQ(problems[0].message, "slot 1 is filled again: line 2 no longer counts");
    EXPECT_EQ(problems[1].line, 3);
    EXPECT_EQ(problems[1].message, "entry 7 is named again: line 2 already did");
}

}  // namespace
