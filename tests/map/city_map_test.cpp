#include "map/city_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "gfx/headless/recording_device.h"
#include "report/message_box.h"
#include "tests/app/test_support.h"

namespace fs = std::filesystem;

namespace {

// One triangle with one plain material: enough for one subset to be drawn.
const char* const kTriangle = R"(xof 0302txt 0064
Mesh {
 3;
 0.0;0.0;0.0;,
 1.0;0.0;0.0;,
 0.0;1.0;0.0;;
 1;
 3;0,1,2;;
 MeshMaterialList {
  1;
  1;
  0;;
  Material {
   1.0;1.0;1.0;1.0;;
   0.0;
   0.0;0.0;0.0;;
   0.0;0.0;0.0;;
  }
 }
}
)";

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct Box {
    bool owned;
    std::string text;
    std::string caption;
};
std::vector<Box> g_boxes;

// Captures message boxes for the life of the object.
struct CapturedBoxes {
    CapturedBoxes() {
        g_boxes.clear();
        setMessageBoxSink([](bool owned, const char* text, const char* caption) {
            g_boxes.push_back({owned, text, caption});
        });
    }
    ~CapturedBoxes() { setMessageBoxSink(nullptr); }
};

// A working directory holding two triangle models and the given map files.
struct CityFolder {
    TempFolder folder;
    ScopedWorkingDirectory cwd{folder.path()};

    explicit CityFolder(const std::string& map) {
        writeFile(folder.path() / "objets/city/a.x", kTriangle);
        writeFile(folder.path() / "objets/city/b.x", kTriangle);
        writeFile(folder.path() / "maps/city.ldo",
                  "2\n1,objets/city/a.x,5,6,7,\n"
                  "2,objets/city/b.x,1,2,3,\n");
        writeFile(folder.path() / "maps/city.map", map);
    }
};

// The x of every world transform set, in order.
std::vector<float> drawnAt(const RecordingDevice& device) {
    std::vector<float> xs;
    for (const RecordingDevice::Call& c : device.calls)
        if (c.name == "setTransform" && c.a == static_cast<std::uint32_t>(Transform::World))
            xs.push_back(c.matrix._41);
    return xs;
}

TEST(CityMapDraw, DrawsTheFilledEntriesInsideTheCountInOrder) {
    const std::string records = "1,0,0,0,0,\n2,10,0,0,0,\n55,20,0,0,0,\n1,30,0,0,0,\n";
    struct Case {
        const char* count;
        std::vector<float> drawn;
    };
    const Case cases[] = {
        {"0", {}},
        {"-2", {}},
        {"2", {0, 10}},
        // The empty slot 55 keeps its place but is never drawn.
        {"3", {0, 10}},
        {"4", {0, 10, 30}},
        {"200", {0, 10, 30}},
    };
    for (const Case& c : cases) {
        CityFolder city(std::string(c.count) + "\n" + records);
        RecordingDevice device;
        auto map = std::make_unique<CityMap>();
        map->loadMap(&device);
        device.calls.clear();
        map->draw();
        EXPECT_EQ(drawnAt(device), c.drawn) << c.count;
        std::size_t subsets = 0;
        for (const auto& call : device.calls) subsets += call.name == "drawSubset" ? 1 : 0;
        EXPECT_EQ(subsets, c.drawn.size()) << c.count;
    }
}

TEST(CityMapDraw, LeavesOutWhatTheCameraCannotSeeAndDrawsTheRestNearestFirst) {
    // Entries 0 and 1 lie so close in depth that the depth buffer could not
    // tell them apart: they keep their file order. 3 is far to the side and
    // 4 behind the eye.
    CityFolder city(
        "6\n1,5,0,100.3,0,\n1,6,0,100,0,\n1,1,0,20,0,\n1,300,0,0,0,\n1,3,0,-30,0,\n"
        "2,2,0,60,0,\n");
    RecordingDevice device;
    auto map = std::make_unique<CityMap>();
    map->loadMap(&device);
    const Matrix view = matrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const Matrix projection = matrixPerspectiveFovLH(3.14159265f / 4, 1.3f, 1.0f, 500.0f);
    device.calls.clear();
    map->draw(view, projection);
    EXPECT_EQ(drawnAt(device), (std::vector<float>{1, 2, 5, 6}));
    EXPECT_EQ(map->getDrawnCount(), 4);

    // Without it, and without a camera, every entry goes in file order.
    for (bool viewOrdering : {false, true}) {
        map->setViewOrdering(viewOrdering);
        device.calls.clear();
        if (viewOrdering)
            map->draw();
        else
            map->draw(view, projection);
        EXPECT_EQ(drawnAt(device), (std::vector<float>{5, 6, 1, 300, 3, 2}));
        EXPECT_EQ(map->getDrawnCount(), 6);
    }
}

// The x of every world transform set, with "under" where drawing under
// starts and "over" where it stops.
std::vector<std::string> drawnAtAndUnder(const RecordingDevice& device) {
    std::vector<std::string> out;
    for (const RecordingDevice::Call& c : device.calls) {
        if (c.name == "setTransform" && c.a == static_cast<std::uint32_t>(Transform::World))
            out.push_back(std::to_string(c.matrix._41).substr(0, 4));
        if (c.name == "setRenderSetting" &&
            c.a == static_cast<std::uint32_t>(RenderSetting::DrawUnder))
            out.push_back(c.b ? "under" : "over");
    }
    return out;
}

TEST(CityMapDraw, AGroundUnderTheCameraAtTheHeadOfTheFileGoesUnderTheRest) {
    // The eye is at z = -10 looking along +z; the sphere of an entry at
    // (-0.5, -0.5, -9.5) holds it, as a ground's holds the camera on it.
    const Matrix view = matrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const Matrix projection = matrixPerspectiveFovLH(3.14159265f / 4, 1.3f, 1.0f, 500.0f);
    struct Case {
        const char* map;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        // The ground, then the car and walker, go under the rest, last first.
        {"3\n1,-0.5,-0.5,-9.5,0,\n1,5,0,100,0,\n1,1,0,20,0,\n",
         {"1.00", "5.00", "under", "-0.5", "200.", "100.", "over"}},
        // Two grounds at the head: under in reverse file order.
        {"3\n1,-0.5,-0.5,-9.5,0,\n2,-0.5,-0.5,-9.5,0,\n1,1,0,20,0,\n",
         {"1.00", "under", "-0.5", "-0.5", "200.", "100.", "over"}},
        // Not at the head of the file: it is ordered with the rest, nearest
        // first, and only the car and walker go under.
        {"3\n1,1,0,20,0,\n1,-0.5,-0.5,-9.5,0,\n1,5,0,100,0,\n",
         {"-0.5", "1.00", "5.00", "under", "200.", "100.", "over"}},
    };
    for (const Case& c : cases) {
        CityFolder city(c.map);
        RecordingDevice device;
        auto map = std::make_unique<CityMap>();
        map->loadMap(&device);
        SceneObject car, walker;
        ASSERT_EQ(car.load(&device, "objets/city/a.x"), 0);
        ASSERT_EQ(walker.load(&device, "objets/city/b.x"), 0);
        car.setPosition({100, 0, 300});
        walker.setPosition({200, 0, 300});
        SceneObject* const before[] = {&car, &walker};
        device.calls.clear();
        map->draw(view, projection, before);
        EXPECT_EQ(drawnAtAndUnder(device), c.drawn) << c.map;
        EXPECT_EQ(map->getDrawnCount(), 3) << c.map;
    }
}

// A drive through the town under every camera: out of the car, round the
// corner, through all nine camera modes, the walker's two included. Each
// frame's picture as a hash, and the entries drawn in the frame.
struct DrivePictures {
    std::vector<std::uint64_t> hashes;
    std::vector<int> drawn;
    std::vector<int> modes;
};

DrivePictures driveThroughEveryCamera(bool viewOrdering) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    ScriptedRunOptions options;
    options.script = *InputScript::parse(
        "0-239 Up\n40-100 Left mx=4\n150-190 Right\n120-135 RControl\n"
        "0 F1\n25 F2\n50 F3\n75 F4\n100 F5\n125 F6\n150 F7\n175 F8\n200 F3\n"
        "240 P\n245 F2\n246-300 Up mx=-3 my=2\n300 F1\n301-330 Down Left\n",
        error);
    options.frames = 331;
    options.afterStartUp = [&](ScriptedPlatform&) { g_cityMap.setViewOrdering(viewOrdering); };
    DrivePictures pictures;
    options.afterFrame = [&](int frame, float) {
        if (frame % 3 != 0) return;
        const Frame f = grabFrame();
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (std::uint8_t byte : f.rgb) hash = (hash ^ byte) * 1099511628211ull;
        pictures.hashes.push_back(hash);
        pictures.drawn.push_back(g_cityMap.getDrawnCount());
        pictures.modes.push_back(g_camera.getMode());
    };
    runScripted(options);
    return pictures;
}

TEST(CityMapDraw, SeenEntriesNearestFirstGiveTheFileOrdersPictureUnderEveryCamera) {
    const DrivePictures reference = driveThroughEveryCamera(false);
    const DrivePictures ordered = driveThroughEveryCamera(true);
    ASSERT_EQ(reference.hashes.size(), 111u);
    ASSERT_EQ(ordered.hashes.size(), reference.hashes.size());
    EXPECT_EQ(ordered.modes, reference.modes);
    for (int mode = 0; mode <= 8; ++mode) {
        EXPECT_NE(std::find(reference.modes.begin(), reference.modes.end(), mode),
                  reference.modes.end())
            << "camera mode " << mode << " never shown";
    }
    int fewer = 0;
    for (std::size_t i = 0; i < reference.hashes.size(); ++i) {
        EXPECT_EQ(ordered.hashes[i], reference.hashes[i])
            << "frame " << 3 * i << ", camera mode " << reference.modes[i];
        EXPECT_LE(ordered.drawn[i], reference.drawn[i]);
        fewer += ordered.drawn[i] < reference.drawn[i];
    }
    // The camera does leave entries out, or the test shows nothing.
    EXPECT_GT(fewer, 20);
}

TEST(CityMapDraw, CopiesOfOneModelShareItsMeshMaterialsAndTextures) {
    CityFolder city("3\n1,0,0,0,0,\n2,10,0,0,0,\n1,20,0,0,1.5,\n");
    RecordingDevice device;
    auto map = std::make_unique<CityMap>();
    map->loadMap(&device);
    const SceneObject& model = map->getLibraryEntry(0);
    ASSERT_NE(model.getMesh(), nullptr);
    for (int k : {0, 2}) {
        const SceneObject& copy = map->getPlacedEntry(k);
        EXPECT_EQ(copy.getMesh(), model.getMesh());
        EXPECT_EQ(copy.getMaterials(), model.getMaterials());
        EXPECT_EQ(copy.getTextures(), model.getTextures());
    }
    EXPECT_NE(map->getPlacedEntry(1).getMesh(), model.getMesh());
    EXPECT_FLOAT_EQ(map->getPlacedEntry(2).getYaw(), 1.5f);
    // The model itself stays at the origin and is never drawn.
    device.calls.clear();
    map->draw();
    std::vector<const void*> meshes;
    for (const auto& call : device.calls)
        if (call.name == "drawSubset") meshes.push_back(call.object);
    EXPECT_EQ(meshes, (std::vector<const void*>{model.getMesh(), map->getPlacedEntry(1).getMesh(),
                                                model.getMesh()}));
}

TEST(CityMapFiles, AMissingOrUnreadableFileIsShownOnceAndLeavesTheCityEmpty) {
    for (bool libraryIsFolder : {false, true}) {
        TempFolder folder;
        ScopedWorkingDirectory cwd(folder.path());
        // A folder where the library should be opens but cannot be read.
        if (libraryIsFolder) fs::create_directories(folder.path() / "maps/city.ldo");
        CapturedBoxes boxes;
        RecordingDevice device;
        auto map = std::make_unique<CityMap>();
        map->loadMap(&device);
        ASSERT_EQ(g_boxes.size(), 2u) << libraryIsFolder;
        EXPECT_EQ(g_boxes[0].text, "Impossible d'ouvrir le fichier maps/city.ldo");
        EXPECT_EQ(g_boxes[1].text, "Impossible d'ouvrir le fichier maps/city.map");
        for (const Box& b : g_boxes) {
            EXPECT_EQ(b.caption, "Erreur");
            EXPECT_FALSE(b.owned);
        }
        EXPECT_EQ(map->getLibraryCount(), 0);
        EXPECT_EQ(map->getPlacedCount(), 0);
        map->draw();
        EXPECT_TRUE(device.calls.empty());
    }
}

TEST(CityMapFiles, ToolsLearnWhichFileIsMissing) {
    TempFolder folder;
    ScopedWorkingDirectory cwd(folder.path());
    CapturedBoxes boxes;
    auto map = std::make_unique<CityMap>();
    MapProblems problems;
    EXPECT_EQ(map->readPlacementFile("maps/city.map", &problems), kFail);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "maps/city.map");
    EXPECT_EQ(problems[0].line, 0);
    EXPECT_EQ(problems[0].message, "the file cannot be opened");
}

// Something other than a map file in a map file's place is refused before
// it is read, whichever of the three it is: a problem of the file as a whole
// naming it and saying what stands there, and the usual box.
TEST(CityMapFiles, WhatIsNoMapFileIsRefusedUnreadAndSaidSo) {
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path&);
        const char* message;
    } damages[] = {
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); },
         "not a file but a folder"},
        {"pipe", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0644); },
         "not a file but a pipe"},
        {"sparse gigabyte",
         [](const std::filesystem::path& p) {
             std::ofstream(p) << "1\n";
             std::filesystem::resize_file(p, 1ull << 30);
         },
         "larger than such a file can be (1024 MB, at most 1 MB)"},
    };
    for (const auto& damage : damages) {
        for (const char* file : {"maps/city.ldo", "maps/city.map", "maps/city.solid"}) {
            SCOPED_TRACE(std::string(damage.name) + " as " + file);
            TempFolder folder;
            ScopedWorkingDirectory cwd(folder.path());
            std::filesystem::create_directories("maps");
            damage.make(file);
            CapturedBoxes boxes;
            auto map = std::make_unique<CityMap>();
            MapProblems problems;
            const std::string name = file;
            const std::int32_t read =
                name == "maps/city.ldo"   ? map->readLibraryFile(file, nullptr, &problems)
                : name == "maps/city.map" ? map->readPlacementFile(file, &problems)
                                          : map->readSolidFile(file, &problems);
            EXPECT_EQ(read, kFail);
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].file, file);
            EXPECT_EQ(problems[0].line, 0);
            EXPECT_EQ(problems[0].message, damage.message);
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_EQ(g_boxes[0].text, std::string("Impossible d'ouvrir le fichier ") + file);
        }
    }
}

TEST(CityMapFiles, AFileReadsLikeTheSameTextInMemory) {
    const std::string map = "3\r\n1,0,0,0,0,\r\n\r\n2,10,0,0,0,\r\n1,20,0,x,0,\r\n";
    CityFolder city(map);
    RecordingDevice device;
    auto fromFile = std::make_unique<CityMap>();
    MapProblems fileProblems;
    EXPECT_EQ(fromFile->readLibraryFile("maps/city.ldo", &device, &fileProblems), kOk);
    EXPECT_EQ(fromFile->readPlacementFile("maps/city.map", &fileProblems), kOk);
    auto fromText = std::make_unique<CityMap>();
    MapProblems textProblems;
    BufferTextSource ldo("2\n1,objets/city/a.x,5,6,7,\n2,objets/city/b.x,1,2,3,\n");
    fromText->readLibrary(ldo, "maps/city.ldo", &device, &textProblems);
    BufferTextSource placements(map);
    fromText->readPlacements(placements, "maps/city.map", &textProblems);
    ASSERT_EQ(fileProblems.size(), textProblems.size());
    for (std::size_t i = 0; i < fileProblems.size(); ++i) {
        EXPECT_EQ(fileProblems[i].line, textProblems[i].line);
        EXPECT_EQ(fileProblems[i].message, textProblems[i].message);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(fromFile->isPlacedFilled(k), fromText->isPlacedFilled(k)) << k;
        EXPECT_EQ(fromFile->getPlacedSlot(k), fromText->getPlacedSlot(k)) << k;
        EXPECT_FLOAT_EQ(fromFile->getPlacedEntry(k).getPosition().x,
                        fromText->getPlacedEntry(k).getPosition().x);
    }
    EXPECT_EQ(fromFile->getPlacedCount(), 3);
    EXPECT_FALSE(fromFile->isPlacedFilled(2));
}

TEST(CityMapGame, WithoutMapFilesTheGameRunsOnWithAnEmptyCity) {
    TempFolder empty;
    ScopedWorkingDirectory cwd(empty.path());
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 4;
    int placedDuringRun = -1;
    options.afterFrame = [&](int, float) { placedDuringRun = g_cityMap.getPlacedCount(); };
    const ScriptedRunResult r = runScripted(options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.framesRun, 4);
    EXPECT_EQ(placedDuringRun, 0);
    std::vector<std::string> mapBoxes;
    for (const auto& b : r.boxes) {
        if (b.text.rfind("Impossible d'ouvrir", 0) != 0) continue;
        EXPECT_EQ(b.caption, "Erreur");
        EXPECT_FALSE(b.owned);
        mapBoxes.push_back(b.text);
    }
    EXPECT_EQ(mapBoxes, (std::vector<std::string>{"Impossible d'ouvrir le fichier maps/city.ldo",
                                                  "Impossible d'ouvrir le fichier maps/city.map"}));
}

TEST(CityMapGame, EveryFrameDrawsTheCityWithTheCarAndTheWalker) {
    // Both in front of the first camera, which looks at the car's start.
    CityFolder city("2\n1,1,0,2,0,\n2,2,0,3,0,\n");
    RecordingGraphicsLog log;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 2;
    options.makeGraphics = [&] { return makeRecordingGraphics(log); };
    std::vector<std::vector<float>> frames;
    options.afterFrame = [&](int, float) {
        // The car and the walker stand at x = 0; the city's entries once each.
        std::vector<float> xs = drawnAt(*log.device);
        std::erase(xs, 0.0f);
        std::sort(xs.begin(), xs.end());
        frames.push_back(xs);
        log.device->calls.clear();
    };
    const ScriptedRunResult r = runScripted(options);
    EXPECT_EQ(r.framesRun, 2);
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& xs : frames) EXPECT_EQ(xs, (std::vector<float>{1, 2}));
}

}  // namespace
