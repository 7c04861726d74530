/*
 * Reads routes from real files in a temporary folder. Routes are found by name under the relative
 * path maps/routes, so the fixture makes its folder the working directory and puts the old one
 * back afterwards.
 */
#include "trial/route_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "map/map_file.h"

namespace fs = std::filesystem;

namespace {

// A data folder of its own, made the working directory for the test.
class RouteFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = fs::current_path();
        // The process id keeps test processes that run side by side out of each other's folders;
        // leftovers under the same id are removed first.
        root_ = fs::path(::testing::TempDir()) / ("routes_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "maps/routes");
        fs::current_path(root_);
    }
    void TearDown() override {
        // Leave the folder before deleting it, or the process would be left in a working directory
        // that no longer exists.
        fs::current_path(old_);
        fs::remove_all(root_);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "maps/routes" / name) << text;
    }
    // Gives the message of the first problem only, or an empty string when there is none.
    std::string problem(const std::string& name) {
        Route r;
        MapProblems problems;
        readRouteFile(name, r, &problems);
        return problems.empty() ? "" : problems[0].message;
    }
    fs::path old_, root_;
};

TEST_F(RouteFolder, ReadsARouteAndListsTheFolder) {
    write("b.route", "start,1,2,0,\ngate,0,0,1,0,\n");
    write("a.route", "start,1,2,0,\ngate,0,0,1,0,\n");
    // Neither of these may be listed: the first has spaces in its name, the second another
    // extension. Writing b before a shows that the list comes back sorted.
    write("not a name.route", "");
    write("notes.txt", "");
    Route r;
    MapProblems problems;
    EXPECT_TRUE(readRouteFile("b", r, &problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(r.playable());
    EXPECT_EQ(listRouteNames(), (std::vector<std::string>{"a", "b"}));
}

// Whatever sits where a route should be, reading it returns at once.
TEST_F(RouteFolder, RefusesWhatIsNotASmallRegularFile) {
    // Opening a pipe for reading normally blocks until a writer turns up, so a reader that simply
    // opened it would hang here.
    ASSERT_EQ(mkfifo((root_ / "maps/routes/pipe.route").c_str(), 0644), 0);
    fs::create_directory(root_ / "maps/routes/folder.route");
    {
        // One byte over the limit; the inner block closes the stream, so all bytes are in the file
        // before it is read.
        std::ofstream big(root_ / "maps/routes/big.route");
        big << std::string(kMaxMapFileBytes + 1, '\n');
    }
    EXPECT_EQ(problem("pipe"), "not a file but a pipe");
    EXPECT_EQ(problem("folder"), "not a file but a folder");
    // rfind with position 0 asks whether the message starts with this text; the rest of it is left
    // open.
    EXPECT_EQ(problem("big").rfind("larger than such a file can be", 0), 0u) << problem("big");
    EXPECT_EQ(problem("missing"), "the file cannot be opened");
    EXPECT_EQ(problem("../../etc"), "a route name holds only letters, digits, '-' and '_'");
}

}  // namespace
