/*
 * Checks the text form of GameSettings in both directions, then the file that holds it. Parsing
 * tests go through read(), which collects one message for each unusable line while the remaining
 * settings keep their defaults. The round trip feeds the output of describeSettings back into the
 * same reader, and the file tests save and load inside a TempFolder that is removed afterwards.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/settings_file.h"
#include "tests/app/test_support.h"

namespace {

// The name "settings" is what the reader puts before the line number, as in "settings:1:".
GameSettings read(const std::string& text, std::vector<std::string>& problems) {
    std::istringstream in(text);
    return readSettings(in, "settings", problems);
}

TEST(Settings, EveryNameReadsInAnyCaseWithCommentsAndSpaces) {
    std::vector<std::string> problems;
    // The carriage return and the trailing comment must be stripped before the value is matched,
    // or "off\r" would be neither on nor off.
    const GameSettings s = read(
        "# mine\n"
        "volume = 35\n"
        "MUTE=on\n"
        "  fullscreen = on   # big\n"
        "vsync = off\r\n"
        "render_scale = 0.5\n"
        "hud = off\nminimap = Off\nunits = mph\n"
        "invert_mouse_look = on\nmouse_sensitivity = 0.1\nfixed_step = on\n",
        problems);
    // front() is evaluated only when the check fails, so it is not called on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    GameSettings want;
    want.volumePercent = 35;
    want.muted = want.fullscreen = want.mph = want.invertMouseLook = want.fixedStep = true;
    want.vsync = want.hud = want.minimap = false;
    want.renderScale = 0.5f;
    want.mouseSensitivity = 0.1f;  // the range's very end, as a float
    EXPECT_EQ(s, want);
}

TEST(Settings, AnUnusableLineIsNamedAndLeavesItsDefault) {
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"volume = 101", "settings:1: '101' is not a whole number from 0 to 100"},
        {"volume = 50.5", "settings:1: '50.5' is not a whole number from 0 to 100"},
        {"volume = loud", "settings:1: 'loud' is not a whole number from 0 to 100"},
        {"render_scale = 0.1", "settings:1: '0.1' is not a number from 0.25 to 1"},
        {"render_scale = nan", "settings:1: 'nan' is not a number from 0.25 to 1"},
        {"mouse_sensitivity = 0", "settings:1: '0' is not a number from 0.1 to 10"},
        {"mute = yes", "settings:1: 'yes' is not on or off"},
        {"units = knots", "settings:1: 'knots' is not kmh or mph"},
        {"hud =", "settings:1: no value for 'hud'"},
        {"brightness = 3", "settings:1: unknown setting 'brightness'"},
        {"vsync off", "settings:1: expected 'name = value'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        const GameSettings s = read(c.line, problems);
        // This has to be an ASSERT, because problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0], c.problem);
        // Bad values are dropped, not clamped or rounded: 50.5 does not become 50, nor a
        // sensitivity of 0 the minimum 0.1.
        EXPECT_EQ(s, GameSettings{}) << c.line;
    }
}

TEST(Settings, TheFirstOfTwoLinesForOneNameHolds) {
    std::vector<std::string> problems;
    const GameSettings s = read("volume = 20\n\nvolume = 90\n", problems);
    EXPECT_EQ(s.volumePercent, 20);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "settings:3: volume is already set on line 1");
}

TEST(Settings, WhatIsWrittenReadsBackTheSameAndShort) {
    GameSettings s;
    s.volumePercent = 0;
    s.renderScale = 0.3f;  // not exact in binary: still written as 0.3
    s.mouseSensitivity = 0.7f;
    s.mph = true;
    s.vsync = false;
    const std::string text = describeSettings(s);
    // The nearest float to 0.3 is about 0.300000012, so the writer has to pick the short form that
    // still reads back as the same float.
    EXPECT_NE(text.find("render_scale = 0.3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("units = mph\n"), std::string::npos);
    std::vector<std::string> problems;
    EXPECT_EQ(read(text, problems), s);
    EXPECT_TRUE(problems.empty());
}

TEST(SettingsFile, IsWrittenWholeIntoTheConfigFolderAndReadBack) {
    TempFolder tmp;
    // Neither "new" nor "velbrisk" exists yet, so saving has to create both folders.
    const std::filesystem::path path = tmp.path() / "new" / "velbrisk" / "settings";
    GameSettings s;
    s.volumePercent = 45;
    std::string error;
    ASSERT_TRUE(saveSettingsFile(path, s, error)) << error;
    // Nothing of the write is left beside it, and only the player reads it.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask removes the file type bits from st_mode, leaving the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    bool found = false;
    EXPECT_EQ(loadSettingsFile(path, found), s);
    EXPECT_TRUE(found);

    // Over an old file, the new one replaces it.
    s.volumePercent = 5;
    ASSERT_TRUE(saveSettingsFile(path, s, error)) << error;
    EXPECT_EQ(loadSettingsFile(path, found).volumePercent, 5);
}

TEST(SettingsFile, AFailedWriteSaysWhyAndLeavesTheOldFile) {
    TempFolder tmp;
    const std::filesystem::path path = tmp.path() / "settings";
    { std::ofstream(path) << "volume = 30\n"; }
    // The new file cannot be made where a folder of its name stands.
    std::filesystem::create_directory(path.string() + ".new");
    std::string error;
    // Saving goes through a file named with ".new" added, so blocking that name makes it fail
    // before the old file is touched.
    EXPECT_FALSE(saveSettingsFile(path, GameSettings{}, error));
    EXPECT_NE(error.find("settings.new"), std::string::npos) << error;
    bool found = false;
    EXPECT_EQ(loadSettingsFile(path, found).volumePercent, 30);

    // An empty path must also be refused with a message.
    EXPECT_FALSE(saveSettingsFile({}, GameSettings{}, error));
    EXPECT_FALSE(error.empty());
}

TEST(SettingsFile, NoFileGivesTheDefaults) {
    TempFolder tmp;
    // Starts as true so that the check below proves the loader cleared it.
    bool found = true;
    EXPECT_EQ(loadSettingsFile(tmp.path() / "settings", found), GameSettings{});
    EXPECT_FALSE(found);
}

}  // namespace
