#include "gfx/files/stored_file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/data_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs each test inside a scratch folder, as the game runs inside data/.
class DataPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Unique per process and test: other build folders may run these at the same time.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(::testing::TempDir()) /
                ("velbrisk_stored_name_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "Objets" / "Cars");
        fs::create_directories(root_ / "maps");
        touch(root_ / "Objets" / "Cars" / "Body.PNG");
        touch(root_ / "maps" / "road.png");
        touch(root_ / "maps" / "ROAD.png");
        inRoot_.emplace(root_);
    }
    void TearDown() override {
        inRoot_.reset();
        fs::remove_all(root_);
    }
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }

    fs::path root_;
    std::optional<WorkingFolderScope> inRoot_;
};

TEST_F(DataPathTest, StoredNamesResolveTheWayWindowsFoundThem) {
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"Objets/Cars/Body.PNG", "Objets/Cars/Body.PNG"},
        {"objets\\cars\\body.png", "Objets/Cars/Body.PNG"},
        {".\\objets\\CARS\\body.png", "Objets/Cars/Body.PNG"},
        {"./Objets//Cars/body.png", "Objets/Cars/Body.PNG"},
        {"maps\\road.png", "maps/road.png"},  // the exact name wins over a case variant
        {"MAPS\\Road.png", "maps/ROAD.png"},  // among variants, the first in byte order
        {"objets\\cars\\wheel.png", "objets/cars/wheel.png"},  // nothing matches
        {"nowhere\\body.png", "nowhere/body.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveStoredFileName(c.stored), c.expected) << c.stored;
    }
}

TEST_F(DataPathTest, AbsolutePathsAreMatchedToo) {
    const std::string stored = (root_ / "objets" / "cars" / "BODY.png").string();
    EXPECT_EQ(resolveStoredFileName(stored), (root_ / "Objets" / "Cars" / "Body.PNG").string());
}

}  // namespace
