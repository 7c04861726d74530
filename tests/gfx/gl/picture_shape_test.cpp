#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/gl/gl_device.h"
#include "gfx/mesh_data.h"
#include "input/camera.h"
#include "render/scene_object.h"
#include "tests/gfx/gl/test_shapes.h"
#include "tests/gfx/gl/test_window.h"

namespace {

// A 40 by 40 square on the ground under the city view's target, drawn in
// both windings so that it shows whichever way the camera sees it.
MeshData groundSquare() {
    MeshData m;
    const float c[4][2] = {{-19, -18}, {-19, 22}, {21, 22}, {21, -18}};
    for (const auto& xz : c) {
        MeshVertex v;
        v.position = Vector3(xz[0], 0, xz[1]);
        v.normal = Vector3(0, 1, 0);
        m.vertices.push_back(v);
    }
    m.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    m.subsets.push_back({0, 12});
    m.materials.push_back({});
    m.hasNormals = true;
    return m;
}

struct Box {
    int width = 0, height = 0, frameWidth = 0, frameHeight = 0;
};

// One frame of the square from the city view; the box of its red pixels.
Box drawAndMeasure(GlDevice& device, Mesh* square) {
    Camera camera;
    camera.setMode(3);
    device.clear(0xFF000000u, 1.0f, 0);
    EXPECT_EQ(device.beginScene(), kOk);
    camera.update(&device, SceneObject());
    device.setTransform(Transform::World, matrixIdentity());
    device.setRenderSetting(RenderSetting::AmbientLight, 0xFFFFFFFFu);
    device.setMaterial(flat(1, 0, 0));
    device.setTexture(0, nullptr);
    device.drawSubset(square, 0);
    device.endScene();
    std::vector<std::uint8_t> rgb;
    Box box;
    EXPECT_TRUE(device.readBackBuffer(rgb, box.frameWidth, box.frameHeight));
    int left = box.frameWidth, right = -1, top = box.frameHeight, bottom = -1;
    for (int y = 0; y < box.frameHeight; ++y)
        for (int x = 0; x < box.frameWidth; ++x)
            if (rgb[(static_cast<std::size_t>(y) * box.frameWidth + x) * 3] > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    device.present();
    box.width = right - left + 1;
    box.height = bottom - top + 1;
    return box;
}

// The town keeps its proportions at any window shape: a square footprint is
// as wide for its height at 1280x720 as at 800x600, and the new size is
// drawn from the frame after the window changed.
TEST(PictureShape, ASquareKeepsItsProportionsWhenTheWindowWidens) {
    TestWindow window;
    ASSERT_TRUE(window.ok()) << "no offscreen GL context";
    GlDevice device(window);
    ASSERT_TRUE(device.ok());
    Mesh* square = device.createMesh(groundSquare());

    const Box standard = drawAndMeasure(device, square);
    ASSERT_EQ(standard.frameWidth, 800);
    ASSERT_GT(standard.height, 20);

    window.resize(1280, 720);
    const Box wide = drawAndMeasure(device, square);
    ASSERT_EQ(wide.frameWidth, 1280);
    ASSERT_EQ(wide.frameHeight, 720);
    // The same angle of view upwards: the square scales with the height.
    const double scale = 720.0 / 600.0;
    EXPECT_NEAR(wide.height, standard.height * scale, 1.0);
    EXPECT_NEAR(wide.width, standard.width * scale, 1.0);
    EXPECT_NEAR(static_cast<double>(wide.width) / wide.height,
                static_cast<double>(standard.width) / standard.height, 1.0 / wide.height);
    device.release();
}

}  // namespace
