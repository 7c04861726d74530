#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/app/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Shot {
    Frame frame;
    int mode = 0;
    Vector3 carOnScreen;  // pixel x, y and depth of the car's origin
};

// Where a world point lands in the 800x600 back buffer under the camera.
Vector3 project(const Vector3& p) {
    const Matrix vp = matrixMultiply(g_camera.getView(), g_camera.getProjection());
    const Vector4 c = transformPoint(p, vp);
    return {(c.x / c.w * 0.5f + 0.5f) * 800.0f, (0.5f - c.y / c.w * 0.5f) * 600.0f, c.z / c.w};
}

// Drives forward for four seconds (so the car leaves the walker behind),
// then shows one camera mode per frame, F1 to F8.
std::vector<Shot> playModes(const fs::path& data, bool keepShots = false) {
    ScopedWorkingDirectory cwd(data);
    std::string error;
    ScriptedRunOptions options;
    options.script = *InputScript::parse(
        "0-239 Up\n240 F1\n241 F2\n242 F3\n243 F4\n244 F5\n245 F6\n246 F7\n247 F8\n", error);
    options.frames = 248;
    std::vector<Shot> shots;
    options.afterFrame = [&](int frame, float) {
        if (frame < 240) return;
        Shot s;
        s.mode = g_camera.getMode();
        s.frame = grabFrame(keepShots ? "mode" + std::to_string(s.mode) : "");
        s.carOnScreen = project(g_car.getPosition());
        shots.push_back(std::move(s));
    };
    runScripted(options);
    return shots;
}

int difference(const Frame& a, const Frame& b, int x, int y) {
    const std::uint8_t* p = a.at(x, y);
    const std::uint8_t* q = b.at(x, y);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

TEST(RenderedScene, EachDrivingModeShowsTheCarWhereItsCameraLooks) {
    // The walker stays where it started and could stand between a camera and
    // the car, so both runs go without it; the second one without the car too.
    const DataFolderWithout noWalker({"objets/personnages/myman.x"});
    const DataFolderWithout noCar({"objets/personnages/myman.x", "objets/cars/mycar.x"});
    const std::vector<Shot> with = playModes(noWalker.path(), true);
    const std::vector<Shot> without = playModes(noCar.path());
    ASSERT_EQ(with.size(), 8u);
    ASSERT_EQ(without.size(), 8u);
    for (int mode = 0; mode < 8; ++mode) {
        const Shot& s = with[mode];
        EXPECT_EQ(s.mode, mode);
        const int x = static_cast<int>(s.carOnScreen.x);
        const int y = static_cast<int>(s.carOnScreen.y);
        ASSERT_TRUE(x >= 0 && x < 800 && y >= 0 && y < 600) << "mode " << mode;
        // Every mode but the fixed city view looks at the car itself.
        if (mode != 3 && mode != 7) {
            EXPECT_NEAR(x, 400, 2) << "mode " << mode;
            EXPECT_NEAR(y, 300, 2) << "mode " << mode;
        }
        // The car is drawn there: take it away and that pixel changes.
        EXPECT_GT(difference(s.frame, without[mode].frame, x, y), 30) << "mode " << mode;
    }
    // The trailing view looks 7 above the car, so the car sits below the centre.
    EXPECT_GT(with[7].carOnScreen.y, 300.0f);
}

TEST(RenderedScene, SkyAboveTheHorizonAndGreyWithoutTheDome) {
    // The chase view looks level enough to show the sky in the top rows.
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    ScriptedRunOptions options;
    options.script = *InputScript::parse("0 F3\n", error);
    options.frames = 1;
    Frame frame;
    options.afterFrame = [&](int, float) { frame = grabFrame("chase-first-frame"); };
    runScripted(options);
    const std::uint8_t* sky = frame.at(400, 10);
    EXPECT_GT(sky[2], sky[0] + 20) << "the top of the picture is blue sky";
    const std::uint8_t* centre = frame.at(400, 300);
    EXPECT_FALSE(centre[0] == 200 && centre[1] == 200 && centre[2] == 200);

    // Without the dome (and without the town, whose roofs reach the top
    // corners) the clear colour shows where the sky was.
    const DataFolderWithout noSky({"objets/skybox/skydome.x", "maps/city.map"});
    ScopedWorkingDirectory cwd2(noSky.path());
    runScripted(options);
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{795, 5}, std::pair{400, 10}}) {
        const std::uint8_t* p = frame.at(x, y);
        EXPECT_EQ(p[0], 200);
        EXPECT_EQ(p[1], 200);
        EXPECT_EQ(p[2], 200);
    }
}

}  // namespace
