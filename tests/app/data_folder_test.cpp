#include <gtest/gtest.h>

#include <filesystem>

#include "app/data_folder.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A disk with an install, a moved copy of it, a checkout with its build tree
// and a folder of a player's own town, all data folders but `empty`.
struct Disk : TempFolder {
    Disk() {
        for (const char* d : {"usr/bin", "usr/share/velbrisk/maps", "opt/vb/bin",
                              "opt/vb/share/velbrisk/objets", "src/data/maps", "src/build/app",
                              "src/build-old/app", "mytown/maps", "empty"})
            fs::create_directories(path() / d);
    }
    std::string at(const char* p) const { return (path() / p).string(); }

    DataSearch search(const char* program, const char* working, const char* chosen = "") const {
        DataSearch s;
        s.chosen = *chosen ? at(chosen) : "";
        s.programFolder = at(program);
        s.workingFolder = at(working);
        s.besideProgram = "../share/velbrisk";
        s.buildTree = at("src/build");
        s.sourceData = at("src/data");
        return s;
    }
};

TEST(DataFolder, FollowsTheDocumentedOrder) {
    Disk disk;
    const struct {
        const char *program, *working, *chosen;
        const char* found;  // nullptr: none
        DataOrigin origin;
    } cases[] = {
        // --data wins over everything, and a wrong one is refused outright.
        {"usr/bin", "mytown", "src/data", "src/data", DataOrigin::Chosen},
        {"usr/bin", "mytown", "empty", nullptr, DataOrigin::Chosen},
        // A modder standing in a town plays it, installed or from the build tree.
        {"usr/bin", "mytown", "", "mytown", DataOrigin::WorkingFolder},
        {"src/build/app", "mytown", "", "mytown", DataOrigin::WorkingFolder},
        {"src/build-old/app", "mytown", "", "mytown", DataOrigin::WorkingFolder},
        // Elsewhere an install uses its own data, moved or not.
        {"usr/bin", "empty", "", "usr/share/velbrisk", DataOrigin::BesideProgram},
        {"opt/vb/bin", "empty", "", "opt/vb/share/velbrisk", DataOrigin::BesideProgram},
        // A program in the build tree plays the checkout's data.
        {"src/build/app", "empty", "", "src/data", DataOrigin::SourceTree},
        // A folder whose name only starts like the build tree is not in it.
        {"src/build-old/app", "empty", "", nullptr, DataOrigin::Chosen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " in " + c.working + " --data '" + c.chosen + "'");
        const auto found = findDataFolder(disk.search(c.program, c.working, c.chosen));
        ASSERT_EQ(found.has_value(), c.found != nullptr);
        if (!found) continue;
        EXPECT_EQ(fs::path(found->path), fs::path(disk.at(c.found)));
        EXPECT_EQ(found->origin, c.origin);
    }
}

TEST(DataFolder, ThisTestProgramInTheBuildTreeFindsTheCheckoutsData) {
    TempFolder elsewhere;
    ScopedWorkingDirectory cwd(elsewhere.path());
    const auto found = findDataFolder(dataSearchForThisProgram(""));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->origin, DataOrigin::SourceTree);
    EXPECT_TRUE(fs::equivalent(found->path, VELBRISK_DATA_DIR));
}

}  // namespace
