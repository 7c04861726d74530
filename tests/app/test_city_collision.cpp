#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/scripted_run.h"
#include "tests/app/test_support.h"

namespace {

// Where the car and the walker were after each frame of a scripted run.
struct Track {
    std::vector<Vector3> car, walker;
    std::vector<float> carSpeed;
};

Track drive(const char* script, int frames) {
    std::string error;
    ScriptedRunOptions options;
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

}  // namespace
