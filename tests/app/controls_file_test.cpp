/*
 * Checks how the controls file is found, read and reported, using real files in a temporary
 * folder. The path comes from XDG_CONFIG_HOME, which a guard object redirects for one test and
 * then puts back. Loading reports through its result, the `found` flag and stderr, so the tests
 * capture stderr around the load and compare controls by their printed description.
 */
#include "app/controls_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "tests/app/test_support.h"

namespace {

// Points XDG_CONFIG_HOME at a folder for the life of the object.
class ConfigHome {
  public:
    explicit ConfigHome(const std::filesystem::path& folder) {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // getenv gave. The flag tells a variable that was unset from one set to an empty value.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old, hadOld_ = true;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHome() {
        if (hadOld_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

  private:
    std::string old_;
    bool hadOld_ = false;
};

TEST(ControlsFile, LivesInTheConfigFolderAndNamesEachBadLine) {
    TempFolder tmp;
    ConfigHome home(tmp.path());
    const std::filesystem::path path = controlsFilePath();
    EXPECT_EQ(path, tmp.path() / "velbrisk" / "controls");

    // Starts as true, so the false checked below must come from the load.
    bool found = true;
    const Controls none = loadControlsFile(path, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(describeControls(none), describeControls(Controls::defaults()));
    EXPECT_NE(describeControlsFile(path, found, none).find(path.string() + " (not there"),
              std::string::npos);

    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(path) << "rescue = R\nleft = A\nright = a\n";
    testing::internal::CaptureStderr();
    const Controls c = loadControlsFile(path, found);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(found);
    EXPECT_EQ(said, path.string() + ":3: 'a' is already bound to left on line 2\n");
    const std::string printed = describeControlsFile(path, found, c);
    EXPECT_NE(printed.find("rescue = R\n"), std::string::npos) << printed;
    // The refused line leaves `right` on its default key, while the valid lines still apply.
    EXPECT_NE(printed.find("right = Right\n"), std::string::npos) << printed;
}

TEST(ControlsFile, AFolderInItsPlaceGivesTheDefaultsAndSaysSo) {
    TempFolder tmp;
    std::filesystem::create_directories(tmp.path() / "controls");
    bool found = false;
    testing::internal::CaptureStderr();
    const Controls c = loadControlsFile(tmp.path() / "controls", found);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(describeControls(c), describeControls(Controls::defaults()));
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
}

}  // namespace
