/*
 * Runs the whole game loop under a scripted platform and checks what comes out: exit code, frames
 * run, message boxes, frame times and release order. Each test fills in ScriptedRunOptions, may
 * hook afterFrame to sample state while the game is still up, and reads the rest from the result
 * runScripted returns. Most use null graphics, because only the first test looks at pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/app/test_support.h"

namespace {

// A script that fails to parse marks the test as failed but still yields an empty script, so the
// optional is never dereferenced without a value.
InputScript parseScript(const std::string& text) {
    std::string error;
    auto script = InputScript::parse(text, error);
    EXPECT_TRUE(script) << error;
    return script ? *script : InputScript{};
}

// Text and caption must both match exactly, so a changed wording counts as zero rather than as a
// near match.
int countBoxes(const ScriptedRunResult& r, const std::string& text, const std::string& caption) {
    int n = 0;
    for (const auto& b : r.boxes) n += (b.text == text && b.caption == caption) ? 1 : 0;
    return n;
}

TEST(GameLoop, FirstFrameWithNothingToDrawIsAllGrey) {
    TempFolder empty;
    // The game opens its files by relative path, so an empty working directory makes every load
    // fail.
    ScopedWorkingDirectory cwd(empty.path());
    Frame frame;
    ScriptedRunOptions options;
    options.frames = 1;
    options.afterFrame = [&](int, float) { frame = grabFrame("first-frame-empty"); };
    const ScriptedRunResult r = runScripted(options);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    // ASSERT stops at the first wrong byte; EXPECT could report up to 1,440,000 of them for an
    // 800x600 picture.
    for (std::size_t i = 0; i < frame.rgb.size(); ++i) ASSERT_EQ(frame.rgb[i], 200) << i;
    // Car, walker, sky and both map files are missing: one box each, and the
    // game goes on.
    EXPECT_EQ(countBoxes(r, "Impossible de trouver l'Objet", "Erreur"), 3);
    EXPECT_EQ(countBoxes(r, "Impossible d'ouvrir le fichier maps/city.ldo", "Erreur"), 1);
    EXPECT_EQ(countBoxes(r, "Impossible d'ouvrir le fichier maps/city.map", "Erreur"), 1);
    EXPECT_EQ(r.boxes.size(), 5u);
    for (const auto& b : r.boxes) EXPECT_FALSE(b.owned);
}

TEST(GameLoop, ScriptedFrameTimesReachTheFrameRoutineUnchanged) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 5;
    options.frameTime = 1.0f / 60.0f;
    // Frame 2 has no entry and falls back to options.frameTime. Frame 4 is named twice, by 3-4 and
    // by 4, and the later line wins with 0.001.
    options.script = parseScript("0 dt=0\n1 dt=0.25\n3-4 dt=0.1\n4 dt=0.001\n");
    std::vector<float> seen;
    options.afterFrame = [&](int, float dt) { seen.push_back(dt); };
    const ScriptedRunResult r = runScripted(options);
    EXPECT_EQ(r.exitCode, 0);
    const std::vector<float> expected = {0.0f, 0.25f, 1.0f / 60.0f, 0.1f, 0.001f};
    EXPECT_EQ(seen, expected);
}

TEST(GameLoop, WithoutACounterFramesAreTimedInWholeMilliseconds) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.performanceCounter = false;
    options.frames = 5;
    // Frames of 2^-11 s (about 0.49 ms): the millisecond clock reads 0, 0, 1,
    // 1, 2 at their ends.
    options.frameTime = 0.00048828125f;
    std::vector<float> seen;
    options.afterFrame = [&](int, float dt) { seen.push_back(dt); };
    runScripted(options);
    // Each time is the difference between successive clock readings, starting from 0: readings 0,
    // 0, 1, 1, 2 give steps of 0, 0, 1, 0, 1 ms.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.0f, 0.001f, 0.0f, 0.001f}));
}

TEST(GameLoop, CloseEndsTheLoopAndReleasesTheDeviceFirst) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingGraphicsLog log;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 3;
    options.makeGraphics = [&] { return makeRecordingGraphics(log); };
    const ScriptedRunResult r = runScripted(options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.framesRun, 3);
    // The log keeps the order of release, so this also fails if the graphics object goes before
    // the device.
    EXPECT_EQ(log.releases, (std::vector<std::string>{"device", "graphics"}));
}

TEST(GameLoop, GraphicsFailureIsReportedOnceAndTheRunGoesOn) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingGraphicsLog log;
    log.failCreate = true;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 4;
    options.makeGraphics = [&] { return makeRecordingGraphics(log); };
    const ScriptedRunResult r = runScripted(options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.framesRun, 4);
    // One box after four frames also shows that the failure is not announced again on each frame.
    ASSERT_EQ(r.boxes.size(), 1u);  // nothing else is loaded without a device
    EXPECT_EQ(r.boxes[0].text, "Impossible d'initialiser Direct3D");
    EXPECT_EQ(r.boxes[0].caption, "Erreur critique");
    EXPECT_TRUE(r.boxes[0].owned);
}

TEST(GameLoop, WithoutAWindowTheGameEndsAfterTheMessageWithAFailureStatus) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 3;
    options.failWindow = true;
    const ScriptedRunResult r = runScripted(options);
    EXPECT_NE(r.exitCode, 0);
    // Unlike a failed device, a failed window stops the run before its first frame, though three
    // were asked for.
    EXPECT_EQ(r.framesRun, 0);
    EXPECT_EQ(countBoxes(r, "Impossible d'initialiser Direct3D", "Erreur critique"), 1);
}

TEST(GameLoop, EscapeEndsTheGameAfterItsFrameCompletes) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 10;
    options.script = parseScript("2 Escape Up\n");
    // Starts at a value the final check rejects, so the test fails if afterFrame is not called for
    // frame 2.
    float throttleAfterEscapeFrame = -1;
    options.afterFrame = [&](int frame, float) {
        if (frame == 2) throttleAfterEscapeFrame = g_car.getThrottle();
    };
    const ScriptedRunResult r = runScripted(options);
    EXPECT_EQ(r.exitCode, 0);
    // Frames count from 0, so ending after frame 2 makes three.
    EXPECT_EQ(r.framesRun, 3);
    // The Escape frame still ran the car: the up arrow of that frame counted.
    EXPECT_FLOAT_EQ(throttleAfterEscapeFrame, 0.1f);
}

}  // namespace
