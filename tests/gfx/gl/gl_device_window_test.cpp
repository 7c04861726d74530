#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "gfx/gl/gl_device.h"
#include "tests/gfx/gl/test_shapes.h"
#include "tests/gfx/gl/test_window.h"

// The device in a real double-buffered window on the X server DISPLAY names
// (the test script starts a private one): the window's own buffers have
// whatever depth precision the server gives them, and its back buffer is
// undefined after a swap. Each test runs on both ways to the window: drawn
// offscreen and copied (the window made through GLX, its depth buffer
// deeper), and drawn straight into the window's own buffers (asked for: the
// window is made through EGL, with exactly 16-bit depth).

namespace {

using Picture = std::vector<std::uint8_t>;

enum class Path { Copied, Straight };

class GlWindowTest : public ::testing::TestWithParam<Path> {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to open a window on";
        // Asked for before the window, which it makes through EGL.
        if (GetParam() == Path::Straight)
            setenv("VELBRISK_DRAW_STRAIGHT", "1", 1);
        else
            unsetenv("VELBRISK_DRAW_STRAIGHT");
        window = std::make_unique<TestWindow>(TestWindow::Surface::OnDisplay);
        ASSERT_TRUE(window->ok()) << "no GL window on the display";
        device = std::make_unique<GlDevice>(*window);
        unsetenv("VELBRISK_DRAW_STRAIGHT");
        ASSERT_TRUE(device->ok());
        ASSERT_EQ(device->drawsStraightIntoWindow(), GetParam() == Path::Straight)
            << "the window's buffers are not RGBA 8-8-8-8 with 16-bit depth";
        Light light;
        light.diffuse = {1, 1, 1, 0};
        light.direction = Vector3(0, 0, 1);
        device->setLight(1, light);
        device->lightEnable(1, true);
        device->setRenderSetting(RenderSetting::AmbientLight, 0xFFFFFFFFu);
        device->setRenderSetting(RenderSetting::DepthTest, 1);
        device->setTransform(Transform::View, matrixIdentity());
        device->setTransform(Transform::Projection,
                             matrixPerspectiveFovLH(0.785398185f, 800.0f / 600, 1, 500));
        const Vector3 towardViewer(0, 0, -1);
        // Each pair the same size on screen, a fifth of its width across.
        for (float distance : {100.0f, 100.05f, 450.0f, 450.25f})
            squares.push_back(
                device->createMesh(square(distance, towardViewer, true, distance / 10)));
    }
    void TearDown() override {
        if (device) device->release();
    }

    // Pairs of squares, each a near red one and then a green one a little
    // behind it: 16 bits of depth cannot tell them apart at the distances
    // chosen, so the green one, drawn last, shows (the depth test passes on
    // equal values); a finer depth buffer keeps the red one in front.
    void drawFrame() {
        device->clear(0xFF404040u, 1.0f, 0);
        ASSERT_EQ(device->beginScene(), kOk);
        const float across[2] = {-20, 90};  // to the left and to the right of the middle
        for (int pair = 0; pair < 2; ++pair) {
            device->setTransform(Transform::World, matrixTranslation(across[pair], 0, 0));
            for (int i = 0; i < 2; ++i) {
                device->setMaterial(flat(i == 0 ? 0.5f : 0, i == 0 ? 0 : 0.5f, 0));
                device->drawSubset(squares[static_cast<std::size_t>(2 * pair + i)], 0);
            }
        }
        ASSERT_EQ(device->endScene(), kOk);
    }

    Picture screenshot() {
        Picture rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readBackBuffer(rgb, w, h));
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 600);
        return rgb;
    }

    // The window's back buffer as present leaves it for the swap, rows top first.
    static Picture windowBackBuffer() {
        Picture rgb(800 * 600 * 3), row(800 * 3);
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        for (std::size_t y = 0; y < 300; ++y) {
            std::uint8_t* a = rgb.data() + y * row.size();
            std::uint8_t* b = rgb.data() + (599 - y) * row.size();
            std::copy(a, a + row.size(), row.begin());
            std::copy(b, b + row.size(), a);
            std::copy(row.begin(), row.end(), b);
        }
        return rgb;
    }

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<GlDevice> device;
    std::vector<Mesh*> squares;
};

int differingPixels(const Picture& a, const Picture& b) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

// The first frame, the frames after a read-back, and what the window gets
// all show one picture, the one a 16-bit depth buffer gives.
TEST_P(GlWindowTest, EveryFrameHasTheDepthPrecisionOfTheOffscreenBuffer) {
    std::vector<Picture> shots, shown;
    window->beforeSwap = [&] { shown.push_back(windowBackBuffer()); };
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame();
        shots.push_back(screenshot());
        ASSERT_EQ(device->present(), kOk);
    }
    ASSERT_EQ(shown.size(), 3u);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(differingPixels(shots[frame], shots[2]), 0);
        EXPECT_EQ(differingPixels(shown[frame], shots[frame]), 0);
        for (int x : {255, 545}) {  // the middle of each pair
            const std::uint8_t* centre = shots[frame].data() + (300 * 800 + x) * 3;
            EXPECT_LT(centre[0], 10) << "x " << x;
            EXPECT_GT(centre[1], 200) << "x " << x;
        }
    }
}

// A screenshot taken after present still reads the frame, whatever the
// window's back buffer holds once it was swapped.
TEST_P(GlWindowTest, TheFrameReadsBackAfterTheSwap) {
    drawFrame();
    const Picture before = screenshot();
    ASSERT_EQ(device->present(), kOk);
    // After a swap the back buffer's contents are undefined; a driver that
    // flips buffers leaves anything in it. Leave something visible.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    EXPECT_EQ(differingPixels(screenshot(), before), 0);
}

// Drawn straight, a frame not read before the swap is gone with it: reading
// it then fails rather than handing over whatever the buffer holds. A frame
// read before still reads after, and the next frame reads fresh.
TEST_P(GlWindowTest, AFrameGoneWithTheSwapIsNotReadBack) {
    drawFrame();
    ASSERT_EQ(device->present(), kOk);
    Picture rgb;
    int w = -1, h = -1;
    if (GetParam() == Path::Straight) {
        EXPECT_FALSE(device->readBackBuffer(rgb, w, h));
        EXPECT_EQ(w, 0);
    } else {
        EXPECT_TRUE(device->readBackBuffer(rgb, w, h));
    }
    drawFrame();
    const Picture before = screenshot();
    device->clear(0xFF0000FFu, 1.0f, 0);  // a new frame, all blue
    const Picture blue = screenshot();
    EXPECT_EQ(blue[0], 0);
    EXPECT_EQ(blue[2], 255);
    EXPECT_GT(differingPixels(before, blue), 400000);
    ASSERT_EQ(device->present(), kOk);
    EXPECT_EQ(differingPixels(screenshot(), blue), 0);
}

// The scene drawn at half the window's pixels and stretched: onto the
// window straight when nothing is drawn over it, into the picture when a
// read-back comes first. What the window gets is what reads back.
TEST_P(GlWindowTest, AScaledSceneReachesTheWindowAsItReadsBack) {
    device->setRenderScale(0.5f);
    std::vector<Picture> shown;
    window->beforeSwap = [&] { shown.push_back(windowBackBuffer()); };
    drawFrame();
    ASSERT_EQ(device->present(), kOk);  // stretched straight onto the window
    const Picture afterSwap = screenshot();  // still whole in the scaled buffer
    drawFrame();
    const Picture beforeSwap = screenshot();
    ASSERT_EQ(device->present(), kOk);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(differingPixels(shown[0], afterSwap), 0);
    EXPECT_EQ(differingPixels(shown[1], beforeSwap), 0);
    EXPECT_EQ(differingPixels(afterSwap, beforeSwap), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, GlWindowTest, ::testing::Values(Path::Copied, Path::Straight),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             return info.param == Path::Copied ? "Copied" : "Straight";
                         });

}  // namespace
