#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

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

// A reloaded city frees its old models one by one while the game draws on:
// what was made after them must still draw as it should, even when the
// driver hands the freed names out again.
TEST_F(GlDeviceTest, MeshesAndTexturesFreedOneByOneLeaveTheRestDrawing) {
    gameLight();
    auto plain = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        ImageData image;
        image.width = image.height = 2;
        for (int i = 0; i < 4; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
        return image;
    };
    Texture* old = device->createTexture(plain(255, 0, 0));
    Mesh* oldMesh = device->createMesh(square(0.5f, kTowardLight));
    device->setMaterial(flat(0.3f, 0.2f, 0.1f));
    device->setTexture(0, old);
    device->drawSubset(oldMesh, 0);
    expectColor(centre(), 153, 0, 0);

    device->destroyTexture(old);
    device->destroyMesh(oldMesh);
    device->destroyTexture(old);  // not the device's any more: ignored
    Texture* fresh = device->createTexture(plain(0, 255, 0));
    ASSERT_NE(fresh, nullptr);
    draw(square(0.5f, kTowardLight), flat(0.3f, 0.2f, 0.1f), fresh);
    expectColor(centre(), 0, 94.35, 0);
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

namespace {

// Rectangles in clip space, each with its own vertex colour, appended to one
// subset of `m` (a new subset when `newSubset`).
void addRectangle(MeshData& m, float x0, float y0, float x1, float y1, float z,
                  std::uint32_t argb, bool newSubset) {
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    const Vector3 corners[4] = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}};
    for (const Vector3& corner : corners) {
        MeshVertex v;
        v.position = corner;
        v.normal = kTowardLight;
        v.color = argb;
        m.vertices.push_back(v);
    }
    if (newSubset || m.subsets.empty()) {
        m.subsets.push_back({static_cast<std::uint32_t>(m.indices.size()), 0});
        m.materials.push_back({});
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(first + i);
    m.subsets.back().indexCount += 6;
    m.hasColors = true;
    m.hasNormals = true;
}

}  // namespace

// A run of draws put under a picture in reverse order gives the pixels that
// drawing the run first gives: ties in depth go to what came later in the
// run's own order, within a subset, between subsets and between meshes.
TEST_F(GlDeviceTest, DrawingARunUnderInReverseGivesThePictureOfDrawingItFirst) {
    gameLight();
    device->setRenderSetting(RenderSetting::DepthTest, 1);
    MeshData car, ground, house;
    addRectangle(car, -0.9f, -0.9f, 0.0f, 0.0f, 0.5f, 0xFFFF0000u, true);
    // Coplanar with the car and with itself: two rectangles in one subset,
    // one in a second, overlapping one another.
    addRectangle(ground, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0xFF00FF00u, true);
    addRectangle(ground, -0.2f, -0.7f, 0.7f, 0.2f, 0.5f, 0xFF0000FFu, false);
    addRectangle(ground, 0.1f, 0.1f, 0.9f, 0.9f, 0.5f, 0xFFFFFF00u, true);
    // On the ground (a tie), in front of it and behind it.
    addRectangle(house, 0.3f, -0.9f, 0.6f, 0.6f, 0.5f, 0xFF00FFFFu, true);
    addRectangle(house, -0.8f, 0.2f, -0.3f, 0.8f, 0.3f, 0xFFFF00FFu, true);
    addRectangle(house, -0.4f, -0.3f, 0.2f, 0.1f, 0.7f, 0xFF808080u, true);
    Mesh* meshes[] = {device->createMesh(car), device->createMesh(ground),
                      device->createMesh(house)};
    const std::uint32_t subsets[] = {1, 2, 3};
    Material material;  // the vertex colours give the diffuse
    device->setMaterial(material);
    auto drawMesh = [&](int i, bool lastFirst) {
        for (std::uint32_t k = 0; k < subsets[i]; ++k)
            device->drawSubset(meshes[i], lastFirst ? subsets[i] - 1 - k : k);
    };
    auto picture = [&] {
        device->endScene();
        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readBackBuffer(rgb, w, h));
        device->clear(0xFFC8C8C8u, 1.0f, 0);
        device->beginScene();
        return rgb;
    };

    for (int i = 0; i < 3; ++i) drawMesh(i, false);
    const std::vector<std::uint8_t> forward = picture();
    // The house's coplanar rectangle, drawn last, wins its tie with the ground.
    const std::size_t tie = (static_cast<std::size_t>(300) * 800 + 580) * 3;
    EXPECT_GT(forward[tie + 2], 200);
    EXPECT_GT(forward[tie + 1], 200);

    drawMesh(2, false);
    device->setRenderSetting(RenderSetting::DrawUnder, 1);
    drawMesh(1, true);
    drawMesh(0, true);
    device->setRenderSetting(RenderSetting::DrawUnder, 0);
    EXPECT_TRUE(picture() == forward) << "the run drawn under differs";

    // Drawn after the house as plain draws, the ties go the other way.
    drawMesh(2, false);
    drawMesh(1, false);
    drawMesh(0, false);
    EXPECT_FALSE(picture() == forward);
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

namespace {

// Pixels of row `y` that are neither `a` nor `b` (within 2): the blended
// ones a stretched picture has along its edges, and a sharp one has not.
int blendedInRow(const std::vector<std::uint8_t>& rgb, int width, int y, Rgb a, Rgb b) {
    auto near = [](const std::uint8_t* p, Rgb c) {
        return std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 && std::abs(p[2] - c.b) <= 2;
    };
    int blended = 0;
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        if (!near(p, a) && !near(p, b)) ++blended;
    }
    return blended;
}

}  // namespace

// Below scale 1 the scene is drawn smaller and stretched smoothly to the
// window, so its edges blend; an overlay drawn after beginOverlay is sharp,
// at the window's full size, over the scene. At scale 1 the scene is sharp.
TEST_F(GlDeviceTest, RenderScaleStretchesTheSceneButNotTheOverlay) {
    const Rgb kGrey{200, 200, 200}, kRed{127, 0, 0}, kBlue{0, 0, 127};
    for (float scale : {1.0f, 0.5f, 0.25f}) {
        SCOPED_TRACE(scale);
        device->endScene();
        device->setRenderScale(scale);
        device->clear(0xFFC8C8C8u, 1.0f, 0);
        device->beginScene();
        // The scene: a red square in the middle (unlit: its emissive colour).
        Material red = flat(0, 0, 0);
        red.emissive = {0.5f, 0, 0, 0};
        draw(square(0.5f, kTowardLight, true, 0.301f), red);
        device->beginOverlay();
        // The overlay: a blue bar across the lower middle, over the scene.
        Material blue = flat(0, 0, 0);
        blue.emissive = {0, 0, 0.5f, 0};
        device->setRenderSetting(RenderSetting::DepthTest, 0);
        MeshData bar = square(0.5f, kTowardLight, true, 0.2f);
        for (MeshVertex& v : bar.vertices) v.position.y -= 0.5f;
        draw(bar, blue);
        device->setRenderSetting(RenderSetting::DepthTest, 1);
        device->endScene();

        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(device->readBackBuffer(rgb, w, h));
        EXPECT_EQ(w, 800);  // the picture is the window's size whatever the scale
        EXPECT_EQ(h, 600);
        int bw = 0, bh = 0;
        device->backBufferSize(bw, bh);
        EXPECT_EQ(bw, 800);
        EXPECT_EQ(bh, 600);
        const int sceneBlend = blendedInRow(rgb, w, 300, kGrey, kRed);
        if (scale == 1.0f)
            EXPECT_EQ(sceneBlend, 0);
        else
            EXPECT_GT(sceneBlend, 0);
        EXPECT_EQ(blendedInRow(rgb, w, 450, kGrey, kBlue), 0) << "the overlay is drawn sharp";
        expectColor(pixel(400, 300), kRed.r, kRed.g, kRed.b);
        expectColor(pixel(400, 450), kBlue.r, kBlue.g, kBlue.b);
        device->beginScene();
    }
}

// The scaled scene follows the window's size too, and going back to scale 1
// gives the very picture a device that never scaled draws.
TEST_F(GlDeviceTest, RenderScaleFollowsTheWindowAndScaleOneIsExact) {
    auto frame = [&](float scale) {
        device->endScene();
        device->setRenderScale(scale);
        device->clear(0xFFC8C8C8u, 1.0f, 0);
        device->beginScene();
        gameLight();
        draw(square(0.5f, kTowardLight, true, 0.37f), flat(0.3f, 0.6f, 0.2f));
        device->beginOverlay();
        device->endScene();
        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readBackBuffer(rgb, w, h));
        device->beginScene();
        return std::make_tuple(rgb, w, h);
    };
    const auto before = frame(1.0f);
    frame(0.5f);
    window->resize(640, 480);
    const auto [small, w, h] = frame(0.5f);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    window->resize(800, 600);
    frame(0.5f);
    EXPECT_TRUE(std::get<0>(frame(1.0f)) == std::get<0>(before));

    // With nothing drawn over it, the scaled scene goes straight onto the
    // window at present; read back after that, it is the same picture.
    auto presented = [&](bool overlay) {
        device->endScene();
        device->setRenderScale(0.5f);
        device->clear(0xFFC8C8C8u, 1.0f, 0);
        device->beginScene();
        gameLight();
        draw(square(0.5f, kTowardLight, true, 0.37f), flat(0.3f, 0.6f, 0.2f));
        if (overlay) device->beginOverlay();
        device->endScene();
        device->present();
        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readBackBuffer(rgb, w, h));
        device->beginScene();
        return rgb;
    };
    const std::vector<std::uint8_t> straight = presented(false);
    EXPECT_TRUE(straight == presented(true));
    EXPECT_FALSE(straight == std::get<0>(before));
}

namespace {

// A two-sided material draws the face turned away too, and lights it as the
// side it is: seen from behind, a square whose front faces away from the
// light shows its lit back.
TEST_F(GlDeviceTest, TwoSidedFacesDrawFromBehindLitAsTheirOwnSide) {
    gameLight();
    const Vector3 awayFromLight(-kTowardLight.x, -kTowardLight.y, -kTowardLight.z);
    MeshData behind = square(0.5f, awayFromLight, false);  // its back is what the eye sees
    draw(behind, flat(0.3f, 0.2f, 0.1f));
    expectColor(centre(), 200, 200, 200);  // one-sided: culled
    behind.materials[0].doubleSided = true;
    draw(behind, flat(0.3f, 0.2f, 0.1f));
    expectColor(centre(), 255 * 0.6, 255 * (0.2 + 0.17), 255 * (0.1 + 0.085));
    // The front of a two-sided square is lit as before, and its back in shade.
    MeshData front = square(0.5f, kTowardLight, true);
    front.materials[0].doubleSided = true;
    draw(front, flat(0.3f, 0.2f, 0.1f));
    expectColor(centre(), 255 * 0.6, 255 * (0.2 + 0.17), 255 * (0.1 + 0.085));
    MeshData shadedBack = square(0.5f, kTowardLight, false);
    shadedBack.materials[0].doubleSided = true;
    draw(shadedBack, flat(0.3f, 0.2f, 0.1f));
    expectColor(centre(), 255 * 0.3, 255 * 0.2, 255 * 0.1);
    // A one-sided draw after them culls again.
    device->clear(0xFFC8C8C8u, 1.0f, 0);
    draw(square(0.5f, kTowardLight, false), flat(0.3f, 0.2f, 0.1f));
    expectColor(centre(), 200, 200, 200);
}

// A cut-out keeps what reaches its cutoff (texture alpha times the
// material's) and shows what lies behind the rest; without one, alpha
// changes nothing, as it always did.
TEST_F(GlDeviceTest, CutOutLeavesOutWhatIsBelowItsCutoff) {
    gameLight();
    ImageData quarter;
    quarter.width = quarter.height = 2;
    for (int i = 0; i < 4; ++i) quarter.rgba.insert(quarter.rgba.end(), {255, 255, 255, 64});
    Texture* texture = device->createTexture(quarter);
    ASSERT_NE(texture, nullptr);
    const struct {
        const char* name;
        float cutoff;
        float materialAlpha;
        bool drawn;
    } cases[] = {
        {"opaque", 0, 1, true},
        {"cut-out below the texture's alpha", 0.2f, 1, true},
        {"cut-out above it", 0.5f, 1, false},
        {"the material's alpha counts too", 0.2f, 0.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device->clear(0xFFC8C8C8u, 1.0f, 0);
        MeshData leaf = square(0.5f, kTowardLight);
        leaf.materials[0].alphaCutoff = c.cutoff;
        Material m = flat(0.3f, 0.2f, 0.1f);
        m.diffuse.a = c.materialAlpha;
        draw(leaf, m, texture);
        if (c.drawn) {
            expectColor(centre(), 255 * 0.6, 255 * (0.2 + 0.17), 255 * (0.1 + 0.085));
        } else {
            expectColor(centre(), 200, 200, 200);
        }
    }
}

// Vertex colours that tint the material (glTF's) multiply its diffuse and
// ambient colours; the .x files' stand in for the diffuse alone.
TEST_F(GlDeviceTest, TintingVertexColoursMultiplyTheMaterial) {
    gameLight();
    MeshData painted = square(0.5f, kTowardLight);
    for (MeshVertex& v : painted.vertices) v.color = 0xFF00FF80u;  // green, half blue
    painted.hasColors = painted.colorsTintMaterial = true;
    draw(painted, flat(0.3f, 0.2f, 0.1f));
    const double b = 128 / 255.0;
    expectColor(centre(), 0, 255 * (0.2 + 0.17), 255 * (0.1 + 0.085) * b);
}

}  // namespace
