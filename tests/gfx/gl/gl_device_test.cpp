#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "gfx/gl/gl_device.h"
#include "gfx/image_data.h"
#include "gfx/mesh_data.h"
#include "tests/gfx/gl/test_shapes.h"
#include "tests/gfx/gl/test_window.h"

namespace {

struct Rgb {
    int r, g, b;
};

class GlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<TestWindow>();
        ASSERT_TRUE(window->ok()) << "no offscreen GL context";
        device = std::make_unique<GlDevice>(*window);
        ASSERT_TRUE(device->ok());
        device->setTransform(Transform::World, matrixIdentity());
        device->setTransform(Transform::View, matrixIdentity());
        device->setTransform(Transform::Projection, matrixIdentity());
        device->clear(0xFFC8C8C8u, 1.0f, 0);
        ASSERT_EQ(device->beginScene(), kOk);
    }
    void TearDown() override {
        if (device) device->release();
    }

    // The game's light and ambient level.
    void gameLight() {
        Light light;
        light.diffuse = {1.0f, 0.85f, 0.85f, 0.0f};
        light.specular = {1, 1, 1, 1};
        light.direction = Vector3(1, -4, 1);
        device->setLight(1, light);
        device->lightEnable(1, true);
        device->setRenderSetting(RenderSetting::AmbientLight, 0xFFFFFFFFu);
    }

    void draw(const MeshData& data, const Material& material, Texture* texture = nullptr) {
        Mesh* mesh = device->createMesh(data);
        device->setMaterial(material);
        device->setTexture(0, texture);
        device->drawSubset(mesh, 0);
    }

    Rgb pixel(int x, int y) {
        device->endScene();
        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readBackBuffer(rgb, w, h));
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
        device->beginScene();
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    Rgb centre() { return pixel(400, 300); }

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<GlDevice> device;
};

void expectColor(Rgb got, double r, double g, double b) {
    EXPECT_NEAR(got.r, r, 2.0);
    EXPECT_NEAR(got.g, g, 2.0);
    EXPECT_NEAR(got.b, b, 2.0);
}

const Vector3 kTowardLight =
    Vector3(-1 / std::sqrt(18.0f), 4 / std::sqrt(18.0f), -1 / std::sqrt(18.0f));

TEST_F(GlDeviceTest, ClearFillsEveryPixelWithTheGrey) {
    device->endScene();
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(device->readBackBuffer(rgb, w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    for (std::size_t i = 0; i < rgb.size(); ++i) ASSERT_EQ(rgb[i], 200) << "byte " << i;
}

TEST_F(GlDeviceTest, QuadFacingTheLightGetsAmbientPlusFullDiffuse) {
    gameLight();
    draw(square(0.5f, kTowardLight), flat(0.3f, 0.2f, 0.1f));
    // diffuse x white ambient + diffuse x (1, 0.85, 0.85) x 1
    expectColor(centre(), 255 * 0.6, 255 * (0.2 + 0.17), 255 * (0.1 + 0.085));
}

TEST_F(GlDeviceTest, QuadFacingAwayGetsAmbientOnlyAndEmissiveAdds) {
    gameLight();
    Material m = flat(0.3f, 0.2f, 0.1f);
    m.emissive = {0.1f, 0.1f, 0.1f, 0};
    draw(square(0.5f, Vector3(-kTowardLight.x, -kTowardLight.y, -kTowardLight.z)), m);
    expectColor(centre(), 255 * 0.4, 255 * 0.3, 255 * 0.2);
}

TEST_F(GlDeviceTest, TextureIsModulatedByTheLitColour) {
    gameLight();
    ImageData image;
    image.width = image.height = 2;
    for (int i = 0; i < 4; ++i) image.rgba.insert(image.rgba.end(), {128, 255, 64, 255});
    Texture* texture = device->createTexture(image);
    ASSERT_NE(texture, nullptr);
    draw(square(0.5f, kTowardLight), flat(0.3f, 0.2f, 0.1f), texture);
    expectColor(centre(), 153 * 128 / 255.0, 94.35, 47.2 * 64 / 255.0);
}

TEST_F(GlDeviceTest, CounterClockwiseFacesAreCulled) {
    draw(square(0.5f, kTowardLight, false), flat(0.3f, 0.2f, 0.1f));
    expectColor(centre(), 200, 200, 200);
    draw(square(0.5f, kTowardLight, true), flat(0.3f, 0.2f, 0.1f));
    expectColor(centre(), 0, 0, 0);  // unlit: ambient level and light are off
}

TEST_F(GlDeviceTest, DepthTestAndDepthWritesSwitch) {
    gameLight();
    const Material red = flat(0.5f, 0, 0);
    const Material green = flat(0, 0.5f, 0);
    // Depth test on: the far green square stays behind the near red one.
    device->setRenderSetting(RenderSetting::DepthTest, 1);
    draw(square(0.2f, kTowardLight), red);
    draw(square(0.8f, kTowardLight), green);
    Rgb c = centre();
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 10);

    // Depth test off: later drawing wins whatever its depth.
    device->setRenderSetting(RenderSetting::DepthTest, 0);
    draw(square(0.8f, kTowardLight), green);
    c = centre();
    EXPECT_LT(c.r, 10);
    EXPECT_GT(c.g, 200);

    // Depth writes off: a near square leaves no depth, so a far one still covers it.
    device->clear(0xFFC8C8C8u, 1.0f, 0);
    device->setRenderSetting(RenderSetting::DepthTest, 1);
    device->setRenderSetting(RenderSetting::DepthWrite, 0);
    draw(square(0.2f, kTowardLight), red);
    device->setRenderSetting(RenderSetting::DepthWrite, 1);
    draw(square(0.8f, kTowardLight), green);
    c = centre();
    EXPECT_LT(c.r, 10);
    EXPECT_GT(c.g, 200);
}

}  // namespace

// A background (drawn first with the depth test off) is held back and drawn
// last where nothing covers it. Whatever the order of the work inside, the
// picture must be the one drawing in call order gives.
TEST_F(GlDeviceTest, BackgroundDrawnFirstStaysBehindWhateverFollows) {
    gameLight();
    const Material red = flat(0.5f, 0, 0), green = flat(0, 0.5f, 0), blue = flat(0, 0, 0.5f);
    const MeshData full = square(0.9f, kTowardLight, true, 1.0f);
    const MeshData middle = square(0.5f, kTowardLight);
    const MeshData small = square(0.2f, kTowardLight, true, 0.1f);
    auto background = [&](const Material& m) {
        device->setRenderSetting(RenderSetting::DepthTest, 0);
        device->setRenderSetting(RenderSetting::DepthWrite, 0);
        draw(full, m);
        device->setRenderSetting(RenderSetting::DepthTest, 1);
        device->setRenderSetting(RenderSetting::DepthWrite, 1);
    };
    auto expectCentreAndCorner = [&](const char* what, Rgb centreWant, Rgb cornerWant) {
        SCOPED_TRACE(what);
        expectColor(centre(), centreWant.r, centreWant.g, centreWant.b);
        expectColor(pixel(10, 10), cornerWant.r, cornerWant.g, cornerWant.b);
        device->clear(0xFFC8C8C8u, 1.0f, 0);
    };
    // Lit by the full white ambient level plus the light (1, 0.85, 0.85).
    const Rgb kRed{255, 0, 0}, kGreen{0, 236, 0}, kBlue{0, 0, 236}, kGrey{200, 200, 200};

    background(red);
    draw(middle, green);
    expectCentreAndCorner("an opaque draw covers it", kGreen, kRed);

    background(red);
    draw(middle, green);
    device->setRenderSetting(RenderSetting::DepthTest, 0);
    draw(small, blue);
    device->setRenderSetting(RenderSetting::DepthTest, 1);
    expectCentreAndCorner("a later depth-off draw is an overlay over both", kBlue, kRed);

    background(red);
    device->setRenderSetting(RenderSetting::DepthWrite, 0);
    draw(middle, green);
    device->setRenderSetting(RenderSetting::DepthWrite, 1);
    expectCentreAndCorner("a draw that writes no depth still covers it", kGreen, kRed);

    for (int i = 0; i < 40; ++i) background(i % 2 ? blue : red);
    draw(middle, green);
    expectCentreAndCorner("many background draws keep their order", kGreen, kBlue);

    // Under the game's projection (near 1, far 500) a 16-bit depth buffer
    // stores everything beyond about 498.1 units as the cleared far value.
    const Matrix gameProjection = matrixPerspectiveFovLH(0.785398185f, 800.0f / 600, 1, 500);
    for (float distance : {497.9f, 498.2f, 499.0f, 499.9f, 499.99f}) {
        background(red);
        device->setTransform(Transform::Projection, gameProjection);
        draw(square(distance, kTowardLight, true, 50.0f), green);
        device->setTransform(Transform::Projection, matrixIdentity());
        expectCentreAndCorner(
            ("in the last depth steps, " + std::to_string(distance) + " units away").c_str(),
            kGreen, kRed);
    }

    device->clear(0xFFC8C8C8u, 0.5f, 0);
    background(red);
    draw(middle, green);
    expectCentreAndCorner("cleared to a nearer depth", kGreen, kRed);

    device->setRenderSetting(RenderSetting::DepthTest, 0);
    draw(middle, red);
    device->setRenderSetting(RenderSetting::DepthTest, 1);
    Light dark;
    dark.direction = Vector3(1, -4, 1);
    device->setLight(1, dark);
    device->setRenderSetting(RenderSetting::AmbientLight, 0);
    expectCentreAndCorner("drawn under the light it was asked for", kRed, kGrey);
}

// A picture over the driver's largest texture size cannot be made: the
// device says so, and a subset drawn without it is untextured, not black.
TEST_F(GlDeviceTest, TextureBeyondTheLargestSizeIsRefused) {
    gameLight();
    ImageData tooWide;
    tooWide.width = 1 << 16;  // beyond every driver's limit today
    tooWide.height = 1;
    tooWide.rgba.assign(static_cast<std::size_t>(tooWide.width) * 4, 128);
    ImageData tooTall = tooWide;
    std::swap(tooTall.width, tooTall.height);
    for (const ImageData* image : {&tooWide, &tooTall}) {
        Texture* texture = device->createTexture(*image);
        EXPECT_EQ(texture, nullptr);
        draw(square(0.5f, kTowardLight), flat(0.3f, 0.2f, 0.1f), texture);
        expectColor(centre(), 255 * 0.6, 255 * (0.2 + 0.17), 255 * (0.1 + 0.085));
    }
}
