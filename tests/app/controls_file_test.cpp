/*
 * Loads a controls file in each state it can be in (missing, partly wrong, unreadable) and checks
 * the status, the resulting bindings, the text on standard error and what describeControlsFile()
 * prints. Bindings are compared through describeControls(), as text. Files are made in a
 * TempFolder, and ConfigHome points the configuration folder there for the test that asks for the
 * standard path.
 */
#include "app/controls_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/test_support.h"

namespace {

// Points XDG_CONFIG_HOME at a folder for the life of the object.
class ConfigHome {
  public:
    explicit ConfigHome(const std::filesystem::path& folder) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // The flag tells a variable that was set but empty from one that was not set, so the
        // destructor can restore either state.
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
    // Declared after tmp, so the variable is put back before the folder is removed.
    ConfigHome home(tmp.path());
    const std::filesystem::path path = controlsFilePath();
    EXPECT_EQ(path, tmp.path() / "velbrisk" / "controls");

    ControlsFileStatus status;
    const Controls none = loadControlsFile(path, status);
    EXPECT_EQ(status.state, ControlsFileStatus::State::NotThere);
    EXPECT_EQ(describeControls(none), describeControls(Controls::defaults()));
    EXPECT_NE(describeControlsFile(path, status, none).find(path.string() + " (not there"),
              std::string::npos);

    // An ofstream does not create folders, so the parent has to exist before the file is written.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "rescue = R\nleft = A\nright = a\n";
    testing::internal::CaptureStderr();
    const Controls c = loadControlsFile(path, status);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status.state, ControlsFileStatus::State::Read);
    EXPECT_EQ(said, path.string() + ":3: 'a' is already bound to left on line 2\n");
    const std::string printed = describeControlsFile(path, status, c);
    EXPECT_NE(printed.find("rescue = R\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("right = Right\n"), std::string::npos) << printed;
}

// A controls file that cannot be read leaves the player's keys as they
// were made: the defaults are used, standard error says why, and
// `--controls` says the file was not read.
TEST(ControlsFile, AnUnreadableFileGivesTheDefaultsAndSaysSo) {
    TempFolder tmp;
    const std::filesystem::path path = tmp.path() / "controls";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* said;
    };
    // The pipe has no writer, and a plain open for reading would wait for one forever, so this
    // case also shows that the loader does not hang.
    const std::vector<Case> cases = {
        {"folder", [&] { std::filesystem::create_directories(path / "inside"); }, "a folder"},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "a pipe"},
        {"too large",
         [&] {
             std::ofstream(path) << "rescue = R\n";
             // Grows the file to one byte over the limit. Its first line is still a valid binding,
             // so getting the defaults below proves that nothing was taken from it.
             std::filesystem::resize_file(path, kMaxControlsFileBytes + 1);
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away what the case before left at this path, be it a folder with contents, a pipe
        // or a file; on the first pass there is nothing to remove.
        std::filesystem::remove_all(path);
        c.make();
        ControlsFileStatus status;
        testing::internal::CaptureStderr();
        const Controls read = loadControlsFile(path, status);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status.state, ControlsFileStatus::State::Unreadable);
        EXPECT_EQ(describeControls(read), describeControls(Controls::defaults()));
        // The line number is 0 because the complaint is about the file as a whole.
        EXPECT_EQ(said.rfind(path.string() + ":0: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("the default controls are used"), std::string::npos) << said;
        const std::string printed = describeControlsFile(path, status, read);
        EXPECT_NE(printed.find(path.string() + " (unreadable, "), std::string::npos) << printed;
        EXPECT_EQ(printed.find("(read)"), std::string::npos) << printed;
    }
}

}  // namespace
