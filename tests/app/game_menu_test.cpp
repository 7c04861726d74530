#include "app/game_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/drive_recorder.h"
#include "app/globals.h"
#include "app/settings_file.h"
#include "tests/app/test_support.h"

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ScriptedRunOptions runWith(GameMenu& menu, const char* script, int frames) {
    std::string error;
    ScriptedRunOptions options;
    options.script = *InputScript::parse(script, error);
    EXPECT_EQ(error, "");
    options.frames = frames;
    options.controls = Controls::defaults();
    options.observers.push_back(&menu);
    options.menu = &menu;
    return options;
}

GameMenu::Setup setupWritingTo(const std::filesystem::path& path) {
    GameMenu::Setup setup;
    setup.settingsPath = path;
    return setup;
}

TEST(GameMenu, KeysOrThePadOpenItChangeASettingThatTheFileThenHoldsAndCloseIt) {
    // Open; down twice to Settings, pick it; left on the volume; seven rows
    // down (a press each) to the units, pick; close.
    const struct {
        const char* how;
        const char* script;
    } ways[] = {
        {"keys",
         "5 Tab\n8 Down\n10 Down\n12 Return\n14 Left\n16 Down\n18 Down\n20 Down\n22 Down\n"
         "24 Down\n26 Down\n28 Down\n30 Return\n34 Tab\n"},
        {"pad",
         "0-39 Pad\n5 PadStart\n8 PadDown\n10 ly=0.9\n12 PadSouth\n14 PadLeft\n16 PadDown\n"
         "18 PadDown\n20 PadDown\n22 PadDown\n24 PadDown\n26 PadDown\n28 ly=1\n30 PadSouth\n"
         "34 PadStart\n"},
    };
    for (const auto& way : ways) {
        ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
        TempFolder tmp;
        const std::filesystem::path path = tmp.path() / "velbrisk" / "settings";
        GameMenu menu(setupWritingTo(path), nullptr, nullptr);
        ScriptedRunOptions options = runWith(menu, way.script, 40);
        bool openAt[40] = {};
        options.afterFrame = [&](int frame, float) { openAt[frame] = menu.isOpen(); };
        runScripted(options);
        EXPECT_FALSE(openAt[4]) << way.how;
        EXPECT_TRUE(openAt[5]) << way.how;
        EXPECT_TRUE(openAt[33]) << way.how;
        EXPECT_FALSE(openAt[34]) << way.how;
        EXPECT_EQ(menu.saveProblem(), "");
        const std::string text = readAll(path);
        EXPECT_NE(text.find("volume = 95\n"), std::string::npos) << way.how << "\n" << text;
        EXPECT_NE(text.find("units = mph\n"), std::string::npos) << way.how << "\n" << text;
        EXPECT_NE(text.find("mute = off\n"), std::string::npos) << way.how << "\n" << text;
    }
}

TEST(GameMenu, TheCommandLinesValuesStayOutOfTheFile) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    TempFolder tmp;
    const std::filesystem::path path = tmp.path() / "settings";
    GameMenu::Setup setup = setupWritingTo(path);
    setup.stored.volumePercent = 80;
    setup.inForce.volumePercent = 10;  // --volume 10, for this run
    GameMenu menu(setup, nullptr, nullptr);
    // Opens Settings and turns the minimap off (six rows down).
    runScripted(runWith(menu,
                        "2 Tab\n4 Down\n6 Down\n8 Return\n10 Down\n12 Down\n14 Down\n"
                        "16 Down\n18 Down\n20 Down\n22 Return\n",
                        28));
    bool found = false;
    const GameSettings kept = loadSettingsFile(path, found);
    EXPECT_FALSE(kept.minimap);
    EXPECT_EQ(kept.volumePercent, 80);
    EXPECT_EQ(menu.settings().volumePercent, 10);
}

// Where the car is after each frame, and whether the frame was paused.
struct Track {
    std::vector<Vector3> at;
    std::vector<bool> paused;
};

Track drive(GameMenu* menu, const char* script, int frames, const char* recordTo = nullptr) {
    std::string error;
    ScriptedRunOptions options;
    options.script = *InputScript::parse(script, error);
    options.frames = frames;
    options.graphics = GraphicsKind::Null;
    if (menu) {
        options.observers.push_back(menu);
        options.menu = menu;
    }
    std::FILE* out = recordTo ? std::fopen(recordTo, "wb") : nullptr;
    DriveRecorder recorder(out);
    if (out) options.observers.push_back(&recorder);
    Track track;
    options.afterFrame = [&](int, float) {
        track.at.push_back(g_car.getPosition());
        track.paused.push_back(g_observers.frame().paused);
    };
    runScripted(options);
    recorder.close();
    return track;
}

TEST(GameMenu, ThePauseHoldsTheCarAndTheDriveGoesOnAsIfThereWasNone) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    TempFolder tmp;
    const std::string recording = (tmp.path() / "drive.txt").string();
    GameMenu menu(GameMenu::Setup{}, nullptr, nullptr);
    // Up is held all along, through the pause too.
    const Track paused = drive(&menu, "0-99 Up\n40 Tab\n70 Tab\n", 100, recording.c_str());
    ASSERT_EQ(paused.at.size(), 100u);
    ASSERT_NE(paused.at[40], paused.at[0]) << "the car never drove";
    for (int f = 41; f <= 70; ++f) {
        EXPECT_TRUE(paused.paused[f]) << f;
        EXPECT_EQ(paused.at[f], paused.at[40]) << "the car moved in paused frame " << f;
    }
    EXPECT_FALSE(paused.paused[40]);
    EXPECT_FALSE(paused.paused[71]);

    // The same drive with the thirty paused frames left out: every frame
    // after the pause is where the paused run's was, to the bit, so the
    // first one after it covers one frame, never the pause.
    const Track straight = drive(nullptr, "0-69 Up\n", 70);
    for (int f = 0; f < 70; ++f) {
        const int g = f <= 40 ? f : f + 30;
        EXPECT_EQ(straight.at[f], paused.at[g]) << "frame " << f;
    }
    // And the recording of the paused drive replays it with no pause at all.
    const std::string text = readAll(recording);
    const Track replayed = drive(nullptr, text.c_str(), 70);
    EXPECT_EQ(replayed.at.back(), paused.at.back());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 71) << "a header, a line a frame";
}

// The mouse look's settings act on the live game, behind the recorder's tap:
// a recording holds the motion as the game took it, so its replay, which
// reads no settings, turns the view just as the live game did.
TEST(GameMenu, MouseLookSettingsTurnTheLiveViewAndItsRecordingReplaysThem) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    TempFolder tmp;
    const std::string recording = (tmp.path() / "look.txt").string();
    const char* script = "1-20 my=3 mx=2\n";
    auto look = [&](const Controls& controls, const char* text, const char* recordTo) {
        std::string error;
        ScriptedRunOptions options;
        options.script = *InputScript::parse(text, error);
        options.frames = 24;
        options.graphics = GraphicsKind::Null;
        options.controls = controls;
        std::FILE* out = recordTo ? std::fopen(recordTo, "wb") : nullptr;
        DriveRecorder recorder(out);
        if (out) options.observers.push_back(&recorder);
        Vector3 turned;
        options.afterFrame = [&](int, float) { turned = g_walker.getRotation(); };
        runScripted(options);
        recorder.close();
        return turned;
    };
    Controls plain = Controls::forReplay();
    plain.lookAdjustable = true;  // as the game has it: the same look at 1
    const Vector3 usual = look(plain, script, nullptr);
    Controls mine = plain;
    mine.invertMouseLook = true;
    mine.settingsSensitivity = 2;
    const Vector3 live = look(mine, script, recording.c_str());
    ASSERT_NE(usual.x, 0.0f);
    ASSERT_NE(usual.y, 0.0f);
    EXPECT_FLOAT_EQ(live.x, -2 * usual.x) << "up and down turned round, twice as fast";
    EXPECT_FLOAT_EQ(live.y, 2 * usual.y) << "left and right twice as fast";
    const Vector3 replayed = look(Controls::forReplay(), readAll(recording).c_str(), nullptr);
    EXPECT_EQ(replayed, live);
}

TEST(GameMenu, EscapeStillQuitsFromTheOpenMenu) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    GameMenu menu(GameMenu::Setup{}, nullptr, nullptr);
    std::string error;
    ScriptedRunOptions options = runWith(menu, "2 Tab\n5 Escape\n", 30);
    options.graphics = GraphicsKind::Null;
    const ScriptedRunResult run = runScripted(options);
    EXPECT_EQ(run.framesRun, 6);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(GameMenu, IsDrawnOverTheScene) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    GameMenu menu(GameMenu::Setup{}, nullptr, nullptr);
    ScriptedRunOptions options = runWith(menu, "3 Tab\n", 8);
    Frame before, open;
    options.afterFrame = [&](int frame, float) {
        if (frame == 2) before = grabFrame("menu-closed");
        if (frame == 7) open = grabFrame("menu-open");
    };
    runScripted(options);
    ASSERT_EQ(open.width, 800);
    ASSERT_EQ(before.width, 800);
    // Beside the menu's window the paused scene shows, darkened.
    const std::uint8_t* was = before.at(60, 300);
    const std::uint8_t* now = open.at(60, 300);
    for (int c = 0; c < 3; ++c) {
        EXPECT_LE(now[c], was[c] * 0.6 + 2) << "channel " << c;
        EXPECT_GE(now[c], was[c] * 0.4 - 2) << "channel " << c;
    }
    // The window's empty lower part is its own dark grey, whatever was under it.
    const std::uint8_t* inside = open.at(400, 500);
    for (int c = 0; c < 3; ++c) EXPECT_LT(inside[c], 40) << "channel " << c;
    // The cursor's row (Resume, the first) is blue across the window.
    const std::uint8_t* row = open.at(450, 97);
    EXPECT_GT(row[2], row[0] + 40);
    // The HUD's speed panel is under the darkening too, not over the menu.
    EXPECT_LT(open.at(30, 560)[0], 40);
}

}  // namespace
