#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/scripted_run.h"
#include "collision/contact_tests.h"
#include "tests/app/test_support.h"

namespace {

// Where the car and the walker were after each frame of a scripted run.
struct Track {
    std::vector<Vector3> car, walker;
    std::vector<float> carSpeed;
};

// Where the car and the walker stand, and which way they face, before the
// first frame; the start-up places when not given.
struct Places {
    bool moveCar = false, moveWalker = false;
    Vector3 car, walker;
    float carYaw = 0, walkerYaw = 0;
};

Track drive(const char* script, int frames, const Places& places = {}) {
    std::string error;
    ScriptedRunOptions options;
    options.afterStartUp = [&places](ScriptedPlatform&) {
        if (places.moveCar) {
            g_car.setPosition(places.car);
            g_car.setYaw(places.carYaw);
        }
        if (places.moveWalker) {
            g_walker.setPosition(places.walker);
            g_walker.setYaw(places.walkerYaw);
        }
    };
    options.graphics = GraphicsKind::Null;
    options.frames = frames;
    options.script = *InputScript::parse(script, error);
    Track t;
    options.afterFrame = [&](int, float) {
        t.car.push_back(g_car.getPosition());
        t.walker.push_back(g_walker.getPosition());
        t.carSpeed.push_back(g_car.getSpeed());
    };
    runScripted(options);
    return t;
}

// From the start, a right turn points the car down the cross street at the
// apartment block on its left (its wall at x = -17); the walker goes 13 units
// up the street, turns a quarter to face the same block and walks at it.
constexpr const char* kCarIntoBlock = "0-110 Up\n40-100 Right\n";
constexpr const char* kWalkerIntoBlock = "0 P\n1-26 Up\n27 mx=785\n28-150 Up\n";

float minX(const std::vector<Vector3>& path) {
    return std::min_element(path.begin(), path.end(), [](auto a, auto b) { return a.x < b.x; })->x;
}

TEST(CityCollision, TheCarStopsAtTheBlocksWallAndBouncesBack) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    const Track t = drive(kCarIntoBlock, 240);
    // Its front (5.7 ahead of the centre) never gets more than a frame's
    // travel past the wall.
    EXPECT_GT(minX(t.car) - 5.7f, -17.5f);
    // The hit: over 10 units/s one frame, a tenth of it reversed the next,
    // then pushed back out.
    bool hit = false;
    for (std::size_t k = 1; k < t.carSpeed.size(); ++k)
        hit = hit || (t.carSpeed[k - 1] > 10 && t.carSpeed[k] < 2);
    EXPECT_TRUE(hit);
    EXPECT_GT(t.car.back().x, minX(t.car));
    EXPECT_LT(t.carSpeed.back(), 0.5f);
}

TEST(CityCollision, TheWalkerStopsAtTheBlocksWall) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    const Track t = drive(kWalkerIntoBlock, 150);
    // The walker's front is 1.75 ahead; it steps 0.5 a frame and is pushed
    // back before the next step.
    EXPECT_GT(minX(t.walker) - 1.75f, -17.6f);
    EXPECT_NEAR(t.walker.back().x, t.walker[100].x, 1e-3f);  // held there
}

TEST(CityCollision, WithoutTheTownBothGoOnThrough) {
    const DataFolderWithout folder({"maps/city.map"});
    ScopedWorkingDirectory cwd(folder.path());
    EXPECT_LT(minX(drive(kCarIntoBlock, 240).car), -25.0f);
    EXPECT_LT(minX(drive(kWalkerIntoBlock, 150).walker), -30.0f);
}

constexpr float kFaceMinusX = 1.5707964f, kFacePlusX = -1.5707964f;

// The extent of a placed entry's footprint along x (axis 0) or z (axis 2).
std::pair<float, float> extentOf(int entry, int axis) {
    CollisionBody b = g_cityMap.getPlacedEntry(entry);
    updateCorners(b);
    float lo = 1e30f, hi = -1e30f;
    for (const Vector3& c : b.corners) {
        const float v = axis == 0 ? c.x : c.z;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

// In the town as shipped every building is solid, not only the five fixed
// ones: the car, driven straight at one across the street in front of it
// (in a lane clear of lamps and trees), comes up to its wall and stops there.
TEST(TownCollision, TheCarStopsAtTheWallOfEachBuilding) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    const struct {
        int entry;
        const char* what;
        Vector3 start;
        float yaw;
        int axis;  // 0: driving along x, 2: along z
    } cases[] = {
        {5, "office ahead on the right", {0, 2, -88}, kFacePlusX, 0},
        {8, "brick block ahead on the left", {0, 2, -60}, kFaceMinusX, 0},
        {12, "flats behind on the right", {0, 2, 72}, kFacePlusX, 0},
        {20, "brick block on the outer street", {80, 2, 62}, kFacePlusX, 0},
        {30, "flats at the far end", {30, 2, -120}, 0, 2},
        {97, "one of the five fixed ones", {0, 2, -10}, kFacePlusX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float wall = 0;
        float deepest = -1e30f;  // how far the front got past the wall
        Vector3 last;
        std::string error;
        ScriptedRunOptions options;
        options.graphics = GraphicsKind::Null;
        options.frames = 200;
        options.script = *InputScript::parse("0-199 Up\n", error);
        options.afterStartUp = [&](ScriptedPlatform&) {
            g_car.setPosition(c.start);
            g_car.setYaw(c.yaw);
            const auto [lo, hi] = extentOf(c.entry, c.axis);
            // The heading runs towards +x, -x or -z here.
            wall = c.axis == 0 ? (c.yaw == kFacePlusX ? lo : -hi) : -hi;
        };
        options.afterFrame = [&](int, float) {
            const Vector3 p = g_car.getPosition();
            const float along = c.axis == 0 ? (c.yaw == kFacePlusX ? p.x : -p.x) : -p.z;
            deepest = std::max(deepest, along + 5.7f - wall);
            last = p;
        };
        runScripted(options);
        // It got there, never more than a frame's travel into the wall, and
        // ends outside it.
        EXPECT_GT(deepest, -1.0f);
        EXPECT_LT(deepest, 1.0f);
        const float lastAlong = c.axis == 0 ? (c.yaw == kFacePlusX ? last.x : -last.x) : -last.z;
        EXPECT_LT(lastAlong + 5.7f, wall + 0.5f);
    }
}

// The wall round the town (its inner face 235 from the middle, its piers'
// 234.6) keeps in a car driven flat out from the start for a minute, every
// way it can face there, at either usual frame time. Down the main street,
// both ways, nothing else is in the way: the wall itself stops it.
TEST(TownCollision, AMinuteFlatOutFromTheStartEndsInsideTheTownWall) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    const struct {
        const char* what;
        float yaw;
        bool downTheStreet;
    } ways[] = {
        {"ahead", 0, true},
        {"back", 3.1415927f, true},
        {"right", kFacePlusX, false},
        {"left", kFaceMinusX, false},
    };
    for (const float frameTime : {1.0f / 60, 0.0213f}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.what) + " at " + std::to_string(frameTime));
            const int frames = static_cast<int>(60 / frameTime);
            std::string error;
            ScriptedRunOptions options;
            options.graphics = GraphicsKind::Null;
            options.frames = frames;
            options.frameTime = frameTime;
            options.script = *InputScript::parse("0-" + std::to_string(frames) + " Up\n", error);
            options.afterStartUp = [&](ScriptedPlatform&) { g_car.setYaw(way.yaw); };
            float furthest = 0;
            options.afterFrame = [&](int, float) {
                const Vector3 p = g_car.getPosition();
                furthest = std::max({furthest, std::fabs(p.x), std::fabs(p.z)});
            };
            runScripted(options);
            // The car's front is 5.7 ahead of its middle.
            EXPECT_LT(furthest + 5.7f, 235.5f);
            if (way.downTheStreet) {
                EXPECT_GT(furthest + 5.7f, 230.0f);
            }
        }
    }
}

TEST(TownCollision, TheWalkerStopsAtAWallThatUsedToLetItThrough) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    // Towards the flats behind the start on the right (entry 12, its wall
    // at x = 15), from the pavement in front of them.
    Places places;
    places.moveWalker = true;
    places.walker = Vector3(6, 10, 72);
    places.walkerYaw = kFacePlusX;
    const Track t = drive("0 P\n1-150 Up\n", 150, places);
    float furthest = -1e30f;
    for (const Vector3& p : t.walker) furthest = std::max(furthest, p.x);
    EXPECT_GT(furthest + 1.75f, 14.5f);
    EXPECT_LT(furthest + 1.75f, 15.6f);
    EXPECT_NEAR(t.walker.back().x, t.walker[100].x, 1e-3f);  // held there
}

TEST(TownCollision, TheCarAndTheWalkerStartClearOfEverySolidEntry) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 60;
    options.script = *InputScript::parse("", error);
    int solids = 0;
    bool carClear = false, walkerClear = false;
    Vector3 carStart, walkerStart;
    options.afterStartUp = [&](ScriptedPlatform&) {
        solids = g_cityMap.getSolidCount();
        carClear = g_cityMap.footprintClearOfSolids(g_car);
        walkerClear = g_cityMap.footprintClearOfSolids(g_walker);
        carStart = g_car.getPosition();
        walkerStart = g_walker.getPosition();
    };
    Vector3 carEnd, walkerEnd;
    options.afterFrame = [&](int, float) {
        carEnd = g_car.getPosition();
        walkerEnd = g_walker.getPosition();
    };
    runScripted(options);
    EXPECT_GT(solids, 100);
    EXPECT_TRUE(carClear);
    EXPECT_TRUE(walkerClear);
    // Left alone, nothing pushes either of them.
    EXPECT_EQ(carEnd.x, carStart.x);
    EXPECT_EQ(carEnd.z, carStart.z);
    EXPECT_TRUE(walkerEnd == walkerStart);
}

}  // namespace
