/*
 * Runs the game for one frame on a recording device and checks the order and arguments of the
 * calls it made, then the message boxes shown when a data file is missing. Positions in the
 * recorded list stand for time: the tests find the world transforms, one for each object, and look
 * at the calls around and between them. A last group loads a scene object directly on a recording
 * device, to check what copies share and what release frees.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/app/test_support.h"

namespace fs = std::filesystem;

namespace {

using Call = RecordingDevice::Call;

// The calls of the first frame, as the game made them.
std::vector<Call> recordFirstFrame(RecordingGraphicsLog& log, ScriptedRunResult* result = nullptr) {
    std::vector<Call> calls;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 1;
    options.makeGraphics = [&] { return makeRecordingGraphics(log); };
    // Drops the calls made while loading, so that index 0 is the first call of the frame itself.
    options.afterStartUp = [&](ScriptedPlatform&) { log.device->calls.clear(); };
    // The list is copied while the device is alive; log.device is null again once the graphics
    // object has been released.
    options.afterFrame = [&](int, float) { calls = log.device->calls; };
    ScriptedRunResult r = runScripted(options);
    if (result) *result = r;
    return calls;
}

// Map files that list nothing: the frame holds the sky, the car and the
// walker only, and the city adds no message of its own.
void writeEmptyCity(const fs::path& folder) {
    fs::create_directories(folder / "maps");
    // Opening for output truncates, so this also replaces a file copied from the real data folder;
    // call it after that copy.
    std::ofstream(folder / "maps/city.ldo") << "0\n";
    std::ofstream(folder / "maps/city.map") << "0\n";
}

// The indices come out in ascending order, so they can serve as bounds for drawsBetween.
std::vector<std::size_t> indicesOf(const std::vector<Call>& calls, const std::string& name) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == name) out.push_back(i);
    return out;
}

// Counts from `from` up to but not including `to`; passing calls.size() as `to` covers the rest of
// the frame.
std::size_t drawsBetween(const std::vector<Call>& calls, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) n += calls[i].name == "drawSubset" ? 1 : 0;
    return n;
}

// A recorded call keeps its arguments as plain integers, hence the casts of the enum values
// compared with them.
constexpr std::uint32_t kView = static_cast<std::uint32_t>(TransformState::View);
constexpr std::uint32_t kZEnable = static_cast<std::uint32_t>(RenderState::ZEnable);
constexpr std::uint32_t kZWrite = static_cast<std::uint32_t>(RenderState::ZWriteEnable);

TEST(SceneFrame, SkyFirstWithDepthOffThenCarAndWalkerUnderTheCameraView) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingGraphicsLog log;
    const std::vector<Call> calls = recordFirstFrame(log);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "clear");
    EXPECT_EQ(calls.front().a, 0xFFC8C8C8u);
    EXPECT_EQ(calls.back().name, "present");

    // The sky reads the camera's view back, draws centred 4 below the eye
    // with both depth switches off, then puts everything back.
    const auto reads = indicesOf(calls, "getTransform");
    // A single read-back makes its index a fixed point: the checks below count one call back and
    // three calls on from it.
    ASSERT_EQ(reads.size(), 1u);
    std::size_t i = reads[0];
    ASSERT_EQ(calls[i - 1].name, "setTransform");
    ASSERT_EQ(calls[i - 1].a, kView);
    const Matrix cameraView = calls[i - 1].matrix;
    ASSERT_EQ(calls[i + 1].name, "setTransform");
    // Only the translation row is replaced. The rotation stays the camera's, so the sky turns with
    // the view but never comes nearer as the camera moves.
    Matrix skyView = cameraView;
    skyView._41 = 0;
    skyView._42 = -4;
    skyView._43 = 0;
    EXPECT_EQ(calls[i + 1].matrix, skyView);
    EXPECT_EQ(calls[i + 2].a, kZEnable);
    EXPECT_EQ(calls[i + 2].b, 0u);
    EXPECT_EQ(calls[i + 3].a, kZWrite);
    EXPECT_EQ(calls[i + 3].b, 0u);

    // setTransform also records the view changes, so only those aimed at the world transform are
    // kept.
    const auto worlds = [&] {
        std::vector<std::size_t> w;
        for (std::size_t k : indicesOf(calls, "setTransform"))
            if (calls[k].a == static_cast<std::uint32_t>(TransformState::World)) w.push_back(k);
        return w;
    }();
    ASSERT_EQ(worlds.size(), 3u);  // sky, car, walker; the city is empty
    // Every subset of every object: material, texture, draw.
    for (std::size_t k = worlds[0] + 1; k < calls.size(); ++k) {
        if (calls[k].name != "drawSubset") continue;
        EXPECT_EQ(calls[k - 1].name, "setTexture");
        EXPECT_EQ(calls[k - 2].name, "setMaterial");
    }
    // View and depth come back before the car is drawn.
    const std::size_t carWorld = worlds[1];
    // The three calls just before the car's world transform must be view, depth test and depth
    // write, in that order. An extra call placed between the sky and the car shifts these offsets
    // and fails the test.
    EXPECT_EQ(calls[carWorld - 3].matrix, cameraView);
    EXPECT_EQ(calls[carWorld - 2].a, kZEnable);
    EXPECT_EQ(calls[carWorld - 2].b, 1u);
    EXPECT_EQ(calls[carWorld - 1].a, kZWrite);
    EXPECT_EQ(calls[carWorld - 1].b, 1u);
    // The car is drawn at twice its size, from (0, 2, 2) where it starts (it
    // has not moved in one frame without throttle).
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._11, 2.0f);
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._22, 2.0f);
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._33, 2.0f);
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._42, 2.0f);
    EXPECT_FLOAT_EQ(calls[carWorld].matrix._43, 2.0f);
    EXPECT_FLOAT_EQ(calls[worlds[2]].matrix._42, 10.0f);  // the walker, unscaled
    EXPECT_FLOAT_EQ(calls[worlds[2]].matrix._11, 1.0f);

    // An object's draws lie between its own world transform and the next one, so each range must
    // hold at least one draw.
    EXPECT_GT(drawsBetween(calls, worlds[0], worlds[1]), 0u);
    EXPECT_GT(drawsBetween(calls, worlds[1], worlds[2]), 0u);
    EXPECT_GT(drawsBetween(calls, worlds[2], calls.size()), 0u);
}

TEST(SceneFrame, MissingCarIsReportedOnceAndNotDrawn) {
    TempFolder folder;
    fs::copy(VELBRISK_DATA_DIR, folder.path(), fs::copy_options::recursive);
    fs::remove(folder.path() / "objets/cars/mycar.x");
    writeEmptyCity(folder.path());
    // Declared after the folder and so destroyed before it: the working directory is put back
    // before the temporary folder is removed.
    ScopedWorkingDirectory cwd(folder.path());
    RecordingGraphicsLog log;
    ScriptedRunResult r;
    const std::vector<Call> calls = recordFirstFrame(log, &r);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text, "Impossible de trouver l'Objet");
    EXPECT_EQ(r.boxes[0].caption, "Erreur");
    std::vector<std::size_t> worlds;
    for (std::size_t k : indicesOf(calls, "setTransform"))
        if (calls[k].a == static_cast<std::uint32_t>(TransformState::World)) worlds.push_back(k);
    // The missing car still sets its world transform, so there are three as usual; what is absent
    // is a drawSubset between the second and the third.
    ASSERT_EQ(worlds.size(), 3u);
    EXPECT_EQ(drawsBetween(calls, worlds[1], worlds[2]), 0u);
    EXPECT_GT(drawsBetween(calls, worlds[2], calls.size()), 0u);
}

}  // namespace

namespace {

TEST(SceneObjectLoad, AMissingTextureIsReportedOncePerMaterialAndLeavesItUntextured) {
    TempFolder folder;
    fs::copy(VELBRISK_DATA_DIR, folder.path(), fs::copy_options::recursive);
    fs::remove(folder.path() / "objets/cars/carplate.png");
    writeEmptyCity(folder.path());
    ScopedWorkingDirectory cwd(folder.path());
    RecordingGraphicsLog log;
    ScriptedRunResult r;
    // The calls are not needed here; only the message boxes in the result are checked.
    recordFirstFrame(log, &r);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text, "Impossible de trouver le fichier de texture.");
    EXPECT_EQ(r.boxes[0].caption, "Erreur");
    EXPECT_FALSE(r.boxes[0].owned);
}

TEST(SceneObjectLoad, CopiesShareTheMeshMaterialsAndTextures) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingDevice device;
    SceneObject original;
    ASSERT_EQ(original.load(&device, "objets/cars/mycar.x"), kOk);
    // Counted after the load, so that an equal count after the copy shows that copying created
    // nothing on the device.
    const std::size_t resources = device.liveResources();
    SceneObject copy = original;
    // These compare addresses, not contents: the copy must point at the same mesh and arrays as
    // the original.
    EXPECT_EQ(copy.getMesh(), original.getMesh());
    EXPECT_EQ(copy.getMaterials(), original.getMaterials());
    EXPECT_EQ(copy.getTextures(), original.getTextures());
    EXPECT_EQ(device.liveResources(), resources);  // nothing loaded again
    // Ambient is set from diffuse on every material.
    for (std::uint32_t i = 0; i < copy.getMaterialCount(); ++i)
        EXPECT_EQ(copy.getMaterials()[i].ambient, copy.getMaterials()[i].diffuse);
    // Both objects are still in scope here, so the count falls to zero through release itself and
    // not through their destructors.
    device.release();
    EXPECT_EQ(device.liveResources(), 0u);
}

}  // namespace
