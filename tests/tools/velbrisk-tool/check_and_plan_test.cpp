#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/image/image_file.h"
#include "gfx/xfile/x_reader.h"

namespace fs = std::filesystem;

namespace {

// What one child process left behind. A status of -1 means it did not exit by itself, for instance
// because a signal ended it, so it cannot be mistaken for an exit code, which is 0 to 255.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file as bytes, with no newline translation, which the PNG signature test depends
// on. A file that cannot be opened gives an empty string, the same as an empty file, so a test
// that expects no output should look at the exit status as well.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the file if it is there already. The stream is a temporary, so it is flushed and closed
// before this returns and a tool started next sees the full text.
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A scratch folder per test, removed afterwards.
class ScratchFolder {
  public:
    // The folder's name joins the running test's name and the process id, so test processes
    // running side by side do not share one. It needs a current test, so a ScratchFolder can only
    // be made inside a test body.
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("velbrisk-tool-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left behind, since a stale file
        // could change what the tool reports.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

ToolRun runTool(const std::string& args, const fs::path& scratch) {
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    // Started inside the scratch folder, so relative output paths land there.
    const std::string command = "cd '" + scratch.string() + "' && '" + VELBRISK_TOOL + "' " + args +
                                " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    // std::system returns a wait status, not the exit code; the macros take the code out of it. If
    // the cd fails, the tool is not started and the shell's own non-zero code arrives here.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readText(out);
    run.err = readText(err);
    return run;
}

// One triangle with one textured material: small, and it loads.
constexpr const char* kBoxMesh =
    "xof 0303txt 0032\n"
    "Mesh box {\n"
    " 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;0.0;1.0;;\n"
    " 1;\n 3;0,1,2;;\n"
    " MeshMaterialList {\n  1;\n  1;\n  0;;\n"
    "  Material {\n   1.0;1.0;1.0;1.0;;\n   10.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n"
    "   TextureFilename { \"objets/box.png\"; }\n  }\n }\n}\n";

// A data folder that checks clean: library slot 1 is a 4 by 2 box, and 103
// placements of it (so that every solid entry is there), entry k standing at
// (10 k, 0, 0) with yaw 0, on line k + 2.
struct Fixture {
    // The count of records, then one record per line: slot, mesh path, bounding radius, footprint
    // length and footprint width, each followed by a comma.
    std::string library = "1\n1,objets/box.x,3,4,2,\n";
    // One record per entry, without its newline: library slot, x, y, z and yaw, each followed by a
    // comma. The index in this vector is the entry number the tool reports.
    std::vector<std::string> placements;
    // Kept as text and apart from placements, so a test can write a count that disagrees with the
    // records or does not fit an int. A test that changes the number of placements has to change
    // this too, unless the mismatch is what it is after.
    std::string countLine = "103";
    std::string solid;  // maps/city.solid, when not empty
    std::string cars;   // maps/city.cars, when not empty
    bool writePlacements = true;
    bool writeTexture = true;
    bool writeCar = true;

    // 103 entries are the fewest that keep the fixture clean, because the highest entry that is
    // solid without being named in a file is 102; the others are 97, 98, 99 and 101.
    Fixture() {
        for (int k = 0; k < 103; ++k)
            placements.push_back("1," + std::to_string(10 * k) + ",0,0,0,");
    }

    // Writes the fixture under root, replacing files of the same name but deleting none: turning a
    // flag off after a first write leaves the old file in place. The ASSERT inside needs a void
    // function, and when it fails it ends only this function, not the calling test.
    void write(const fs::path& root) const {
        writeText(root / "maps/city.ldo", library);
        if (writePlacements) {
            std::string text = countLine + "\n";
            for (const std::string& p : placements) text += p + "\n";
            writeText(root / "maps/city.map", text);
        }
        // An empty string means no file at all rather than an empty one. The clean case runs
        // without either file, so both are optional to the tool.
        if (!solid.empty()) writeText(root / "maps/city.solid", solid);
        if (!cars.empty()) writeText(root / "maps/city.cars", cars);
        writeText(root / "objets/box.x", kBoxMesh);
        // The models the game loads besides the city's, untextured.
        std::string plain = kBoxMesh;
        // Cuts from the texture entry up to the brace that closes the material, so the braces stay
        // balanced and the result is the same mesh with an untextured material. The search strings
        // have to match the indentation in kBoxMesh exactly.
        const std::size_t texture = plain.find("   TextureFilename");
        plain.erase(texture, plain.find("  }\n }") - texture);
        if (writeCar) writeText(root / "objets/cars/mycar.x", plain);
        writeText(root / "objets/personnages/myman.x", plain);
        writeText(root / "objets/skybox/skydome.x", plain);
        // Promises three vertices and stops inside the first. It is written for each fixture but
        // matters only when a library line names it; the clean case passes with it lying there.
        writeText(root / "objets/bad.x", "xof 0303txt 0032\nMesh box {\n 3;\n 0.0;0.0;\n");
        if (writeTexture) {
            // Two by two pixels of three bytes each, red, green and blue.
            const std::uint8_t pixels[4 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
            ASSERT_TRUE(writePng((root / "objets/box.png").string(), 2, 2, pixels, 3));
        }
    }
};

TEST(ToolCheck, EachProblemKindIsReportedWithItsFileAndLine) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        std::string expected;
    };
    const Case cases[] = {
        {"clean", [](Fixture&) {}, ""},
        {"missing placement file", [](Fixture& f) { f.writePlacements = false; },
         "maps/city.map:0: the file cannot be opened\n"
         "maps/city.map:0: solid entry 97 is not placed: the file holds fewer than 98 good "
         "placements\n"
         "maps/city.map:0: solid entry 98 is not placed: the file holds fewer than 99 good "
         "placements\n"
         "maps/city.map:0: solid entry 99 is not placed: the file holds fewer than 100 good "
         "placements\n"
         "maps/city.map:0: solid entry 101 is not placed: the file holds fewer than 102 good "
         "placements\n"
         "maps/city.map:0: solid entry 102 is not placed: the file holds fewer than 103 good "
         "placements\n"},
        {"malformed library line",
         [](Fixture& f) { f.library = "2\n1,objets/box.x,3,4,2,\n2,objets/box.x,3,4,\n"; },
         "maps/city.ldo:1: count line says 2 but 1 records follow\n"
         "maps/city.ldo:3: missing comma after field 5\n"},
        {"malformed placement line", [](Fixture& f) { f.placements.push_back("1,2,x,0,0,"); },
         "maps/city.map:105: no number in field 3\n"},
        {"count line disagrees", [](Fixture& f) { f.countLine = "104"; },
         "maps/city.map:1: count line says 104 but 103 records follow\n"},
        {"empty library slot", [](Fixture& f) { f.placements[1] = "7,10,0,0,0,"; },
         "maps/city.map:3: library slot 7 is empty\n"},
        {"missing mesh",
         [](Fixture& f) {
             // Entry 3 copies the slot whose mesh is missing, yet only the library line is
             // reported, because entry 3 is not solid. The later row with a solid entry 98 expects
             // a second line for the placement.
             f.library = "2\n1,objets/box.x,3,4,2,\n2,objets/none.x,3,4,2,\n";
             f.placements[3] = "2,30,0,0,0,";
         },
         "maps/city.ldo:3: objets/none.x: cannot open file\n"},
        {"missing texture", [](Fixture& f) { f.writeTexture = false; },
         "maps/city.ldo:2: texture objets/box.png: cannot open file\n"},
        {"mesh path cut at a blank",
         [](Fixture& f) { f.library = "1\n1, objets/box.x old ,3,4,2,\n"; },
         "maps/city.ldo:2: mesh path cut at a blank: 'objets/box.x old' reads as "
         "'objets/box.x'\n"},
        {"slot filled twice",
         [](Fixture& f) {
             f.library = "3\n1,objets/box.x,3,4,2,\n1,objets/box.x,3,4,2,\n1,objets/box.x,3,4,2,\n";
         },
         "maps/city.ldo:3: slot 1 is filled again: line 2 no longer counts\n"
         "maps/city.ldo:4: slot 1 is filled again: line 3 no longer counts\n"},
        {"yaw in degrees", [](Fixture& f) { f.placements[4] = "1,40,0,0,90,"; },
         "maps/city.map:6: yaw 90 is in radians, more than a full turn; degrees?\n"},
        {"solid entries missing",
         [](Fixture& f) {
             // Leaves entries 0 to 100, so solid entries 97, 98 and 99 are still placed and only
             // 101 and 102 are missing.
             f.placements.resize(101);
             // Keeps the count in step with the shortened list, so no count problem joins the
             // expected text.
             f.countLine = "101";
         },
         "maps/city.map:0: solid entry 101 is not placed: the file holds fewer than 102 good "
         "placements\n"
         "maps/city.map:0: solid entry 102 is not placed: the file holds fewer than 103 good "
         "placements\n"},
        {"solid entry copies an empty slot", [](Fixture& f) { f.placements[97] = "7,0,0,0,0,"; },
         "maps/city.map:99: library slot 7 is empty\n"
         "maps/city.map:99: solid entry 97 copies empty library slot 7: nothing collides "
         "there\n"},
        {"solid entry without a footprint",
         [](Fixture& f) {
             // Slot 2 has length 0 and width 2, which the message prints as 0 by 2. The library
             // line itself is not reported; the zero matters only once a solid entry copies the
             // slot.
             f.library = "2\n1,objets/box.x,3,4,2,\n2,objets/box.x,3,0,2,\n";
             f.placements[98] = "2,0,0,0,0,";
         },
         "maps/city.map:100: solid entry 98 has no footprint: library slot 2 gives 0 by 2\n"},
        // Past the int range: glibc's "%d" wraps 4294967297 to 1 and
        // 4294967399 to 103, so these once read as slot 1 and a right count.
        {"slot past the int range",
         [](Fixture& f) { f.library = "2\n1,objets/box.x,3,4,2,\n4294967297,objets/box.x,3,4,2,\n"; },
         "maps/city.ldo:1: count line says 2 but 1 records follow\n"
         "maps/city.ldo:3: slot 4294967297 is outside 1..100\n"},
        {"count past the int range", [](Fixture& f) { f.countLine = "4294967399"; },
         "maps/city.map:1: count 4294967399 is out of range\n"
         "maps/city.map:1: count line says 0 but 103 records follow\n"
         "maps/city.map:99: solid entry 97 lies past the count line's 0: it collides but is "
         "not drawn\n"
         "maps/city.map:100: solid entry 98 lies past the count line's 0: it collides but is "
         "not drawn\n"
         "maps/city.map:101: solid entry 99 lies past the count line's 0: it collides but is "
         "not drawn\n"
         "maps/city.map:103: solid entry 101 lies past the count line's 0: it collides but is "
         "not drawn\n"
         "maps/city.map:104: solid entry 102 lies past the count line's 0: it collides but is "
         "not drawn\n"},
        {"values that are not finite",
         [](Fixture& f) {
             // 1e39 is above the largest float, about 3.4e38, so it is reported as inf, just like
             // a value spelled that way.
             f.library = "2\n1,objets/box.x,3,4,2,\n2,objets/box.x,nan,1e39,-inf,\n";
             f.placements[3] = "2,0,0,0,0,";
             // Other spellings of the same values: the messages print them all in lower case and
             // shortened, so infinity comes out as inf and -1e39 as -inf.
             f.placements[4] = "1,NaN,-1e39,INF,infinity,";
             f.placements[99] = "1,0,0,inf,0,";
         },
         "maps/city.ldo:3: bounding radius is not a finite number (nan)\n"
         "maps/city.ldo:3: footprint length is not a finite number (inf)\n"
         "maps/city.ldo:3: footprint width is not a finite number (-inf)\n"
         "maps/city.map:6: x is not a finite number (nan)\n"
         "maps/city.map:6: y is not a finite number (-inf)\n"
         "maps/city.map:6: z is not a finite number (inf)\n"
         "maps/city.map:6: yaw is not a finite number (inf)\n"
         "maps/city.map:101: z is not a finite number (inf)\n"
         "maps/city.map:101: solid entry 99 has a place or a size that is not finite: nothing "
         "collides with it as the map means\n"},
        {"the car's model missing", [](Fixture& f) { f.writeCar = false; },
         "objets/cars/mycar.x:0: car: objets/cars/mycar.x: cannot open file\n"},
        {"solid entry whose model is missing",
         [](Fixture& f) {
             f.library = "2\n1,objets/box.x,3,4,2,\n2,objets/gone.x,3,4,2,\n";
             // Entry 98 keeps its usual place at x 980; only its slot changes, so the one new
             // fault is the model that does not load.
             f.placements[98] = "2,980,0,0,0,";
         },
         "maps/city.ldo:3: objets/gone.x: cannot open file\n"
         "maps/city.map:100: solid entry 98's model (library slot 2, objets/gone.x) did not "
         "load: it collides but is not drawn\n"},
        {"solid entries past the count", [](Fixture& f) { f.countLine = "101"; },
         "maps/city.map:1: count line says 101 but 103 records follow\n"
         "maps/city.map:103: solid entry 101 lies past the count line's 101: it collides but "
         "is not drawn\n"
         "maps/city.map:104: solid entry 102 lies past the count line's 101: it collides but "
         "is not drawn\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, and removed at the end of it. With one folder for all rows, the
        // row without a placement file would find the city.map that the clean row wrote.
        ScratchFolder scratch;
        Fixture fixture;
        c.change(fixture);
        // The data goes into a subfolder, which keeps the captured output files out of the folder
        // being checked.
        fixture.write(scratch.path() / "data");
        const ToolRun run =
            runTool("check --data '" + (scratch.path() / "data").string() + "'", scratch.path());
        EXPECT_EQ(run.out, c.expected);
        // Status 0 goes with no output and 1 with any problem line. The tool's error text is added
        // to the failure message, because an early stop would otherwise show only as a wrong
        // number.
        EXPECT_EQ(run.status, c.expected.empty() ? 0 : 1) << run.err;
    }
}
// The solid-entry file: names that add nothing, names of entries that would
// trap the car or the walker where they start, and lines that do not read.
TEST(ToolCheck, SolidEntryFileProblemsAreReportedWithTheirLine) {
    const struct {
        const char* name;
        std::function<void(Fixture&)> change;
        std::string expected;
    } cases[] = {
        {"further solid entries", [](Fixture& f) { f.solid = "3\n5,\n40,\n99,\n"; }, ""},
        {"not placed, an empty slot, named twice",
         [](Fixture& f) {
             f.placements[7] = "2,70,0,0,0,";
             f.solid = "4\n120,\n7,\n5,\n 5 ,\n";
         },
         "maps/city.map:9: library slot 2 is empty\n"
         "maps/city.solid:2: entry 120 is not placed: nothing collides there\n"
         "maps/city.solid:3: entry 7 copies empty library slot 2: nothing collides there\n"
         "maps/city.solid:5: entry 5 is named again: line 4 already did\n"},
        {"on the start places", [](Fixture& f) { f.solid = "1\n0,\n"; },
         "maps/city.map:2: solid entry 0 overlaps the car's start place\n"
         "maps/city.map:2: solid entry 0 overlaps the walker's start place\n"},
        {"lines that do not read", [](Fixture& f) { f.solid = "2\n5\n150,\n"; },
         "maps/city.solid:1: count line says 2 but 0 records follow\n"
         "maps/city.solid:2: missing comma after field 1\n"
         "maps/city.solid:3: entry 150 is outside 0..149\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        Fixture fixture;
        c.change(fixture);
        fixture.write(scratch.path() / "data");
        const ToolRun run =
            runTool("check --data '" + (scratch.path() / "data").string() + "'", scratch.path());
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.status, c.expected.empty() ? 0 : 1) << run.err;
    }
}

// The parked cars' file as a level designer meets it: its bad lines and its
// cars in the wrong place named with their lines, the cars in the dump, and
// each drawn on the plan.
TEST(ToolCheck, ParkedCarsAreCheckedDumpedAndDrawn) {
    ScratchFolder scratch;
    Fixture fixture;
    // Entry 99 is a 4 by 2 box at (990, 0); the car is 11.4 by 4.8.
    fixture.cars = "5\n500,500,0,\n500,500,\n992,1,0,\nnan,3,0,\n506,500,0,\n";
    const fs::path data = scratch.path() / "data";
    fixture.write(data);
    const std::string dataArg = "--data '" + data.string() + "'";
    const ToolRun run = runTool("check " + dataArg, scratch.path());
    EXPECT_EQ(run.out,
              "maps/city.cars:1: count line says 5 but 3 records follow\n"
              "maps/city.cars:3: missing comma after field 3\n"
              "maps/city.cars:4: parked car 2 stands inside a solid entry's footprint\n"
              "maps/city.cars:5: x is not a finite number: the car is left out\n");
    EXPECT_EQ(run.status, 1);

    const ToolRun dump = runTool("check --dump " + dataArg, scratch.path());
    const auto json = nlohmann::json::parse(dump.out);
    // Stops the test here if the size is wrong, since the lines below index into the array.
    ASSERT_EQ(json["vehicles"].size(), 3u);
    EXPECT_EQ(json["vehicles"][1]["vehicle"], 2);
    EXPECT_EQ(json["vehicles"][1]["line"], 4);
    EXPECT_EQ(json["vehicles"][1]["x"], 992);
    EXPECT_EQ(json["vehicles"][2]["z"], 500);

    // Problems in the data do not stop the plan: the same folder that makes check return 1 gives 0
    // here.
    ASSERT_EQ(runTool("plan " + dataArg + " plan.svg", scratch.path()).status, 0);
    const std::string svg = readText(scratch.path() / "plan.svg");
    // Counts the cars drawn by their class attribute. The closing quote is part of the search
    // text, so a longer class name that merely begins with vehicle is not counted.
    std::size_t drawn = 0;
    for (std::size_t at = svg.find("class=\"vehicle\""); at != std::string::npos;
         at = svg.find("class=\"vehicle\"", at + 1))
        ++drawn;
    EXPECT_EQ(drawn, 3u);
}

// Takes the expected reason from the reader itself, called on the same file, so rewording an error
// in the reader does not break this test. What is tested is that check passes the reason on
// unchanged after the file and mesh names.
TEST(ToolCheck, AMeshTheReaderRejectsGivesTheReadersReason) {
    ScratchFolder scratch;
    Fixture fixture;
    fixture.library = "2\n1,objets/box.x,3,4,2,\n2,objets/bad.x,3,4,2,\n";
    fixture.placements[3] = "2,30,0,0,0,";
    const fs::path data = scratch.path() / "data";
    fixture.write(data);
    const MeshReadResult read = readXFileFromPath((data / "objets/bad.x").string());
    // If the reader accepted the file there would be no reason to compare, so the test ends here.
    ASSERT_FALSE(read.ok);
    const ToolRun run = runTool("check --data '" + data.string() + "'", scratch.path());
    EXPECT_EQ(run.out, "maps/city.ldo:3: objets/bad.x: " + read.error + "\n");
    EXPECT_EQ(run.status, 1);
}

// Guards the data in the game's own folder rather than the tool: an edit there that causes any
// problem line makes this fail, and the output names the file and line.
TEST(ToolCheck, TheGamesOwnDataChecksClean) {
    ScratchFolder scratch;
    const ToolRun run =
        runTool(std::string("check --data '") + VELBRISK_DATA_DIR + "'", scratch.path());
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(ToolCheck, DumpDescribesWhatWasLoadedEvenWithProblems) {
    ScratchFolder scratch;
    Fixture fixture;
    // Says 3 but holds two records, for slots 1 and 3. The gap shows that the dump lists filled
    // slots with their numbers, not positions in an array.
    fixture.library = "3\n1,objets/box.x,3,4,2,\n3,objets/none.x,5.5,6,7,\n";
    fixture.placements[2] = "3,-1.5,2,3.25,1.570796,";
    fixture.placements[5] = "9,1,2,3,0,";
    // Entries 100, 101 and 102 now lie past the count. The two solid ones, 101 and 102, still
    // collide but are not drawn.
    fixture.countLine = "100";
    const fs::path data = scratch.path() / "data";
    fixture.write(data);
    const ToolRun run = runTool("check --dump --data '" + data.string() + "'", scratch.path());
    EXPECT_EQ(run.status, 1);
    const auto dump = nlohmann::json::parse(run.out);  // the JSON alone on standard output

    EXPECT_EQ(dump["libraryCount"], 3);
    EXPECT_EQ(dump["placedCount"], 100);
    ASSERT_EQ(dump["library"].size(), 2u);
    const auto& box = dump["library"][0];
    EXPECT_EQ(box["slot"], 1);
    EXPECT_EQ(box["mesh"], "objets/box.x");
    EXPECT_EQ(box["loaded"], true);
    EXPECT_EQ(box["materials"], 1);
    EXPECT_EQ(box["boundingRadius"], 3);
    EXPECT_EQ(box["footprintLength"], 4);
    EXPECT_EQ(box["footprintWidth"], 2);
    const auto& missing = dump["library"][1];
    EXPECT_EQ(missing["slot"], 3);
    EXPECT_EQ(missing["loaded"], false);
    EXPECT_EQ(missing["materials"], 0);
    EXPECT_EQ(missing["boundingRadius"], 5.5);  // sizes are kept without a mesh

    // All 103 entries are dumped although the count says 100; the drawn flag tells them apart.
    ASSERT_EQ(dump["placed"].size(), 103u);
    const auto& turned = dump["placed"][2];
    EXPECT_EQ(turned["index"], 2);
    EXPECT_EQ(turned["slot"], 3);
    EXPECT_EQ(turned["x"], -1.5);
    EXPECT_EQ(turned["y"], 2);
    EXPECT_EQ(turned["z"], 3.25);
    EXPECT_EQ(turned["yaw"], 1.570796);  // as written, not the float's long double
    // True although the mesh of slot 3 did not load: in the dump, a missing mesh shows in the
    // slot's loaded flag. Entry 5, which copies an empty slot, does get false.
    EXPECT_EQ(turned["drawn"], true);
    EXPECT_EQ(turned["collidable"], false);
    EXPECT_EQ(dump["placed"][5]["drawn"], false);  // a copy of empty slot 9
    EXPECT_EQ(dump["placed"][97]["collidable"], true);
    EXPECT_EQ(dump["placed"][97]["drawn"], true);
    EXPECT_EQ(dump["placed"][101]["collidable"], true);
    EXPECT_EQ(dump["placed"][101]["drawn"], false);  // past the count of 100

    // Puts each problem of the dump back into the file, line and message form that check prints,
    // so that one list can be compared with both the JSON and the error output.
    std::vector<std::string> problems;
    for (const auto& p : dump["problems"])
        problems.push_back(p["file"].get<std::string>() + ":" +
                           std::to_string(p["line"].get<int>()) + ": " +
                           p["message"].get<std::string>());
    const std::vector<std::string> expected = {
        "maps/city.ldo:1: count line says 3 but 2 records follow",
        "maps/city.ldo:3: objets/none.x: cannot open file",
        "maps/city.map:1: count line says 100 but 103 records follow",
        "maps/city.map:7: library slot 9 is empty",
        "maps/city.map:103: solid entry 101 lies past the count line's 100: it collides but is "
        "not drawn",
        "maps/city.map:104: solid entry 102 lies past the count line's 100: it collides but is "
        "not drawn",
    };
    EXPECT_EQ(problems, expected);
    // The same lines, for a reader of the terminal.
    std::string lines;
    for (const std::string& p : expected) lines += p + "\n";
    // With --dump the problem lines move to standard error, which leaves standard output to the
    // JSON.
    EXPECT_EQ(run.err, lines);
}

// A file of any length: the first few hundred problems of each file are
// listed, and the rest counted on the line where they start, so that
// check's memory stays flat.
TEST(ToolCheck, ThousandsOfBadLinesListTheFirstAndCountTheRest) {
    ScratchFolder scratch;
    Fixture fixture;
    fixture.placements.insert(fixture.placements.end(), 10000, "");
    fixture.library += std::string(3, '\n');
    const fs::path data = scratch.path() / "data";
    fixture.write(data);
    const ToolRun run = runTool("check --data '" + data.string() + "'", scratch.path());
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u + 500u + 1u);
    EXPECT_EQ(lines[0], "maps/city.ldo:3: blank line");
    EXPECT_EQ(lines[3], "maps/city.map:105: blank line");
    EXPECT_EQ(lines[502], "maps/city.map:604: blank line");
    EXPECT_EQ(lines[503], "maps/city.map:605: 9500 more problems from this line on are not listed");
}

// JSON has no number for nan or inf: an entry holding one is left out of
// the dump (its problems say why), and everything else is a number.
TEST(ToolCheck, DumpHoldsOnlyNumbers) {
    ScratchFolder scratch;
    Fixture fixture;
    fixture.library = "2\n1,objets/box.x,3,4,2,\n2,objets/box.x,nan,4,2,\n";
    fixture.placements[3] = "1,1e39,0,0,0,";
    // Entry 97 is solid, and is left out of the dump all the same.
    fixture.placements[97] = "1,0,0,inf,0,";
    fixture.placements[8] = "1,0,0,0,-nan,";
    const fs::path data = scratch.path() / "data";
    fixture.write(data);
    const ToolRun run = runTool("check --dump --data '" + data.string() + "'", scratch.path());
    EXPECT_EQ(run.status, 1);
    // JSON writers commonly put null where a number is not finite, so the word must not turn up
    // anywhere in the output.
    EXPECT_EQ(run.out.find("null"), std::string::npos);
    const auto dump = nlohmann::json::parse(run.out);
    ASSERT_EQ(dump["library"].size(), 1u);
    EXPECT_EQ(dump["library"][0]["slot"], 1);
    std::set<int> listed;
    for (const auto& e : dump["placed"]) listed.insert(e["index"].get<int>());
    // 103 entries less the three with a bad value: 3, 8 and 97.
    EXPECT_EQ(listed.size(), 100u);
    for (int k : {3, 8, 97}) EXPECT_FALSE(listed.count(k)) << k;
}

using Corners = std::vector<std::pair<double, double>>;

// Reads an SVG points list of the form x,z x,z and stops at the first text that does not fit. The
// corners are sorted so that neither the starting corner nor the direction round the outline
// matters.
Corners parsePoints(const std::string& points) {
    Corners corners;
    std::istringstream in(points);
    double x = 0, z = 0;
    char comma = 0;
    while (in >> x >> comma >> z) corners.emplace_back(x, z);
    std::sort(corners.begin(), corners.end());
    return corners;
}

// Expects got to be sorted already, as parsePoints returns it, and sorts only want. The tolerance
// leaves room for the rounding of a yaw written in decimals.
void expectCorners(Corners got, Corners want) {
    std::sort(want.begin(), want.end());
    // Ends this helper before the loop could index past the shorter list; the calling test goes
    // on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-4);
        EXPECT_NEAR(got[i].second, want[i].second, 1e-4);
    }
}

TEST(ToolPlan, OneFootprintPerPlacedModelWhereTheCollisionCodePutsIt) {
    ScratchFolder scratch;
    Fixture fixture;
    fixture.placements[0] = "1,10,0,20,0,";          // heading -z: 4 along z, 2 along x
    fixture.placements[1] = "1,-30,0,5,1.5707964,";  // heading -x: 4 along x
    fixture.placements[5] = "9,0,0,0,0,";            // an empty slot: nothing to outline
    const fs::path data = scratch.path() / "data";
    fixture.write(data);
    const ToolRun run = runTool("plan --data '" + data.string() + "' plan.svg", scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Relative output paths are where the tool was started, not the data folder.
    const std::string svg = readText(scratch.path() / "plan.svg");

    // The groups are the solid mark, the entry, the slot and the points. The pattern fixes the
    // order and spacing of the attributes, so a change to how the tool writes them has to be made
    // here as well.
    const std::regex polygon(
        "<polygon class=\"footprint( solid)?\" data-entry=\"(\\d+)\" data-slot=\"(\\d+)\" "
        "points=\"([^\"]*)\"");
    std::set<int> entries, solid;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polygon);
         it != std::sregex_iterator(); ++it) {
        const int k = std::stoi((*it)[2]);
        EXPECT_TRUE(entries.insert(k).second) << "entry " << k << " drawn twice";
        // The first group is optional and counts as matched only when the class includes the word
        // solid.
        if ((*it)[1].matched) solid.insert(k);
        EXPECT_EQ((*it)[3], "1");
        if (k == 0) expectCorners(parsePoints((*it)[4]), {{9, 18}, {11, 18}, {9, 22}, {11, 22}});
        if (k == 1) expectCorners(parsePoints((*it)[4]), {{-32, 4}, {-28, 4}, {-32, 6}, {-28, 6}});
        // Entry 7 is left as the fixture made it, at x 70 with yaw 0: 70 plus and minus half the
        // width of 2, and 0 plus and minus half the length of 4.
        if (k == 7) expectCorners(parsePoints((*it)[4]), {{69, -2}, {71, -2}, {69, 2}, {71, 2}});
    }
    EXPECT_EQ(entries.size(), 102u);
    EXPECT_FALSE(entries.count(5));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(solid, (std::set<int>{97, 98, 99, 101, 102}));

    // Entries the solid-entry file names are marked too; those that hold no
    // model are not.
    fixture.solid = "3\n0,\n5,\n40,\n";
    // Writes over the same folder, this time with a city.solid, and the next run replaces
    // plan.svg. The text of the first plan stays in svg for the checks further down.
    fixture.write(data);
    ASSERT_EQ(runTool("plan --data '" + data.string() + "' plan.svg", scratch.path()).status, 0);
    const std::string marked = readText(scratch.path() / "plan.svg");
    solid.clear();
    for (auto it = std::sregex_iterator(marked.begin(), marked.end(), polygon);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) solid.insert(std::stoi((*it)[2]));
    }
    // Entries 0 and 40 join the five that are solid without being named. Entry 5 is named too, but
    // it copies empty slot 9 and has no outline to mark.
    EXPECT_EQ(solid, (std::set<int>{0, 40, 97, 98, 99, 101, 102}));

    // World x to the right and world z up: the world group's matrix keeps x
    // and turns z over.
    std::smatch m;
    const std::regex world("<g id=\"world\" transform=\"matrix\\(([-0-9.e]+) 0 0 ([-0-9.e]+) ");
    ASSERT_TRUE(std::regex_search(svg, m, world));
    EXPECT_GT(std::stod(m[1]), 0);
    EXPECT_LT(std::stod(m[2]), 0);
    // Equal scales on both axes, so the plan is turned over but not stretched.
    EXPECT_DOUBLE_EQ(std::stod(m[1]), -std::stod(m[2]));
    for (const char* cls :
         {"class=\"car\"", "class=\"walker\"", "class=\"heading car\"", "class=\"heading walker\"",
          "id=\"grid\"", "id=\"scale\"", "id=\"legend\""})
        EXPECT_NE(svg.find(cls), std::string::npos) << cls;
}

// The plan must be XML a parser takes: checked with xmllint, which knows
// nothing of our code.
ToolRun xmllint(const fs::path& file, const fs::path& scratch) {
    const fs::path err = scratch / "xmllint.txt";
    const std::string command =
        "xmllint --noout '" + file.string() + "' >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    // If xmllint is not installed the shell returns 127, so the test fails rather than passing
    // without the check.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", readText(err)};
}

// A glTF model is drawn like any other: by its library line's footprint.
TEST(ToolPlan, GltfModelsAreDrawnLikeAnyOther) {
    ScratchFolder scratch;
    Fixture fixture;
    // The fixture writes no sign.glb, and the plan still succeeds: the outline needs only the
    // library line. Length 6 lies along z and width 1 along x, so entry 3 at x 30 spans 29.5 to
    // 30.5 and -3 to 3.
    fixture.library = "2\n1,objets/box.x,3,4,2,\n2,objets/sign.glb,3,6,1,\n";
    fixture.placements[3] = "2,30,0,0,0,";
    const fs::path data = scratch.path() / "data";
    fixture.write(data);
    const ToolRun run = runTool("plan --data '" + data.string() + "' plan.svg", scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = readText(scratch.path() / "plan.svg");
    const std::regex polygon(
        "<polygon class=\"footprint\" data-entry=\"3\" data-slot=\"2\" points=\"([^\"]*)\"");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, polygon)) << svg.substr(0, 400);
    expectCorners(parsePoints(m[1]), {{29.5f, -3}, {30.5f, -3}, {29.5f, 3}, {30.5f, 3}});
}

TEST(ToolPlan, WellFormedForWideMapsSmallSolidsAndValuesThatAreNotFinite) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
    };
    const Case cases[] = {
        // 4 by 2 solids on a 1000-unit town: a few pixels across.
        {"small solids", [](Fixture&) {}},
        {"a wide map", [](Fixture& f) { f.placements[50] = "1,40000,0,-30000,0,"; }},
        {"values that are not finite",
         [](Fixture& f) {
             f.library = "2\n1,objets/box.x,3,4,2,\n2,objets/box.x,inf,nan,2,\n";
             f.placements[3] = "2,0,0,0,0,";
             f.placements[97] = "1,0,0,inf,0,";
             f.placements[6] = "1,nan,0,0,0,";
             f.placements[7] = "1,0,0,0,1e39,";
             f.placements[9] = "1,3e38,0,0,0,";  // finite, but a corner is not
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        Fixture fixture;
        c.change(fixture);
        const fs::path data = scratch.path() / "data";
        fixture.write(data);
        const ToolRun run = runTool("plan --data '" + data.string() + "' plan.svg", scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const ToolRun lint = xmllint(scratch.path() / "plan.svg", scratch.path());
        EXPECT_EQ(lint.status, 0) << lint.err;
        const std::string svg = readText(scratch.path() / "plan.svg");
        // Looks for the letters nan or inf inside attribute values, in any case. A harmless value
        // that contains them, such as a class called info, would fail this too.
        const std::regex notANumber("=\"[^\"]*(nan|inf)", std::regex::icase);
        EXPECT_FALSE(std::regex_search(svg, notANumber));
        // Draws the same data as a picture, where only the exit status is checked.
        const ToolRun png = runTool("plan --data '" + data.string() + "' plan.png", scratch.path());
        EXPECT_EQ(png.status, 0) << png.err;
    }
}

TEST(ToolPlan, PngOfTheGamesCityAndBadOutputNames) {
    ScratchFolder scratch;
    const fs::path png = scratch.path() / "city.png";
    ToolRun run =
        runTool(std::string("plan --data '") + VELBRISK_DATA_DIR + "' '" + png.string() + "'",
                scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = readText(png);
    ASSERT_GT(bytes.size(), 8u);
    // The eight-byte signature that opens a PNG file. It contains a carriage return and newline
    // pair, so the file has to be read in binary.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    run = runTool(std::string("plan --data '") + VELBRISK_DATA_DIR + "' '" +
                      (scratch.path() / "city.gif").string() + "'",
                  scratch.path());
    // An ending the tool does not draw to gives 2, while a proper name in a folder that does not
    // exist gives 1 below, so a caller can tell a wrong request from a failed write.
    EXPECT_EQ(run.status, 2);
    run = runTool(std::string("plan --data '") + VELBRISK_DATA_DIR + "' '" +
                      (scratch.path() / "no/such/folder/city.png").string() + "'",
                  scratch.path());
    EXPECT_EQ(run.status, 1);
}

}  // namespace
