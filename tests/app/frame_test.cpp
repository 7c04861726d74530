// Every operator new of this test program is counted (the counting
// allocator), the GL driver's own C++ included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_menu.h"
#include "app/globals.h"
#include "tests/app/test_support.h"
#include "tests/support/counting_allocator.h"

namespace {

using Call = RecordingDevice::Call;

// Where the world put its car and its walker in the last recorded frame:
// how the tests tell them among the draws.
struct Roles {
    Matrix car, walker;
};
Roles g_recordedRoles;

// The calls of the first frame, as the game made them.
// `afterStartUp`, when given, runs once the scene is loaded.
std::vector<Call> recordFirstFrame(RecordingGraphicsLog& log, ScriptedRunResult* result = nullptr,
                                   std::function<void()> afterStartUp = nullptr) {
    std::vector<Call> calls;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 1;
    options.makeGraphics = [&] { return makeRecordingGraphics(log); };
    options.afterStartUp = [&](ScriptedPlatform&) {
        if (afterStartUp) afterStartUp();
        log.device->calls.clear();
    };
    options.afterFrame = [&](int, float) {
        calls = log.device->calls;
        g_recordedRoles = {g_world.car.worldMatrix(), g_world.walker.worldMatrix()};
    };
    ScriptedRunResult r = runScripted(options);
    if (result) *result = r;
    return calls;
}

std::vector<std::size_t> indicesOf(const std::vector<Call>& calls, const std::string& name) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == name) out.push_back(i);
    return out;
}

std::size_t drawsBetween(const std::vector<Call>& calls, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) n += calls[i].name == "drawSubset" ? 1 : 0;
    return n;
}

std::vector<std::size_t> worldTransforms(const std::vector<Call>& calls);

// The draws from the world transform at `world` to the next one (or the
// frame's end): one object's.
std::size_t drawsOfObjectAt(const std::vector<Call>& calls, std::size_t world) {
    const std::vector<std::size_t> worlds = worldTransforms(calls);
    const auto next = std::upper_bound(worlds.begin(), worlds.end(), world);
    return drawsBetween(calls, world, next == worlds.end() ? calls.size() : *next);
}

// Where the world's car and walker of the recorded frame get their world
// transforms; 0 when they do not.
struct CarAndWalker {
    std::size_t car = 0, walker = 0;
};
CarAndWalker findCarAndWalker(const std::vector<Call>& calls) {
    CarAndWalker found;
    for (std::size_t k : worldTransforms(calls)) {
        if (calls[k].matrix == g_recordedRoles.car) found.car = k;
        if (calls[k].matrix == g_recordedRoles.walker) found.walker = k;
    }
    return found;
}

constexpr std::uint32_t kView = static_cast<std::uint32_t>(Transform::View);
constexpr std::uint32_t kDepthTest = static_cast<std::uint32_t>(RenderSetting::DepthTest);
constexpr std::uint32_t kDepthWrite = static_cast<std::uint32_t>(RenderSetting::DepthWrite);

TEST(SceneFrame, SkyFirstWithDepthOffThenCarAndWalkerUnderTheCameraView) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingGraphicsLog log;
    int cityActive = 0;
    const std::vector<Call> calls = recordFirstFrame(log, nullptr, [&] {
        for (int k = 0; k < g_cityMap.getPlacedCount(); ++k)
            cityActive += g_cityMap.isPlacedActive(k) ? 1 : 0;
    });
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "clear");
    EXPECT_EQ(calls.front().a, 0xFFC8C8C8u);
    EXPECT_EQ(calls.back().name, "present");

    // The sky reads the camera's view back, draws centred 4 below the eye
    // with both depth switches off, then puts everything back.
    const auto reads = indicesOf(calls, "getTransform");
    ASSERT_EQ(reads.size(), 1u);
    std::size_t i = reads[0];
    ASSERT_EQ(calls[i - 1].name, "setTransform");
    ASSERT_EQ(calls[i - 1].a, kView);
    const Matrix cameraView = calls[i - 1].matrix;
    ASSERT_EQ(calls[i + 1].name, "setTransform");
    Matrix skyView = cameraView;
    skyView._41 = 0;
    skyView._42 = -4;
    skyView._43 = 0;
    EXPECT_EQ(calls[i + 1].matrix, skyView);
    EXPECT_EQ(calls[i + 2].a, kDepthTest);
    EXPECT_EQ(calls[i + 2].b, 0u);
    EXPECT_EQ(calls[i + 3].a, kDepthWrite);
    EXPECT_EQ(calls[i + 3].b, 0u);

    const auto worlds = worldTransforms(calls);
    // Sky, car, walker, and one world matrix per city entry the camera
    // sees (the map's own tests check which those are, and in what order).
    EXPECT_GT(cityActive, 100);
    ASSERT_GT(worlds.size(), 3u);
    ASSERT_LE(worlds.size(), 3u + cityActive);
    EXPECT_EQ(worlds[0], i + 4);  // the sky is drawn first, after its view and switches
    // Every subset of every object: material, texture, draw.
    for (std::size_t k = worlds[0] + 1; k < calls.size(); ++k) {
        if (calls[k].name != "drawSubset") continue;
        EXPECT_EQ(calls[k - 1].name, "setTexture");
        EXPECT_EQ(calls[k - 2].name, "setMaterial");
    }
    // View and depth come back once the sky is drawn, before anything else.
    const std::size_t afterSky = worlds[1];
    EXPECT_EQ(drawsBetween(calls, worlds[0], afterSky), drawsOfObjectAt(calls, worlds[0]));
    const std::size_t back = afterSky - 3;
    ASSERT_EQ(calls[back].name, "setTransform");
    EXPECT_EQ(calls[back].matrix, cameraView);
    EXPECT_EQ(calls[back + 1].a, kDepthTest);
    EXPECT_EQ(calls[back + 1].b, 1u);
    EXPECT_EQ(calls[back + 2].a, kDepthWrite);
    EXPECT_EQ(calls[back + 2].b, 1u);
    const CarAndWalker found = findCarAndWalker(calls);
    ASSERT_NE(found.car, 0u);
    ASSERT_NE(found.walker, 0u);
    const std::size_t carWorld = found.car;
    // The car is drawn at twice its size, from (0, 2, 2) where it starts (it
    // has not moved in one frame without throttle).
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._11, 2.0f);
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._22, 2.0f);
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._33, 2.0f);
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._42, 2.0f);
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._43, 2.0f);
    EXPECT_GT(drawsOfObjectAt(calls, worlds[0]), 0u);
    EXPECT_GT(drawsOfObjectAt(calls, found.car), 0u);
    EXPECT_GT(drawsOfObjectAt(calls, found.walker), 0u);
}

std::vector<std::size_t> worldTransforms(const std::vector<Call>& calls) {
    std::vector<std::size_t> w;
    for (std::size_t k : indicesOf(calls, "setTransform"))
        if (calls[k].a == static_cast<std::uint32_t>(Transform::World)) w.push_back(k);
    return w;
}

TEST(SceneFrame, AMissingFileIsReportedOnceAndOnlyItsObjectGoesUndrawn) {
    struct Case {
        const char* removed;
        const char* box;
        int undrawn;  // 0 sky, 1 car, 2 walker; -1: everything drawn
        const char* object;
    };
    const Case cases[] = {
        {"objets/skybox/skydome.x", "Impossible de trouver l'Objet", 0, "sky"},
        {"objets/cars/mycar.x", "Impossible de trouver l'Objet", 1, "car"},
        {"objets/personnages/myman.x", "Impossible de trouver l'Objet", 2, "walker"},
        // A texture: its material is drawn untextured.
        {"objets/cars/carplate.png", "Impossible de trouver le fichier de texture.", -1, "car"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        const DataFolderWithout folder({c.removed});
        ScopedWorkingDirectory cwd(folder.path());
        RecordingGraphicsLog log;
        ScriptedRunResult r;
        std::vector<std::string> loadErrors;
        const std::vector<Call> calls = recordFirstFrame(log, &r, [&] {
            const SceneObject* objects[] = {&g_skyDome, &g_car, &g_walker};
            const std::string object = c.object;
            const int which = object == "sky" ? 0 : object == "car" ? 1 : 2;
            loadErrors = objects[which]->getLoadErrors();
        });
        ASSERT_EQ(r.boxes.size(), 1u);
        EXPECT_EQ(r.boxes[0].text, c.box);
        EXPECT_EQ(r.boxes[0].caption, "Erreur");
        EXPECT_FALSE(r.boxes[0].owned);
        // The reader's own reason is kept, naming the file.
        ASSERT_EQ(loadErrors.size(), 1u);
        const std::string file = std::filesystem::path(c.removed).filename().string();
        EXPECT_NE(loadErrors[0].find(file), std::string::npos) << loadErrors[0];

        const auto worlds = worldTransforms(calls);
        ASSERT_GT(worlds.size(), 3u);
        const CarAndWalker found = findCarAndWalker(calls);
        const std::size_t objects[] = {worlds[0], found.car, found.walker};
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(objects[i], 0u) << "object " << i;
            if (i == c.undrawn)
                EXPECT_EQ(drawsOfObjectAt(calls, objects[i]), 0u) << "object " << i;
            else
                EXPECT_GT(drawsOfObjectAt(calls, objects[i]), 0u) << "object " << i;
        }
    }
}

// A texture file that reads but that the device cannot make (beyond the
// driver's largest size, out of memory) counts as one that failed to load.
TEST(SceneFrame, ATextureTheDeviceCannotMakeIsReportedAndItsSubsetDrawnUntextured) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingGraphicsLog log;
    log.failTextures = true;
    ScriptedRunResult r;
    std::vector<std::string> carErrors;
    const std::vector<Call> calls =
        recordFirstFrame(log, &r, [&] { carErrors = g_car.getLoadErrors(); });
    ASSERT_FALSE(r.boxes.empty());
    for (const auto& box : r.boxes) {
        EXPECT_EQ(box.text, "Impossible de trouver le fichier de texture.");
        EXPECT_EQ(box.caption, "Erreur");
        EXPECT_FALSE(box.owned);
    }
    ASSERT_FALSE(carErrors.empty());
    EXPECT_NE(carErrors[0].find("the device could not make the texture"), std::string::npos)
        << carErrors[0];
    const auto binds = indicesOf(calls, "setTexture");
    ASSERT_FALSE(binds.empty());
    for (std::size_t k : binds) EXPECT_EQ(calls[k].object, nullptr);
    EXPECT_EQ(indicesOf(calls, "drawSubset").size(), binds.size());  // every subset still drawn
}

TEST(SceneFrame, AFrameWhoseSceneCannotBeginDrawsAndSimulatesNothingButPresents) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingGraphicsLog log;
    std::string error;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 1;
    options.script = *InputScript::parse("0 Up\n", error);
    options.makeGraphics = [&] { return makeRecordingGraphics(log); };
    options.afterStartUp = [&](ScriptedPlatform&) {
        log.device->calls.clear();
        log.device->failBeginScene = true;
    };
    std::vector<std::string> names;
    float spin = -1;
    Vector3 position;
    options.afterFrame = [&](int, float) {
        for (const Call& c : log.device->calls) names.push_back(c.name);
        spin = g_car.getWheelSpin(0);
        position = g_car.getPosition();
    };
    runScripted(options);
    EXPECT_EQ(names, (std::vector<std::string>{"clear", "beginScene", "present"}));
    EXPECT_EQ(spin, 0.0f);  // the throttle was opened, but the car never stepped
    EXPECT_EQ(position, Vector3(0, 2, 2));
}

TEST(StartUp, DepthOnBeforeTheSceneLoadsThenTheLightAndTheAmbientLevel) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingGraphicsLog log;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 1;
    options.makeGraphics = [&] { return makeRecordingGraphics(log); };
    std::vector<Call> calls;
    Light light;
    options.afterStartUp = [&](ScriptedPlatform&) {
        calls = log.device->calls;
        light = log.device->light;
    };
    runScripted(options);

    const auto settings = indicesOf(calls, "setRenderSetting");
    const auto meshes = indicesOf(calls, "createMesh");
    const auto textures = indicesOf(calls, "createTexture");
    ASSERT_FALSE(settings.empty());
    ASSERT_GT(meshes.size(), 3u);  // car, walker, sky, then the city's models
    ASSERT_FALSE(textures.empty());
    // The depth test is switched on first, before any mesh is made.
    EXPECT_EQ(settings.front(), 0u);
    EXPECT_EQ(calls[0].a, static_cast<std::uint32_t>(RenderSetting::DepthTest));
    EXPECT_EQ(calls[0].b, 1u);

    // Then the whole scene, and after it the light in slot 1, switched on,
    // and a white ambient level.
    const auto lights = indicesOf(calls, "setLight");
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_GT(lights[0], meshes.back());
    EXPECT_GT(lights[0], textures.back());
    EXPECT_EQ(calls[lights[0]].a, 1u);
    ASSERT_EQ(calls.size(), lights[0] + 3);
    EXPECT_EQ(calls[lights[0] + 1].name, "lightEnable");
    EXPECT_EQ(calls[lights[0] + 1].a, 1u);
    EXPECT_EQ(calls[lights[0] + 1].b, 1u);
    EXPECT_EQ(calls[lights[0] + 2].name, "setRenderSetting");
    EXPECT_EQ(calls[lights[0] + 2].a, static_cast<std::uint32_t>(RenderSetting::AmbientLight));
    EXPECT_EQ(calls[lights[0] + 2].b, 0xFFFFFFFFu);

    // A white light tinted towards red, shining down and along +x and +z.
    EXPECT_EQ(light.type, LightType::Directional);
    EXPECT_EQ(light.diffuse, (ColorValue{1.0f, 0.85f, 0.85f, 0.0f}));
    EXPECT_EQ(light.specular, (ColorValue{1, 1, 1, 1}));
    EXPECT_EQ(light.ambient, (ColorValue{0, 0, 0, 0}));
    EXPECT_EQ(light.direction, Vector3(1, -4, 1));
}

}  // namespace

namespace {

TEST(SceneObjectLoad, CopiesShareTheMeshMaterialsAndTextures) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingDevice device;
    SceneObject original;
    ASSERT_EQ(original.load(&device, "objets/cars/mycar.x"), kOk);
    const std::size_t resources = device.liveResources();
    SceneObject copy = original;
    EXPECT_EQ(copy.getMesh(), original.getMesh());
    EXPECT_EQ(copy.getMaterials(), original.getMaterials());
    EXPECT_EQ(copy.getTextures(), original.getTextures());
    EXPECT_EQ(device.liveResources(), resources);  // nothing loaded again
    // Ambient is set from diffuse on every material.
    for (std::uint32_t i = 0; i < copy.getMaterialCount(); ++i)
        EXPECT_EQ(copy.getMaterials()[i].ambient, copy.getMaterials()[i].diffuse);
    device.release();
    EXPECT_EQ(device.liveResources(), 0u);
}

// A drive that touches what a frame can do: throttle, steering, the
// handbrake, every camera, the mouse, out of the car and back in.
const char* const kDrive =
    "0-150 Up\n20-60 Left mx=5\n70-90 RControl\n80-120 Right my=-2\n"
    "10 F2\n20 F3\n30 F4\n40 F5\n50 F6\n60 F7\n70 F8\n80 V\n90 F3\n"
    "100 P\n101 F2\n102-130 Up mx=3\n131 F1\n140 P\n";

TEST(Frame, DrawnFramesAllocateNothingFromTheSecondOnAtAnySize) {
    const struct {
        int width, height;
    } sizes[] = {{800, 600}, {1920, 1080}, {333, 777}};
    for (const auto& size : sizes) {
        ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
        std::string error;
        ScriptedRunOptions options;
        options.script = *InputScript::parse(kDrive, error);
        options.frames = 160;
        options.windowWidth = size.width;
        options.windowHeight = size.height;
        // The pause menu, closed, costs nothing either.
        GameMenu menu(GameMenu::Setup{}, nullptr, nullptr);
        options.observers.push_back(&menu);
        options.menu = &menu;
        long afterFirst = -1, afterLast = -1;
        int drawn = 0;
        options.afterFrame = [&](int frame, float) {
            if (frame == 0) afterFirst = allocationCount();
            afterLast = allocationCount();
            drawn += g_cityMap.getDrawnCount() > 0;
        };
        const ScriptedRunResult run = runScripted(options);
        ASSERT_EQ(run.framesRun, 160);
        EXPECT_EQ(drawn, 160) << "the town was not drawn";
        EXPECT_EQ(afterLast - afterFirst, 0) << size.width << "x" << size.height;
    }
}

}  // namespace
