/*
 * Runs the whole game on scripted input and checks what keys and mouse did to its globals. play()
 * parses a script whose lines name a frame or a range of frames and the inputs for it, runs the
 * game without graphics at 0.1 s a frame, and copies the state after each frame. The tests then
 * compare those copies, so an index into the frames is the frame number in the script. Per-frame
 * steps such as 0.1 of throttle follow from that fixed frame time or from one key read per frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/app/test_support.h"

namespace {

// What the game's globals looked like after each frame.
struct FrameState {
    // These are copies, since the globals go on changing with the next frame.
    bool driving;
    int mode;
    float throttle;
    float handbrake;
    Vector3 walker;
    Vector3 walkerRotation;
};

// The frames hold the game's state; the result tells how the run went, including the message boxes
// it showed.
struct Played {
    std::vector<FrameState> frames;
    ScriptedRunResult result;
};

Played play(const std::string& scriptText, int frames,
            std::function<void(int, ScriptedPlatform&)> afterFrame = nullptr,
            std::set<std::string> failing = {}) {
    // The game loads its data by relative paths, so the data directory is current for the length
    // of the run.
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    auto script = InputScript::parse(scriptText, error);
    EXPECT_TRUE(script) << error;
    Played run;
    // Filled in by the start-up callback, before the first frame, because the platform is made
    // inside the run.
    ScriptedPlatform* platform = nullptr;
    ScriptedRunOptions options;
    // A script that doesn't parse has already failed the check above; the run goes on with no
    // input instead of reading an empty optional.
    options.script = script ? *script : InputScript{};
    options.frames = frames;
    options.frameTime = 0.1f;
    options.graphics = GraphicsKind::Null;
    options.failingInputSteps = std::move(failing);
    options.afterStartUp = [&](ScriptedPlatform& p) { platform = &p; };
    options.afterFrame = [&](int frame, float) {
        run.frames.push_back({g_input->isDrivingCar(), g_camera.getMode(), g_car.getThrottle(),
                              g_car.getHandbrake(), g_walker.getPosition(),
                              g_walker.getRotation()});
        // Called after the state is stored, so an event sent from here shows in the next frame at
        // the earliest.
        if (afterFrame) afterFrame(frame, *platform);
    };
    run.result = runScripted(options);
    return run;
}

TEST(KeyMapping, HoldingPFlipsTheModeInEveryFrame) {
    // The key acts in each frame that sees it down: two frames get out and back in, three end on
    // foot.
    EXPECT_TRUE(play("0-1 P", 2).frames.back().driving);
    EXPECT_FALSE(play("0-2 P", 3).frames.back().driving);
}

TEST(KeyMapping, VCyclesThroughModesZeroToSevenAndBack) {
    // The first frame already steps from 0 to 1. The eighth wraps from 7 to 0, so V doesn't reach
    // mode 8, the first-person view.
    const Played run = play("0-9 V", 10);
    std::vector<int> modes;
    for (const auto& f : run.frames) modes.push_back(f.mode);
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1, 2}));
}

TEST(KeyMapping, FunctionKeysChooseModesAndTheLaterRowWins) {
    struct Case {
        const char* script;
        int frames;
        int mode;
    };
    // Each script ends on the frame whose mode is checked. With two keys down in one frame both
    // take effect in turn, so F8 after F1 leaves mode 7.
    const Case cases[] = {
        {"0 F1 F8", 1, 7},
        {"0 F3 V", 1, 3},  // F3 sets 2, then V steps it to 3
        {"0 F6", 1, 5},
        // On foot F2 gives first person; back in the car V wraps 8 to 0.
        {"0 P\n1 F2\n2 P\n3 V", 4, 0},
        {"0 P\n1 F2", 2, 8},
        // On foot the other function keys do nothing.
        {"0 F4\n1 P\n2 F6 F8 V", 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play(c.script, c.frames).frames.back().mode, c.mode) << c.script;
    }
}

TEST(KeyMapping, ArrowsOnFootWalkAndTheLaterRowOfAPairWins) {
    // Frame 0 leaves the car; frame times are 0.1 s; at yaw 0 forward is -z
    // and left is +x.
    const Played run = play("0 P\n1 Up Down\n2 Left Right\n3 Up Left", 4);
    const Vector3 a = run.frames[0].walker, b = run.frames[1].walker, c = run.frames[2].walker,
                  d = run.frames[3].walker;
    EXPECT_FLOAT_EQ(b.z - a.z, 3.0f);  // backward at 30
    EXPECT_FLOAT_EQ(b.x - a.x, 0.0f);
    EXPECT_FLOAT_EQ(c.x - b.x, -1.5f);  // right at 15
    EXPECT_FLOAT_EQ(d.z - c.z, -3.0f);
    EXPECT_FLOAT_EQ(d.x - c.x, 1.5f);
    EXPECT_FLOAT_EQ(d.y, 10.0f);
}

TEST(KeyMapping, CommandsGoOnlyToTheObjectThePlayerControls) {
    // Driving: the walker stands still while the arrows drive.
    Played run = play("0-3 Up Left", 4);
    EXPECT_EQ(run.frames.back().walker, Vector3(0, 10, 0));
    // Four frames with Up held add 0.1 each.
    EXPECT_FLOAT_EQ(run.frames.back().throttle, 0.4f);
    // On foot: the car gets nothing, its throttle stays shut.
    run = play("0 P\n1-4 Up RControl", 5);
    EXPECT_FLOAT_EQ(run.frames.back().throttle, 0.0f);
    EXPECT_FLOAT_EQ(run.frames.back().handbrake, 0.0f);
}

TEST(KeyMapping, HandbrakeActsWhileRightCtrlIsHeldAndLetsGoAfter) {
    const Played run = play("0-2 RControl", 4);
    // Three held frames build up 0.1 each. The first frame without the key drops the brake to 0 at
    // once, not step by step.
    EXPECT_FLOAT_EQ(run.frames[2].handbrake, 0.3f);
    EXPECT_FLOAT_EQ(run.frames[3].handbrake, 0.0f);
}

TEST(MouseLook, FiveHundredCountsTurnOneRadianWhateverTheSplit) {
    // Counts are divided by 500, and the sum must be the same for one large event and for five
    // small ones.
    const float one = play("0 mx=500", 1).frames.back().walkerRotation.y;
    const float five =
        play("0 mx=100 mx=100 mx=100 mx=100 mx=100", 1).frames.back().walkerRotation.y;
    EXPECT_NEAR(one, 1.0f, 1e-6f);
    EXPECT_NEAR(five, 1.0f, 1e-6f);
    // A frame without events changes nothing.
    EXPECT_EQ(play("", 2).frames.back().walkerRotation, Vector3(0, 0, 0));
}

TEST(MouseLook, PitchClampsAtAQuarterTurnAndComesBackAtOnce) {
    // 1000 counts would be 2 radians, so the pitch stops at a quarter turn. The surplus is thrown
    // away: the next 100 counts back take off the full 0.2.
    const Played run = play("0 my=1000\n1 my=-100", 2);
    EXPECT_FLOAT_EQ(run.frames[0].walkerRotation.x, 1.57079637f);
    EXPECT_NEAR(run.frames[1].walkerRotation.x, 1.57079637f - 0.2f, 1e-6f);
}

TEST(MouseLook, AFrameKeepsTheFirstSixteenEventsOnly) {
    std::string line = "0";
    for (int i = 0; i < 20; ++i) line += " mx=10";
    const Played run = play(line, 2);
    // 16 events of 10 counts make 160 / 500 = 0.32. The second frame shows the same angle, so the
    // other four events are lost, not delivered late.
    EXPECT_NEAR(run.frames[0].walkerRotation.y, 16 * 10 / 500.0f, 1e-6f);
    EXPECT_NEAR(run.frames[1].walkerRotation.y, 16 * 10 / 500.0f, 1e-6f);
}

TEST(MouseLook, TheMouseIsHeldAgainWhenTheWindowGetsTheFocusBack) {
    // The focus goes after frame 0 has been read and returns after frame 2, so frames 1 and 2 are
    // the ones without mouse look.
    const Played run = play("0-4 mx=50", 5, [](int frame, ScriptedPlatform& p) {
        if (frame == 0) p.sendEvent({EventKind::FocusLost, 0});
        if (frame == 2) p.sendEvent({EventKind::FocusGained, 0});
    });
    std::vector<float> yaw;
    for (const auto& f : run.frames) yaw.push_back(f.walkerRotation.y);
    EXPECT_NEAR(yaw[0], 0.1f, 1e-6f);
    EXPECT_NEAR(yaw[1], 0.1f, 1e-6f);  // no focus: no mouse look
    EXPECT_NEAR(yaw[2], 0.1f, 1e-6f);
    EXPECT_NEAR(yaw[3], 0.2f, 1e-6f);  // held again
    EXPECT_NEAR(yaw[4], 0.3f, 1e-6f);
}

TEST(InputSetUp, EachFailedStepShowsItsOwnMessage) {
    struct Case {
        const char* step;
        std::vector<std::string> texts;
    };
    // The texts are compared whole, down to their spelling and double spaces. Each list has one
    // entry: a failed step must not set off further messages from the steps after it.
    const Case cases[] = {
        {"input", {"Impossible de créer objet DirectInput"}},
        {"keyboard", {"Impossible d'obtenir le device clavier"}},
        {"keyboard.format", {"Impossible de définir le format de donnée"}},
        {"keyboard.coop", {"Impossible de spécifié le niveau de coopération"}},
        {"keyboard.acquire", {"Impossible d'acquirir le clavier"}},
        {"mouse", {"Impossible d'obtenir le device de la souris"}},
        {"mouse.format", {"Impossible de définir le format de donnée de la souris"}},
        {"mouse.coop", {"Impossible  de définir le niveau de coopération de la souris"}},
        {"mouse.event", {"Impossible  de notifier l'événement "}},
        {"mouse.buffer", {"Impossible  de notifier les propriétés de la souris "}},
        {"mouse.acquire", {"Impossible  d'acquirir la souris "}},
    };
    for (const Case& c : cases) {
        const Played run = play("0-1 Up", 2, nullptr, {c.step});
        std::vector<std::string> texts;
        for (const auto& b : run.result.boxes) {
            // Boxes with another caption don't belong to the input set-up and are passed over.
            if (b.caption != "Erreur critique") continue;
            EXPECT_TRUE(b.owned);
            texts.push_back(b.text);
        }
        EXPECT_EQ(texts, c.texts) << c.step;
        // A failure in the input set-up doesn't end the game: both frames still run.
        EXPECT_EQ(run.result.framesRun, 2) << c.step;
    }
}

}  // namespace
