#include "app/pad_rumble.h"

#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/scripted_run.h"
#include "tests/app/test_support.h"

namespace {

struct Felt {
    int count = 0;
    float last = 0;
};

// Runs the script with the rumble following the game; what reached the
// script's pad.
Felt rumbleOf(const std::string& script, int frames) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    PadRumble rumble;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = frames;
    options.script = *InputScript::parse(script, error);
    EXPECT_EQ(error, "");
    options.observers = {&rumble};
    ScriptedPlatform* platform = nullptr;
    options.afterStartUp = [&](ScriptedPlatform& p) { platform = &p; };
    Felt felt;
    options.afterFrame = [&](int, float) {
        felt = {platform->rumbleCount(), platform->lastRumble()};
    };
    runScripted(options);
    return felt;
}

// From the start, a long right turn runs the car into the apartment block
// beside the start street, where it stays pinned.
constexpr const char* kIntoTheBlock = "0-239 Up\n0-60 Right\n";

TEST(PadRumble, AWallHitShakesThePadWithTheSpeedItCost) {
    const Felt felt = rumbleOf(std::string(kIntoTheBlock) + "0-239 Pad\n", 240);
    // One hit; leaning on the wall afterwards costs too little to shake.
    ASSERT_GE(felt.count, 1);
    EXPECT_LE(felt.count, 3);
    EXPECT_GT(felt.last, 0.1f);
    EXPECT_LT(felt.last, 0.6f);
}

TEST(PadRumble, NothingIsSentWithoutAPadOrWithoutAHit) {
    EXPECT_EQ(rumbleOf(kIntoTheBlock, 240).count, 0);    // no pad plugged in
    EXPECT_EQ(rumbleOf("0-99 Up Pad\n", 100).count, 0);  // open road
}

}  // namespace
