/*
 * Plays scripted key presses through the game with null graphics and checks where the car and the
 * walker end up. Each test reads the global game objects in afterFrame and stores what it needs,
 * then makes its main checks once runScripted returns. Frame numbers in a script and indexes into
 * a recorded track count alike from 0, so a key pressed at frame 240 shows its effect in entry
 * 240.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/scripted_run.h"
#include "tests/app/test_support.h"

namespace {

// Only drive() asks the map for `clear`; the tests that fill this by hand pass true, so the field
// tells nothing there.
struct CarFrame {
    Vector3 position;
    float yaw = 0;
    float speed = 0;
    bool clear = true;  // its footprint off every solid one
};

// Returns one entry per frame: 501 frames give t[0] to t[500], so a test reading t[500] must ask
// for 501.
std::vector<CarFrame> drive(const std::string& script, int frames) {
    std::string error;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = frames;
    options.script = *InputScript::parse(script, error);
    EXPECT_EQ(error, "");
    std::vector<CarFrame> track;
    options.afterFrame = [&](int, float) {
        track.push_back({g_car.getPosition(), g_car.getYaw(), g_car.getSpeed(),
                         g_cityMap.footprintClearOfSolids(g_car)});
    };
    runScripted(options);
    return track;
}

// Height is left out, so only movement in x and z counts.
float groundDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// From the start a long right turn runs the car head-on into the apartment
// block beside the start street, where it stays pinned (no reverse).
constexpr const char* kIntoTheBlock = "0-239 Up\n0-60 Right\n";

TEST(Rescue, APinnedCarIsPutBackOnItsPathAndDrivesAway) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    const std::string script =
        std::string(kIntoTheBlock) + "240 Backspace\n241-500 Up\n241-270 Left\n";
    const std::vector<CarFrame> t = drive(script, 501);
    const CarFrame pinned = t[239];
    ASSERT_LT(pinned.speed, 0.5f);
    // Low speed alone could be a car just slowing down; moving under 0.2 across 39 frames shows
    // that it is stuck.
    ASSERT_NEAR(groundDistance(t[200].position, pinned.position), 0, 0.2f) << "not pinned";

    const CarFrame rescued = t[240];
    // 15 is RescueTrail::kMinimumDistance written out; the two have to change together.
    EXPECT_GE(groundDistance(rescued.position, pinned.position), 15);
    EXPECT_EQ(rescued.position.y, pinned.position.y);
    EXPECT_TRUE(rescued.clear);
    // It is back on its own way there, not turned toward the wall.
    EXPECT_LT(std::fabs(rescued.yaw), std::fabs(pinned.yaw));
    for (int k = 240; k <= 500; ++k) {
        ASSERT_TRUE(t[k].clear) << "frame " << k;
    }
    EXPECT_GT(t[500].speed, 10);
    EXPECT_GT(groundDistance(t[500].position, pinned.position), 25);
}

TEST(Rescue, HoldingTheKeyRescuesOnce) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    const std::vector<CarFrame> t = drive(std::string(kIntoTheBlock) + "240-260 Backspace\n", 261);
    // A rescue repeated while the key is down would look for a place another 15 units back, so it
    // would show here as a jump.
    for (int k = 241; k <= 260; ++k) {
        EXPECT_EQ(t[k].position.x, t[240].position.x) << "frame " << k;
        EXPECT_EQ(t[k].position.z, t[240].position.z) << "frame " << k;
    }
}

TEST(Rescue, NothingFarEnoughBackGoesToTheStartAndLeavesTheWalker) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    Vector3 walkerBefore, walkerAfter;
    std::string error;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 60;
    options.script = *InputScript::parse("0-49 Up\n50 Backspace\n", error);
    CarFrame atRescue;
    // Frames 49 and 50 lie on either side of the rescue, so a walker moved by it would differ
    // between them.
    options.afterFrame = [&](int frame, float) {
        if (frame == 49) walkerBefore = g_walker.getPosition();
        if (frame == 50) {
            walkerAfter = g_walker.getPosition();
            atRescue = {g_car.getPosition(), g_car.getYaw(), g_car.getSpeed(), true};
        }
    };
    runScripted(options);
    EXPECT_EQ(atRescue.position.x, 0);
    EXPECT_EQ(atRescue.position.z, 2);
    EXPECT_EQ(atRescue.yaw, 0);
    EXPECT_EQ(atRescue.speed, 0);
    EXPECT_EQ(walkerAfter.x, walkerBefore.x);
    EXPECT_EQ(walkerAfter.z, walkerBefore.z);
}

TEST(BackToStart, HomePutsTheCarAtItsStartStoppedWhereverItIsAndLeavesTheWalker) {
    // The walker walks off and the player drives far down the street; then
    // Home, and later the rescue, which finds nothing on the new path.
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 440;
    options.script = *InputScript::parse(
        "0 P\n1-40 Up\n41 P\n42-399 Up\n400 Home\n420 Backspace\n", error);
    ASSERT_EQ(error, "");
    std::vector<CarFrame> track;
    std::vector<Vector3> walker;
    options.afterFrame = [&](int, float) {
        track.push_back({g_car.getPosition(), g_car.getYaw(), g_car.getSpeed(), true});
        walker.push_back(g_walker.getPosition());
    };
    runScripted(options);
    ASSERT_EQ(track.size(), 440u);
    // Unless the car is far off and fast by now, ending at the start with speed 0 would prove
    // nothing.
    ASSERT_GT(groundDistance(track[399].position, Vector3(0, 0, 2)), 50);
    ASSERT_GT(track[399].speed, 15);
    // Frame 420 also shows that Home forgot the old path: places kept on the long drive lie more
    // than 15 units from the start, and the rescue could have picked one.
    for (const int frame : {400, 420}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(track[frame].position.x, 0);
        EXPECT_EQ(track[frame].position.z, 2);
        EXPECT_EQ(track[frame].yaw, 0);
        EXPECT_EQ(track[frame].speed, 0);
    }
    // walker[41] is taken as P hands control back to the car, so the later Up keys must not move
    // the walker from there.
    EXPECT_GT(groundDistance(walker[41], Vector3(0, 0, 0)), 10);
    EXPECT_EQ(walker[439].x, walker[41].x);
    EXPECT_EQ(walker[439].z, walker[41].z);
}

}  // namespace
