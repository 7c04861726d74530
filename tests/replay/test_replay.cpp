/*
 * Checks the replay tool from script text to telemetry file. The parser tests query keys, mouse
 * events and frame times for single frames, and the replay tests run a short drive and compare the
 * CSV files it leaves. Equal files show that drawing does not alter the simulation and that the
 * tool steps the game as a direct scripted run does. The remaining tests cover the printed timing
 * report and the exit status for bad input.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/telemetry.h"
#include "platform/key_codes.h"
#include "tests/app/test_support.h"
#include "tools/velbrisk-tool/replay_command.h"

namespace fs = std::filesystem;

namespace {

// Ranges include both ends, so frames 2 and 3 belong to the first two script lines at once and
// take the keys and mouse moves of both.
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
    // Frame 5 lies past the last range. The buffer still holds the keys of frame 3, so this also
    // shows that keyState clears entries for keys that are up.
    script->keyState(5, keys);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(keys[k], 0);

    MouseEvent events[16];
    ASSERT_EQ(script->mouseEvents(2, events, 16), 3u);  // lines add up in file order
    EXPECT_EQ(events[0].input, MouseInput::MoveX);
    EXPECT_EQ(events[0].data, 5);
    EXPECT_EQ(events[1].input, MouseInput::MoveY);
    EXPECT_EQ(events[1].data, -7);
    EXPECT_EQ(events[2].data, 1);

    // Frame 0 has no dt of its own and gets the fallback passed in; frame 2 takes 0.05 from the
    // second range.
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
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the message free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    }
}

// Reads in binary mode so that files are compared byte for byte, line endings included. A file
// that cannot be opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The last range ends at frame 120, so the drive is 121 frames long, counting frame 0. The final
// 20 frames also change the frame time.
const char* kDrive =
    "0-59 Up\n"
    "60-89 Up Left mx=20\n"
    "90-99 RControl Right\n"
    "100 P\n"
    "101-120 Up Left my=5 dt=0.03\n";

// Replay arguments for the drive above, telemetry into `csv` inside `tmp`.
ReplayArgs driveArgs(const TempFolder& tmp, const char* csv) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before a replay opens it.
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
    // The replay must leave the caller's working directory as it found it.
    EXPECT_EQ(fs::current_path(), cwd);
    // The second run keeps the script and data folder and changes only the output settings, so a
    // difference in telemetry could come only from rendering.
    args.telemetry = (tmp.path() / "b.csv").string();
    args.noRender = false;
    args.screenshots = (tmp.path() / "shots").string();
    args.every = 60;
    EXPECT_EQ(runReplay(args), 0);
    const std::string a = slurp(tmp.path() / "a.csv");
    EXPECT_EQ(a, slurp(tmp.path() / "b.csv"));
    // One header line plus one row for each of the frames 0 to 120. It also rules out that two
    // empty files were found equal.
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 1 + 121);
    EXPECT_TRUE(fs::exists(tmp.path() / "shots" / "frame000060.png"));
    EXPECT_TRUE(fs::exists(tmp.path() / "shots" / "frame000120.png"));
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
    // Must match the script's length: the replay above is given no frame count and runs to the end
    // of the last range.
    options.frames = 121;
    options.graphics = GraphicsKind::Null;
    std::FILE* out = std::fopen((tmp.path() / "direct.csv").string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    TelemetryWriter telemetry(out);
    telemetry.writeHeader();
    options.afterFrame = [&](int frame, float dt) { telemetry.writeRow(frame, dt); };
    const ScriptedRunResult r = runScripted(options);
    // Closing flushes the buffered rows; the file has to be complete before it is read back below.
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
    // Three frames less one of warm-up leave the two that the report says it measured.
    args.frames = 3;
    args.finish = true;
    args.warmup = 1;
    // The report goes to standard output, so it is captured around the run and shown again if a
    // check fails.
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
    // The first line is valid and the second names no known key, so the script fails only at its
    // second line.
    std::ofstream(tmp.path() / "bad.txt") << "0 Up\n1 Jump\n";
    ReplayArgs args;
    args.data = VELBRISK_DATA_DIR;
    args.script = (tmp.path() / "bad.txt").string();
    EXPECT_EQ(runReplay(args), 2);
    args.script = (tmp.path() / "missing.txt").string();
    EXPECT_EQ(runReplay(args), 2);
    // The script is cleared so that the data folder is the only thing wrong in the next run.
    args.script.clear();
    args.data = tmp.path().string();  // not a data folder
    EXPECT_EQ(runReplay(args), 2);
    args.data = VELBRISK_DATA_DIR;
    // Screenshots need rendered frames, so asking for them together with noRender is refused.
    args.noRender = true;
    args.screenshots = (tmp.path() / "s").string();
    EXPECT_EQ(runReplay(args), 2);
}

}  // namespace
