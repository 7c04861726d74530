#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// A sign board written as Blender's glTF exporter writes one: a wall facing
// glTF's +z (its front), 24 wide and 16 high, red above, blue on its left
// and green on its right as seen from the front, with its buffer in a .bin
// beside it. Every quad is counter-clockwise seen from the front. A
// double-sided board is what Blender writes for its default material.
void writeSignBoard(const fs::path& folder, bool doubleSided = false) {
    struct Quad {
        float x0, x1, y0, y1;
    };
    const Quad quads[] = {{-12, 12, 8, 16}, {-12, 0, 0, 8}, {0, 12, 0, 8}};
    std::vector<float> positions;
    for (const Quad& q : quads) {
        for (float p : {q.x0, q.y0, 0.f, q.x1, q.y0, 0.f, q.x1, q.y1, 0.f, q.x0, q.y1, 0.f})
            positions.push_back(p);
    }
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<char> bytes(positions.size() * 4 + sizeof indices);
    std::memcpy(bytes.data(), positions.data(), positions.size() * 4);
    std::memcpy(bytes.data() + positions.size() * 4, indices, sizeof indices);
    std::ofstream(folder / "sign.bin", std::ios::binary).write(bytes.data(), bytes.size());

    std::string accessors, views, primitives, materials;
    const char* colours[] = {"1,0,0", "0,0,1", "0,1,0"};
    for (int q = 0; q < 3; ++q) {
        const std::string n = std::to_string(q);
        views += R"({"buffer":0,"byteOffset":)" + std::to_string(q * 48) + R"(,"byteLength":48},)";
        accessors += R"({"bufferView":)" + n +
                     R"(,"componentType":5126,"count":4,"type":"VEC3","min":[-12,0,0],"max":[12,16,0]},)";
        primitives += std::string(q ? "," : "") + R"({"attributes":{"POSITION":)" + n +
                      R"(},"indices":3,"material":)" + n + "}";
        materials += std::string(q ? "," : "") + R"({"pbrMetallicRoughness":{"baseColorFactor":[)" +
                     colours[q] + R"(,1]},"emissiveFactor":[)" + colours[q] + "]" +
                     (doubleSided ? R"(,"doubleSided":true)" : "") + "}";
    }
    views += R"({"buffer":0,"byteOffset":144,"byteLength":12})";
    accessors += R"({"bufferView":3,"componentType":5123,"count":6,"type":"SCALAR"})";
    std::ofstream(folder / "sign.gltf")
        << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        << R"("meshes":[{"primitives":[)" << primitives << R"(]}],"materials":[)" << materials
        << R"(],"accessors":[)" << accessors << R"(],"bufferViews":[)" << views
        << R"(],"buffers":[{"uri":"sign.bin","byteLength":)" << bytes.size() << "}]}";
}

// Replaces a map file's count line with one more and adds `line` at its end.
void appendRecord(const fs::path& file, const std::string& line) {
    std::ifstream in(file);
    std::string count, rest, l;
    std::getline(in, count);
    while (std::getline(in, l)) rest += l + "\n";
    in.close();
    std::ofstream(file, std::ios::binary) << std::stoi(count) + 1 << "\n" << rest << line << "\n";
}

// The same board, not turned: the camera up the road sees its back. A
// double-sided board shows it, mirrored as a sign seen from behind is; a
// one-sided one is culled and the town shows through.
TEST(RenderedScene, DoubleSidedModelIsSeenFromBehind) {
    for (const bool doubleSided : {true, false}) {
        SCOPED_TRACE(doubleSided ? "double-sided" : "one-sided");
        const DataFolderWithout data({});
        writeSignBoard(data.path() / "objets/city", doubleSided);
        appendRecord(data.path() / "maps/city.ldo", "11,objets/city/sign.gltf,15,24,1,");
        appendRecord(data.path() / "maps/city.map", "11,0,0,-60,0,");
        ScopedWorkingDirectory cwd(data.path());
        std::string error;
        ScriptedRunOptions options;
        options.script = *InputScript::parse("0 F3\n", error);
        options.frames = 1;
        Frame frame;
        Vector3 top, left, right;
        options.afterFrame = [&](int, float) {
            frame = grabFrame(doubleSided ? "gltf-sign-behind" : "");
            top = project(Vector3(8, 13, -60));
            left = project(Vector3(9, 3, -60));    // the board's own right
            right = project(Vector3(-9, 3, -60));  // and its own left
        };
        runScripted(options);
        ASSERT_EQ(frame.width, 800);
        auto colourAt = [&](const Vector3& p) {
            const std::uint8_t* c = frame.at(static_cast<int>(p.x), static_cast<int>(p.y));
            return std::vector<int>{c[0], c[1], c[2]};
        };
        const std::vector<int> red = colourAt(top), green = colourAt(left), blue = colourAt(right);
        const bool isRed = red[0] > 200 && red[1] < 60 && red[2] < 60;
        const bool isGreen = green[1] > 200 && green[0] < 60 && green[2] < 60;
        const bool isBlue = blue[2] > 200 && blue[0] < 60 && blue[1] < 60;
        EXPECT_EQ(isRed, doubleSided) << red[0] << "," << red[1] << "," << red[2];
        EXPECT_EQ(isGreen, doubleSided) << green[0] << "," << green[1] << "," << green[2];
        EXPECT_EQ(isBlue, doubleSided) << blue[0] << "," << blue[1] << "," << blue[2];
    }
}

TEST(RenderedScene, GltfModelStandsUprightTheRightWayRound) {
    // The car starts facing the game's -z with the chase camera behind it:
    // turned half round, the sign shows its front to the camera up the road.
    const DataFolderWithout data({});
    writeSignBoard(data.path() / "objets/city");
    appendRecord(data.path() / "maps/city.ldo", "11,objets/city/sign.gltf,15,24,1,");
    appendRecord(data.path() / "maps/city.map", "11,0,0,-60,3.1415927,");
    ScopedWorkingDirectory cwd(data.path());
    std::string error;
    ScriptedRunOptions options;
    options.script = *InputScript::parse("0 F3\n", error);
    options.frames = 1;
    Frame frame;
    Vector3 top, left, right;
    options.afterFrame = [&](int, float) {
        frame = grabFrame("gltf-sign");
        // The board's own x is the world's -x once turned half round.
        top = project(Vector3(-8, 13, -60));
        left = project(Vector3(9, 3, -60));
        right = project(Vector3(-9, 3, -60));
    };
    runScripted(options);
    ASSERT_EQ(frame.width, 800);
    auto colourAt = [&](const Vector3& p) {
        const std::uint8_t* c = frame.at(static_cast<int>(p.x), static_cast<int>(p.y));
        return std::vector<int>{c[0], c[1], c[2]};
    };
    auto says = [](const std::vector<int>& c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    };
    // Red above, blue on the left, green on the right, as in the modeller.
    // Upside down, mirrored or inside out (culled), these would be other
    // colours or the town behind.
    EXPECT_LT(top.y, left.y);
    EXPECT_LT(left.x, right.x);
    const std::vector<int> red = colourAt(top), blue = colourAt(left), green = colourAt(right);
    EXPECT_TRUE(red[0] > 200 && red[1] < 60 && red[2] < 60) << says(red);
    EXPECT_TRUE(blue[2] > 200 && blue[0] < 60 && blue[1] < 60) << says(blue);
    EXPECT_TRUE(green[1] > 200 && green[0] < 60 && green[2] < 60) << says(green);
}

}  // namespace
