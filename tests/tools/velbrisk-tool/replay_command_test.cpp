#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/globals.h"
#include "app/telemetry.h"
#include "platform/key_codes.h"
#include "tests/app/test_support.h"
#include "tools/velbrisk-tool/replay_command.h"

namespace fs = std::filesystem;

namespace {

TEST(ReplayScript, EachTokenKindAndOverlappingRanges) {
    std::string error;
    const auto script = InputScript::parse(
        "# comment line\n"
        "\n"
        "0-3 Up mx=5 my=-7   # trailing comment\n"
        "2-4 Left dt=0.05 mx=1\n"
        "3 dt=0.25 RControl F1 F8 V P Escape Down Right F2 F3 F4 F5 F6 F7\n",
        error);
    ASSERT_TRUE(script) << error;
    std::uint8_t keys[256];
    script->keyState(2, keys);
    EXPECT_EQ(keys[Key::Up], 0x80);
    EXPECT_EQ(keys[Key::Left], 0x80);
    EXPECT_EQ(keys[Key::Escape], 0);
    script->keyState(3, keys);
    for (std::uint8_t k : {Key::Up, Key::Left, Key::RControl, Key::F1, Key::F8, Key::V, Key::P,
                           Key::Escape, Key::Down, Key::Right, Key::F2, Key::F7})
        EXPECT_EQ(keys[k], 0x80) << int(k);
    script->keyState(5, keys);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(keys[k], 0);

    MouseEvent events[16];
    ASSERT_EQ(script->mouseEvents(2, events, 16), 3u);  // lines add up in file order
    EXPECT_EQ(events[0].input, MouseInput::MoveX);
    EXPECT_EQ(events[0].data, 5);
    EXPECT_EQ(events[1].input, MouseInput::MoveY);
    EXPECT_EQ(events[1].data, -7);
    EXPECT_EQ(events[2].data, 1);

    EXPECT_FLOAT_EQ(script->frameTime(0, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(script->frameTime(2, 0.5f), 0.05f);
    EXPECT_FLOAT_EQ(script->frameTime(3, 0.5f), 0.25f);  // the last dt in file order wins
}

TEST(ReplayScript, MalformedLinesAreRejectedWithTheirLineNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 Up\nx Up\n", "script:2: "},  {"5-3 Up\n", "script:1: "},
        {"0- Up\n", "script:1: "},       {"-1 Up\n", "script:1: "},
        {"0 up\n", "script:1: "},  // key names are case-sensitive
        {"0 Shift\n", "script:1: "},     {"0 mx=\n", "script:1: "},
        {"0 mx=1.5\n", "script:1: "},    {"0 my=99999999999\n", "script:1: "},
        {"\n\n0 dt=-1\n", "script:3: "}, {"0 dt=abc\n", "script:1: "},
        {"0 dt=inf\n", "script:1: "},    {"1.5 Up\n", "script:1: "},
        {"0 lx=1.5\n", "script:1: "},    {"0 rt=\n", "script:1: "},
        {"0 ly=nan\n", "script:1: "},    {"0 Padsouth\n", "script:1: "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    }
}

// Pad lines plug a pad in over their range: buttons add up, and for each
// axis the line furthest down that sets it wins.
TEST(ReplayScript, PadLinesPlugInAPadWithTheirButtonsAndAxes) {
    std::string error;
    const auto script = InputScript::parse(
        "0-9 Pad\n"
        "2-5 PadSouth lx=-0.5 rt=1\n"
        "4-6 PadRightShoulder lx=0.25 Backspace\n",
        error);
    ASSERT_TRUE(script) << error;
    PadState pad;
    EXPECT_TRUE(script->padState(0, pad));
    EXPECT_EQ(pad.buttons, 0u);
    EXPECT_TRUE(script->padState(4, pad));
    EXPECT_TRUE(pad.held(PadButton::South) && pad.held(PadButton::RightShoulder));
    EXPECT_EQ(pad.axis(PadAxis::LeftX), 0.25f);
    EXPECT_EQ(pad.axis(PadAxis::RightTrigger), 1.0f);
    std::uint8_t keys[256];
    script->keyState(4, keys);
    EXPECT_EQ(keys[Key::Backspace], 0x80);
    EXPECT_TRUE(script->padState(6, pad));
    EXPECT_EQ(pad.axis(PadAxis::RightTrigger), 0.0f);
    EXPECT_FALSE(script->padState(10, pad));  // unplugged: at rest
    EXPECT_EQ(pad.buttons, 0u);
    EXPECT_EQ(pad.axis(PadAxis::LeftX), 0.0f);
}

// The brake is the Space key or the pad's left trigger (`brake=`). `lt=`
// keeps what it meant in the layout scripts were written for: pushed at all,
// the throttle-down action, under Down; the line furthest down decides.
TEST(ReplayScript, BrakeSetsTheLeftTriggerAndLtStillHoldsDown) {
    std::string error;
    const auto script = InputScript::parse(
        "0-9 Pad lt=0.7\n"
        "3-4 lt=0\n"
        "5 brake=0.4 Space\n",
        error);
    ASSERT_TRUE(script) << error;
    const struct {
        int frame;
        bool down, space;
        float trigger;
    } cases[] = {{0, true, false, 0.0f}, {3, false, false, 0.0f}, {5, true, true, 0.4f}};
    for (const auto& c : cases) {
        std::uint8_t keys[256];
        script->keyState(c.frame, keys);
        PadState pad;
        EXPECT_TRUE(script->padState(c.frame, pad));
        EXPECT_EQ(keys[Key::Down] == 0x80, c.down) << "frame " << c.frame;
        EXPECT_EQ(keys[Key::Space] == 0x80, c.space) << "frame " << c.frame;
        EXPECT_EQ(pad.axis(PadAxis::LeftTrigger), c.trigger) << "frame " << c.frame;
    }
    EXPECT_FALSE(InputScript::parse("0 brake=2\n", error));
    EXPECT_FALSE(InputScript::parse("0 lt=x\n", error));
}

// What a frame gets, worked out the plain way from the lines that cover it:
// keys and events add up in file order, the last dt wins, 16 events at most.
struct FrameInput {
    std::vector<int> keys;
    std::vector<std::pair<int, int>> mouse;  // axis, count
    float dt = 0;
    bool operator==(const FrameInput&) const = default;
};

FrameInput expectedInput(const std::vector<ScriptLine>& lines, int frame, float fallback) {
    FrameInput in;
    bool held[256] = {};
    in.dt = fallback;
    for (const ScriptLine& l : lines) {
        if (frame < l.first || frame > l.last) continue;
        for (std::uint8_t k : l.keys) held[k] = true;
        for (const MouseEvent& m : l.mouse)
            if (in.mouse.size() < 16) in.mouse.emplace_back(int(m.input), m.data);
        if (l.frameTime) in.dt = *l.frameTime;
    }
    for (int k = 0; k < 256; ++k)
        if (held[k]) in.keys.push_back(k);
    return in;
}

FrameInput scriptedInput(const InputScript& script, int frame, float fallback) {
    FrameInput in;
    std::uint8_t keys[256];
    script.keyState(frame, keys);
    for (int k = 0; k < 256; ++k)
        if (keys[k] == 0x80) in.keys.push_back(k);
    MouseEvent events[64];
    const std::size_t n = script.mouseEvents(frame, events, 64);
    for (std::size_t i = 0; i < n; ++i) in.mouse.emplace_back(int(events[i].input), events[i].data);
    in.dt = script.frameTime(frame, fallback);
    return in;
}

// A frame is looked up, not worked out from every line (a recording has a
// line a frame); overlapping ranges, bursts of events past the buffer's 16
// and several dt= on one frame must still give what the lines add up to.
TEST(ReplayScript, EveryFrameGetsWhatItsLinesAddUpTo) {
    const char* names[] = {"Left", "Right", "Up", "Down", "RControl", "F1", "V", "P"};
    std::mt19937 random(19);
    for (int round = 0; round < 20; ++round) {
        std::string text;
        const int lines = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < lines; ++i) {
            const int first = static_cast<int>(random() % 60);
            const int last = first + static_cast<int>(random() % (i % 3 == 0 ? 30 : 3));
            text += std::to_string(first) + "-" + std::to_string(last);
            for (int t = static_cast<int>(random() % 6); t > 0; --t) {
                switch (random() % 4) {
                    case 0: text += std::string(" ") + names[random() % 8]; break;
                    case 1: text += " mx=" + std::to_string(int(random() % 21) - 10); break;
                    case 2: text += " my=" + std::to_string(int(random() % 21) - 10); break;
                    default: text += " dt=0.0" + std::to_string(1 + random() % 9); break;
                }
            }
            text += "\n";
        }
        std::string error;
        const auto script = InputScript::parse(text, error);
        ASSERT_TRUE(script) << error;
        for (int frame = 0; frame < 100; ++frame) {
            EXPECT_EQ(scriptedInput(*script, frame, 0.5f),
                      expectedInput(script->lines(), frame, 0.5f))
                << "frame " << frame << " of\n" << text;
        }
    }
    // No lines at all, and frames far past the last line.
    std::string error;
    const auto empty = InputScript::parse("# nothing\n", error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(scriptedInput(*empty, 0, 0.25f), (FrameInput{{}, {}, 0.25f}));
    const auto far = InputScript::parse("999999999 Up dt=0.5\n", error);
    ASSERT_TRUE(far);
    EXPECT_EQ(scriptedInput(*far, 999999999, 0.25f).keys, std::vector<int>{Key::Up});
    EXPECT_EQ(scriptedInput(*far, 999999998, 0.25f), (FrameInput{{}, {}, 0.25f}));
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* kDrive =
    "0-59 Up\n"
    "60-89 Up Left mx=20\n"
    "90-99 RControl Right\n"
    "100 P\n"
    "101-120 Up Left my=5 dt=0.03\n";

// Replay arguments for the drive above, telemetry into `csv` inside `tmp`.
ReplayArgs driveArgs(const TempFolder& tmp, const char* csv) {
    std::ofstream(tmp.path() / "drive.txt") << kDrive;
    ReplayArgs args;
    args.data = VELBRISK_DATA_DIR;
    args.script = (tmp.path() / "drive.txt").string();
    args.telemetry = (tmp.path() / csv).string();
    args.noRender = true;
    return args;
}

TEST(Replay, RenderedAndUnrenderedRunsWriteTheSameTelemetry) {
    TempFolder tmp;
    const fs::path cwd = fs::current_path();
    ReplayArgs args = driveArgs(tmp, "a.csv");
    EXPECT_EQ(runReplay(args), 0);
    EXPECT_EQ(fs::current_path(), cwd);
    args.telemetry = (tmp.path() / "b.csv").string();
    args.noRender = false;
    args.screenshots = (tmp.path() / "shots").string();
    args.every = 60;
    EXPECT_EQ(runReplay(args), 0);
    const std::string a = slurp(tmp.path() / "a.csv");
    EXPECT_EQ(a, slurp(tmp.path() / "b.csv"));
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 1 + 121);
    EXPECT_TRUE(fs::exists(tmp.path() / "shots" / "frame000060.png"));
    EXPECT_TRUE(fs::exists(tmp.path() / "shots" / "frame000120.png"));
}

// Parked cars the drive never comes near change nothing of it; one on its
// way is hit, and the rows of --vehicles show both cars, the player's first.
TEST(Replay, AFarParkedCarLeavesThePlayersTelemetryAsWithoutTheFile) {
    TempFolder tmp;
    const DataFolderWithout noCars({"maps/city.cars"});
    ReplayArgs args = driveArgs(tmp, "none.csv");
    args.data = noCars.path().string();
    ASSERT_EQ(runReplay(args), 0);

    const struct {
        const char* csv;
        const char* cars;
    } runs[] = {{"far.csv", "1\n-150,180,0.5,\n"}, {"near.csv", "1\n0,-13,0,\n"}};
    for (const auto& run : runs) {
        std::ofstream(noCars.path() / "maps" / "city.cars") << run.cars;
        args.telemetry = (tmp.path() / run.csv).string();
        args.vehicles = (tmp.path() / (std::string(run.csv) + ".vehicles")).string();
        ASSERT_EQ(runReplay(args), 0);
    }
    EXPECT_TRUE(slurp(tmp.path() / "none.csv") == slurp(tmp.path() / "far.csv"));
    EXPECT_FALSE(slurp(tmp.path() / "none.csv") == slurp(tmp.path() / "near.csv"));

    const std::string far = slurp(tmp.path() / "far.csv.vehicles");
    EXPECT_EQ(far.rfind("frame,vehicle,x,z,yaw,speed\n0,0,0,2,0,0\n0,1,-150,180,0.5,0\n", 0), 0u)
        << far.substr(0, 200);
    EXPECT_EQ(std::count(far.begin(), far.end(), '\n'), 1 + 2 * 121);
    EXPECT_NE(far.find("\n120,1,-150,180,0.5,0\n"), std::string::npos) << "asleep, unmoved";
    const std::string near = slurp(tmp.path() / "near.csv.vehicles");
    EXPECT_EQ(near.find("\n120,1,0,-13,0,0\n"), std::string::npos) << "pushed";
}

// Like the game's own --telemetry: a file that could not be written whole
// is said, and the run fails.
TEST(Replay, TelemetryThatCannotBeWrittenWholeFailsTheRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TempFolder tmp;
    ReplayArgs args = driveArgs(tmp, "a.csv");
    args.telemetry = "/dev/full";
    testing::internal::CaptureStderr();
    const int status = runReplay(args);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("the telemetry '/dev/full' could not be written whole"), std::string::npos)
        << err;
}

TEST(Replay, TelemetryMatchesTheGamesOwnFrameRoutineDrivenDirectly) {
    TempFolder tmp;
    ASSERT_EQ(runReplay(driveArgs(tmp, "a.csv")), 0);

    // The same script through the game's start-up, loop and frame routine,
    // with the telemetry written after each frame.
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    ScriptedRunOptions options;
    options.script = *InputScript::parse(kDrive, error);
    options.frames = 121;
    options.graphics = GraphicsKind::Null;
    std::FILE* out = std::fopen((tmp.path() / "direct.csv").string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    TelemetryWriter telemetry(out);
    telemetry.writeHeader();
    options.afterFrame = [&](int frame, float dt) { telemetry.writeRow(g_world, frame, dt); };
    const ScriptedRunResult r = runScripted(options);
    std::fclose(out);
    EXPECT_EQ(r.framesRun, 121);
    EXPECT_EQ(slurp(tmp.path() / "a.csv"), slurp(tmp.path() / "direct.csv"));
}

// The game's real frame on the GL device: the drawn time is reported, and the
// sky dome, drawn first with the depth test off, is the one draw held back to
// the end of the scene.
TEST(Replay, FinishReportsTheDrawnFrameAndTheGlWork) {
    ReplayArgs args;
    args.data = VELBRISK_DATA_DIR;
    args.frames = 3;
    args.finish = true;
    args.warmup = 1;
    testing::internal::CaptureStdout();
    const int status = runReplay(args);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("drawn frame time: median "), std::string::npos) << out;
    EXPECT_NE(out.find("over 2 frames"), std::string::npos) << out;
    EXPECT_NE(out.find("draws (1 of them background drawn last)"), std::string::npos) << out;
}

TEST(Replay, BadArgumentsAndScriptsExitWithTwo) {
    TempFolder tmp;
    std::ofstream(tmp.path() / "bad.txt") << "0 Up\n1 Jump\n";
    ReplayArgs args;
    args.data = VELBRISK_DATA_DIR;
    args.script = (tmp.path() / "bad.txt").string();
    EXPECT_EQ(runReplay(args), 2);
    args.script = (tmp.path() / "missing.txt").string();
    EXPECT_EQ(runReplay(args), 2);
    args.script.clear();
    args.data = tmp.path().string();  // not a data folder
    EXPECT_EQ(runReplay(args), 2);
    args.data = VELBRISK_DATA_DIR;
    args.noRender = true;
    args.screenshots = (tmp.path() / "s").string();
    EXPECT_EQ(runReplay(args), 2);
    // Frames of no time would never reach a step.
    args.screenshots.clear();
    args.fixedStep = true;
    args.dt = 0;
    EXPECT_EQ(runReplay(args), 2);
}

// In fixed steps the drawn frames' time changes nothing the simulation
// does: the same script gives the same telemetry at 30, 60 and 144 drawn
// frames a second, one row a step; a script whose first line says it was
// made in fixed steps is replayed so without being told.
TEST(Replay, FixedStepTelemetryIsTheSameAtEveryDrawnFrameRate) {
    TempFolder tmp;
    std::string rows[4];
    const double frameTimes[] = {1.0 / 30, 1.0 / 60, 1.0 / 144};
    for (int i = 0; i < 3; ++i) {
        ReplayArgs args = driveArgs(tmp, "fixed.csv");
        args.fixedStep = true;
        args.dt = frameTimes[i];
        args.noRender = i != 1;  // drawing or not changes nothing either
        ASSERT_EQ(runReplay(args), 0);
        rows[i] = slurp(tmp.path() / "fixed.csv");
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0], rows[2]);
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), '\n'), 1 + 121);
    EXPECT_NE(rows[0].find("\n120,0.0166666675,"), std::string::npos) << "steps of 1/60 s";

    ReplayArgs args = driveArgs(tmp, "header.csv");
    std::ofstream(tmp.path() / "drive.txt") << "#:fixed-step\n" << kDrive;
    args.dt = 1.0 / 144;
    ASSERT_EQ(runReplay(args), 0);
    EXPECT_EQ(slurp(tmp.path() / "header.csv"), rows[0]);

    // The frame-time mode of the same script is another drive.
    ReplayArgs frameTime = driveArgs(tmp, "frame-time.csv");
    ASSERT_EQ(runReplay(frameTime), 0);
    EXPECT_NE(slurp(tmp.path() / "frame-time.csv"), rows[0]);
}

}  // namespace
