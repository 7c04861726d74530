/*
 * Checks how screenshots are named, numbered and written, and what is said when saving fails. The
 * tests with real pictures run the game for one frame and call capture from the afterFrame
 * callback, while g_device still holds that frame. waitUntilWritten has to come before the files
 * are read, because the result of capture alone does not show that a file is on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/globals.h"
#include "app/screenshot_saver.h"
#include "gfx/headless/null_device.h"
#include "gfx/image/image_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(ScreenshotSaver, NamesByLocalDateAndTimeWithASequenceWithinASecond) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is the 12 in the expected name.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 16;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 2;
    // With -1, mktime works out daylight saving itself, so 13:45:02 stays the local time in
    // whatever zone the test runs.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(screenshotName(when, 1), "velbrisk-2026-12-16_13-45-02.png");
    EXPECT_EQ(screenshotName(when, 2), "velbrisk-2026-12-16_13-45-02-2.png");
}

// Shots in the same second never overwrite each other nor a file already
// there; each is the device's picture.
TEST(ScreenshotSaver, NeverOverwritesAndWritesTheDevicePicture) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    TempFolder pictures;
    const fs::path folder = pictures.path() / "deep" / "velbrisk";
    const std::time_t when = 1800000000;
    fs::create_directories(folder);
    // Takes the name of sequence 1, so the three captures have to land on 2, 3 and 4.
    std::ofstream(folder / screenshotName(when, 1)) << "a player's file";
    ScriptedRunOptions options;
    options.frames = 1;
    Frame frame;
    {
        ScreenshotSaver saver(folder);
        options.afterFrame = [&](int, float) {
            frame = grabFrame();
            for (int i = 0; i < 3; ++i) {
                // All three captures pass the same time, which leaves only the sequence to keep
                // their names apart.
                EXPECT_TRUE(saver.capture(*g_device, when));
                saver.waitUntilWritten();
            }
        };
        // The run has to end inside this block, since the callback refers to the saver by
        // reference.
        runScripted(options);
    }
    std::ifstream kept(folder / screenshotName(when, 1));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "a player's file");
    for (int sequence : {2, 3, 4}) {
        std::string error;
        const auto png = loadImageFile((folder / screenshotName(when, sequence)).string(), &error);
        ASSERT_TRUE(png) << sequence << ": " << error;
        EXPECT_EQ(png->width, frame.width);
        EXPECT_EQ(png->height, frame.height);
        // Index 0 is the red of the first pixel in both layouts, four bytes a pixel in the PNG and
        // three in the frame.
        EXPECT_EQ(png->rgba[0], frame.rgb[0]);
    }
}

// A device that draws nothing and a folder that cannot be made are told on
// standard error; nothing is written and nothing breaks.
TEST(ScreenshotSaver, SaysWhyNothingWasSaved) {
    TempFolder scratch;
    // A plain file stands where a parent folder is needed, so making the folder below it fails
    // whatever the user's rights.
    const fs::path blocked = scratch.path() / "a-file";
    std::ofstream(blocked) << "not a folder";
    NullDevice nothingDrawn;
    ScriptedRunOptions options;
    options.frames = 1;
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    testing::internal::CaptureStderr();
    {
        ScreenshotSaver saver(blocked / "velbrisk");
        EXPECT_FALSE(saver.capture(nothingDrawn, 0));
        options.afterFrame = [&](int, float) {
            // True here although no file can result: the picture was taken, and the failed write
            // is told only on standard error.
            EXPECT_TRUE(saver.capture(*g_device, 0));
            saver.waitUntilWritten();
        };
        runScripted(options);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no picture to save"), std::string::npos) << err;
    EXPECT_NE(err.find("screenshot not saved"), std::string::npos) << err;
    EXPECT_NE(err.find("a-file"), std::string::npos) << err;
    // The blocking file is still the only entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

}  // namespace
