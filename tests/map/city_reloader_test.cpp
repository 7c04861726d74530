#include "map/city_reloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gfx/files/stored_file_name.h"
#include "gfx/headless/null_device.h"
#include "map/map_files.h"
#include "report/status_line.h"
#include "tests/app/test_support.h"

namespace fs = std::filesystem;

namespace {

// One triangle, `size` metres along x, with one plain material.
std::string triangle(int size) {
    // The size moves one vertex only, so calls with different sizes give different text but meshes
    // of the same make-up. That lets resource counts be compared across a rewrite.
    return "xof 0302txt 0064\nMesh {\n 3;\n 0.0;0.0;0.0;,\n " + std::to_string(size) +
           ".0;0.0;0.0;,\n 0.0;1.0;0.0;;\n 1;\n 3;0,1,2;;\n MeshMaterialList {\n  1;\n  1;\n"
           "  0;;\n  Material {\n   1.0;1.0;1.0;1.0;;\n   0.0;\n   0.0;0.0;0.0;;\n"
           "   0.0;0.0;0.0;;\n  }\n }\n}\n";
}

// Writes a file and moves its time on, so that a rewrite within the file
// system's time step still reads as a change.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    const bool existed = fs::exists(path);
    const auto before = existed ? fs::last_write_time(path) : fs::file_time_type{};
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the next line sets its time. A stream still open could write later and replace that time.
    std::ofstream(path, std::ios::binary) << text;
    if (existed) fs::last_write_time(path, before + std::chrono::seconds(2));
}

// What a reload wrote to its report.
struct Report {
    std::FILE* file = std::tmpfile();
    ~Report() { std::fclose(file); }
    std::string text() {
        std::string out;
        // Going back to the start lets text() be called again and return everything written so
        // far.
        std::rewind(file);
        // An int keeps the byte 0xFF distinct from EOF.
        for (int c; (c = std::fgetc(file)) != EOF;) out += static_cast<char>(c);
        return out;
    }
};

// A data folder with two models, placed once each, and the city read from
// it as the game reads it at start-up.
struct ReloadFolder {
    // Members are destroyed in reverse order, so the city goes before the device it was loaded
    // with, and the folder outlives cwd, which is built from its path.
    TempFolder folder;
    ScopedWorkingDirectory cwd{folder.path()};
    NullDevice device;
    std::unique_ptr<CityMap> city = std::make_unique<CityMap>();
    CityReloader reloader;
    Report report;

    ReloadFolder() {
        write("objets/a.x", triangle(1));
        write("objets/b.x", triangle(2));
        write(kLibraryFile, "2\n1,objets/a.x,5,6,7,\n2,objets/b.x,1,2,3,\n");
        write(kPlacementFile, "2\n1,0,0,0,0,\n2,10,0,0,0,\n");
        city->loadMap(&device);
        // Sets the state that later filesChanged() calls compare with, so it must follow the load.
        reloader.noteLoaded(*city);
    }
    void write(const char* name, const std::string& text) { writeFile(folder.path() / name, text); }
    const CityReloadResult& reload() { return reloader.reload(*city, &device, report.file); }
};

TEST(CityReloader, PicksUpMovedAndAddedObjectsAndKeepsUnchangedModels) {
    ReloadFolder f;
    const Mesh* a = f.city->getLibraryEntry(0).getMesh();
    const std::size_t resources = f.device.liveResources();
    EXPECT_FALSE(f.reloader.filesChanged());
    // Entry 0 moves to z 40 and a second copy of slot 1 becomes entry 2. No model file changes, so
    // that copy must share mesh a.
    f.write(kPlacementFile, "3\n1,0,0,40,0,\n2,10,0,0,0,\n1,-20,0,0,1,\n");
    EXPECT_TRUE(f.reloader.filesChanged());

    const CityReloadResult& r = f.reload();
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(r.problemCount, 5);  // the five fixed solid entries this small town lacks
    EXPECT_EQ(r.modelsRead, 0);
    EXPECT_STREQ(statusLineText(), "city reloaded: 5 problems");  // what the HUD shows
    ASSERT_EQ(f.city->getPlacedCount(), 3);
    EXPECT_EQ(f.city->getPlacedEntry(0).getPosition().z, 40.0f);
    EXPECT_EQ(f.city->getPlacedEntry(2).getPosition().x, -20.0f);
    EXPECT_EQ(f.city->getPlacedEntry(2).getMesh(), a);
    EXPECT_EQ(f.device.liveResources(), resources);
    EXPECT_FALSE(f.reloader.filesChanged());
    const std::string report = f.report.text();
    EXPECT_NE(report.find("\ncity reloaded: 5 problems, 0 models read again\n"),
              std::string::npos)
        << report;
}

TEST(CityReloader, ReadsAChangedModelAgainAndFreesTheOldOne) {
    ReloadFolder f;
    const Mesh* before = f.city->getLibraryEntry(1).getMesh();
    const std::size_t resources = f.device.liveResources();
    f.write("objets/b.x", triangle(5));
    EXPECT_TRUE(f.reloader.filesChanged());

    EXPECT_EQ(f.reload().modelsRead, 1);
    const Mesh* after = f.city->getLibraryEntry(1).getMesh();
    ASSERT_NE(after, nullptr);
    // The old pointer is only compared, never followed, because its mesh should be gone by now.
    EXPECT_NE(after, before);
    EXPECT_EQ(f.city->getPlacedEntry(1).getMesh(), after);
    EXPECT_EQ(f.device.liveResources(), resources);
}

TEST(CityReloader, KeepsTheCityWhenAMapFileCannotBeOpened) {
    ReloadFolder f;
    const Mesh* a = f.city->getLibraryEntry(0).getMesh();
    fs::remove(f.folder.path() / kPlacementFile);
    f.write("objets/a.x", triangle(3));  // read, then let go again

    const CityReloadResult& r = f.reload();
    EXPECT_FALSE(r.replaced);
    ASSERT_EQ(f.city->getPlacedCount(), 2);
    EXPECT_EQ(f.city->getPlacedEntry(0).getMesh(), a);
    EXPECT_EQ(f.city->getPlacedEntry(1).getPosition().x, 10.0f);
    // The file, then what became of the city: nothing of what a city
    // without its placements would show.
    EXPECT_EQ(f.report.text(),
              "maps/city.map:0: the file cannot be opened\n"
              "city not reloaded: the city stays as it was\n");
    EXPECT_STREQ(statusLineText(), "city not reloaded: a map file could not be read");
    // Said once: nothing changed since.
    EXPECT_FALSE(f.reloader.filesChanged());
}

TEST(CityReloader, PrintsTheProblemsAsFileLineMessage) {
    ReloadFolder f;
    f.write(kPlacementFile, "3\n1,0,0,0,0,\n2,x,0,0,0,\n9,1,1,1,1,\n");
    const CityReloadResult& r = f.reload();
    EXPECT_TRUE(r.replaced);
    const std::string report = f.report.text();
    // The small city lacks the five fixed solid entries too: five more lines.
    EXPECT_EQ(r.problemCount, 8);
    // The second string spans three lines, so it also checks that problems are printed by line
    // number, with the count line first.
    for (const char* line : {"maps/city.map:0: solid entry 97 is not placed",
                             "\nmaps/city.map:1: count line says 3 but 2 records follow\n"
                             "maps/city.map:3: no number in field 2\n"
                             "maps/city.map:4: library slot 9 is empty\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
    }
    EXPECT_NE(report.find("\ncity reloaded: 8 problems, 0 models read again\n"),
              std::string::npos)
        << report;
}

// Run under the sanitizers too: every reload frees what the last one made.
TEST(CityReloader, ALoopOfReloadsLeavesNothingBehind) {
    ReloadFolder f;
    const std::size_t resources = f.device.liveResources();
    // Model b is broken in rounds 4, 9, 14 and 19 and mended in the round after; the library is
    // missing in rounds 3, 10 and 17 and back one round later. Good, partly failed and refused
    // reloads therefore follow each other in changing order.
    for (int i = 0; i < 20; ++i) {
        f.write("objets/a.x", triangle(1 + i % 3));
        if (i % 5 == 4) f.write("objets/b.x", "xof 0302txt 0064\nMesh {\n 3;\n");
        if (i % 5 == 0) f.write("objets/b.x", triangle(2));
        if (i % 7 == 3) fs::remove(f.folder.path() / kLibraryFile);
        if (i % 7 == 4) f.write(kLibraryFile, "2\n1,objets/a.x,5,6,7,\n2,objets/b.x,1,2,3,\n");
        f.reload();
    }
    // Round 19 left b.x cut short, so it is mended before the resources are compared with the
    // start.
    f.write("objets/b.x", triangle(2));
    f.reload();
    EXPECT_EQ(f.device.liveResources(), resources);
}

}  // namespace

namespace {

// The game reads its data by the folder's path: a town deleted and copied
// back in its place while the game runs is seen and read again, wherever
// the game stands.
TEST(CityReloader, ATownCopiedBackInPlaceIsReadAgain) {
    TempFolder elsewhere;
    ScopedWorkingDirectory cwd(elsewhere.path());
    TempFolder town;
    const fs::path data = town.path() / "mytown";
    auto writeTown = [&](const char* placements) {
        writeFile(data / "objets/a.x", triangle(1));
        writeFile(data / kLibraryFile, "1\n1,objets/a.x,5,6,7,\n");
        writeFile(data / kPlacementFile, placements);
    };
    writeTown("1\n1,0,0,0,0,\n");
    setStoredFileFolder(data.string());
    NullDevice device;
    auto city = std::make_unique<CityMap>();
    city->loadMap(&device);
    CityReloader reloader;
    reloader.noteLoaded(*city);
    ASSERT_EQ(city->getPlacedCount(), 1);

    fs::remove_all(data);
    EXPECT_TRUE(reloader.filesChanged());
    writeTown("2\n1,0,0,0,0,\n1,30,0,0,0,\n");
    Report report;
    const CityReloadResult& r = reloader.reload(*city, &device, report.file);
    setStoredFileFolder("");
    EXPECT_TRUE(r.replaced) << report.text();
    EXPECT_EQ(city->getPlacedCount(), 2);
    EXPECT_FLOAT_EQ(city->getPlacedEntry(1).getPosition().x, 30);
}

}  // namespace
