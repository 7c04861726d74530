#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/display_keys.h"
#include "app/globals.h"
#include "app/screenshot_saver.h"
#include "gfx/image/image_file.h"
#include "platform/key_codes.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Holds keys a script cannot name, frame by frame. Added before the display
// keys, so that they read its keys at the same input point.
class KeyHolder : public FrameObserver {
  public:
    std::map<int, std::vector<std::uint8_t>> held;  // frame -> keys down in it
    void afterInput(const FrameInfo& frame) override {
        auto it = held.find(frame.number);
        if (it == held.end()) return;
        for (std::uint8_t key : it->second) g_keyState[key] = kKeyDown;
    }
};

struct FrameSeen {
    bool fullscreen = false;
    int width = 0, height = 0;  // the device's picture
};

// Runs the drawn game offscreen with `keys` held, the scripted desktop
// 1920x1080; gives each frame's window state and picture size.
std::vector<FrameSeen> runWithKeys(KeyHolder& keys, DisplayKeys& display, int frames,
                                   const std::function<void(int)>& afterFrame = {}) {
    std::vector<FrameSeen> seen;
    ScriptedRunOptions options;
    options.frames = frames;
    options.observers = {&keys, &display};
    options.afterFrame = [&](int frame, float) {
        FrameSeen s;
        s.fullscreen = g_platform->isFullscreen();
        g_device->backBufferSize(s.width, s.height);
        seen.push_back(s);
        if (afterFrame) afterFrame(frame);
    };
    runScripted(options);
    return seen;
}

TEST(DisplayKeys, F11AndAltEnterSwitchFullscreenOncePerPressAndTheOldSizeComesBack) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    KeyHolder keys;
    for (int f : {2, 3, 4}) keys.held[f] = {Key::F11};  // held three frames: one switch
    keys.held[6] = {Key::F11};
    keys.held[8] = {Key::LAlt, Key::Return};
    keys.held[9] = {Key::LAlt, Key::Return};
    keys.held[11] = {Key::Return};  // Enter alone does nothing
    keys.held[13] = {Key::RAlt, Key::NumpadEnter};
    DisplayKeys display(nullptr);
    const std::vector<FrameSeen> seen = runWithKeys(keys, display, 15);
    ASSERT_EQ(seen.size(), 15u);
    const bool expectedFullscreen[15] = {false, false, true, true, true, true, false, false,
                                         true,  true,  true, true, true, false, false};
    for (std::size_t f = 0; f < seen.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(seen[f].fullscreen, expectedFullscreen[f]);
        // The picture takes the desktop's size in the very frame of the press.
        EXPECT_EQ(seen[f].width, expectedFullscreen[f] ? 1920 : 800);
        EXPECT_EQ(seen[f].height, expectedFullscreen[f] ? 1080 : 600);
    }
}

// F12 saves the frame of the press as the device finished it, once per
// press; the PNG holds exactly the picture the window was given.
TEST(DisplayKeys, F12SavesTheFrameThePlayerSeesOncePerPress) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    TempFolder pictures;
    KeyHolder keys;
    for (int f : {3, 4, 5}) keys.held[f] = {Key::F12};
    Frame shot;
    std::vector<fs::path> files;
    {
        ScreenshotSaver saver(pictures.path() / "velbrisk");
        DisplayKeys display(&saver);
        runWithKeys(keys, display, 8, [&](int frame) {
            if (frame == 3) shot = grabFrame();
        });
    }  // the saver finishes its writes as it goes
    for (const auto& entry : fs::directory_iterator(pictures.path() / "velbrisk"))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.rfind("velbrisk-", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("velbrisk-2026-12-16_13-45-12.png").size()) << name;

    std::string error;
    const auto png = loadImageFile(files[0].string(), &error);
    ASSERT_TRUE(png) << error;
    ASSERT_EQ(png->width, shot.width);
    ASSERT_EQ(png->height, shot.height);
    int different = 0;
    for (std::size_t i = 0, n = shot.rgb.size() / 3; i < n; ++i)
        for (int c = 0; c < 3; ++c) different += png->rgba[i * 4 + c] != shot.rgb[i * 3 + c];
    EXPECT_EQ(different, 0);
}

}  // namespace
