/*
 * Loads a small town from map text held in memory and compares what checkRoute reports for short
 * routes with the exact lines expected. The fixture reads the library, then the placements that
 * refer to it, then the list of solid entries, and does so afresh for each test. Routes go in as
 * text and problems come out as one string, so an extra problem fails a case as surely as a
 * missing one.
 */
#include "trial/route_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/headless/null_device.h"
#include "map/map_files.h"
#include "report/message_box.h"

namespace {

// A town 100 by 100 around the origin (entry 0, the ground, which nothing
// collides with), split along x = 0... by a wall from z = -1 to 1 across its
// whole width (entry 1, solid). The five entries every city collides with are
// small posts in the corner at (45, 45).
class WalledTown : public ::testing::Test {
  protected:
    void SetUp() override {
        // Swallows any message box raised while the town loads; the null sink at the end of SetUp
        // takes this one out again.
        setMessageBoxSink([](bool, const char*, const char*) {});
        // Answers 0 for each model without loading anything, so names such as wall.x need no file
        // on disk.
        const auto stub = [](SceneObject&, Device*, const char*) { return std::int32_t{0}; };
        BufferTextSource library(
            "3\n1,ground.x,71,100,100,\n2,wall.x,50,100,2,\n3,post.x,1,1,1,\n");
        city_.readLibrary(library, kLibraryFile, &device_, nullptr, stub);
        // The count 103 covers the ground, the wall and the 101 posts the loop adds (k = 2 to
        // 102).
        std::string placements = "103\n1,0,0,0,0,\n2,0,0,0,1.5707963,\n";
        for (int k = 2; k < 103; ++k) placements += "3,45,0,45,0,\n";
        BufferTextSource placed(placements);
        city_.readPlacements(placed, kPlacementFile);
        // One solid entry, number 1: entries count from 0, so this is the wall.
        BufferTextSource solid("1\n1,\n");
        city_.readSolids(solid, kSolidFile);
        setMessageBoxSink(nullptr);
    }

    // The reader gets no problem list, so only what checkRoute finds ends up in the result.
    std::string check(const std::string& routeText) {
        BufferTextSource text(routeText);
        const Route route = readRouteText(text, "r", "maps/routes/r.route", nullptr);
        MapProblems problems;
        checkRoute(route, city_, problems);
        std::string out;
        for (const MapProblem& p : problems)
            out += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
        return out;
    }

    NullDevice device_;
    CityMap city_;
};

// The ground is 100 wide and centred on the origin, hence -50 to 50; neither the wall nor the
// posts may change that.
TEST_F(WalledTown, TheTownIsItsGround) {
    const TownBounds town = townBounds(city_);
    EXPECT_FLOAT_EQ(town.minX, -50);
    EXPECT_FLOAT_EQ(town.maxX, 50);
    EXPECT_FLOAT_EQ(town.minZ, -50);
    EXPECT_FLOAT_EQ(town.maxZ, 50);
}

TEST_F(WalledTown, ReportsWhatARouteDesignerMustMend) {
    const struct {
        const char* name;
        const char* route;
        const char* problems;
    } cases[] = {
        {"a route on the near side", "start,0,30,0,\ngate,-10,20,10,20,\ngate,-10,40,10,40,\n",
         ""},
        {"a gate of no length", "start,0,30,0,\ngate,5,20,5,20,\n",
         "maps/routes/r.route:2: gate 1 has no length: nothing can cross it\n"},
        {"a start in the wall", "start,0,0.5,0,\ngate,-10,20,10,20,\n",
         "maps/routes/r.route:1: the start puts the car inside a solid block\n"},
        {"a start off the ground", "start,0,80,0,\ngate,-10,20,10,20,\n",
         "maps/routes/r.route:1: the start is outside the town\n"},
        {"a gate off the ground", "start,0,30,0,\ngate,-10,20,60,20,\n",
         "maps/routes/r.route:2: gate 1 reaches outside the town (-50..50 by -50..50)\n"},
        {"a gate behind the wall", "start,0,30,0,\ngate,-10,20,10,20,\ngate,-10,-20,10,-20,\n",
         "maps/routes/r.route:3: gate 2 cannot be reached from the start\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(check(c.route), c.problems) << c.name;
}

}  // namespace
