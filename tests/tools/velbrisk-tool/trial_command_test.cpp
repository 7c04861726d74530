#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status = -1;
    std::string out, err;
};

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A copy of the game's data with a route of the test's own: straight down
// the main street from z = 100, through gates at z = 60 and z = 0.
class TrialData : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("velbrisk-trial-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(VELBRISK_DATA_DIR, data(), fs::copy_options::recursive);
        writeText(data() / "maps/routes/straight.route",
                  "title,Straight,\nstart,0,100,0,\nlaps,1,\ngate,-10,60,10,60,\n"
                  "gate,-10,0,10,0,\n");
        writeText(root_ / "up.txt", "0-600 Up\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path data() const { return root_ / "data"; }

    ToolRun tool(const std::string& args) {
        const fs::path out = root_ / "stdout.txt", err = root_ / "stderr.txt";
        const std::string command = "cd '" + root_.string() + "' && '" + VELBRISK_TOOL + "' " +
                                    args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(out), readText(err)};
    }

    ToolRun trial(const std::string& route, const std::string& more = "") {
        return tool("trial --data data --route " + route + " --script up.txt " + more);
    }

    fs::path root_;
};

// The telemetry's rows, frame by frame: the car's z.
std::vector<float> carZ(const std::string& csv) {
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    std::vector<float> z;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string cell;
        for (int column = 0; column <= 5; ++column) std::getline(row, cell, ',');
        z.push_back(std::stof(cell));  // car_z is the sixth column
    }
    return z;
}

// The step that crosses a gate is the one whose telemetry row first puts
// the car's centre past it: steps count from 1, rows from 0.
int stepPast(const std::vector<float>& z, float gateZ) {
    for (std::size_t row = 0; row < z.size(); ++row)
        if (z[row] <= gateZ) return static_cast<int>(row) + 1;
    return -1;
}

TEST_F(TrialData, TheFinishIsTheStepTheTelemetryCrossesTheLastGate) {
    const ToolRun run = trial("straight", "--telemetry t.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto result = nlohmann::json::parse(run.out);
    EXPECT_TRUE(result["finished"]);
    const std::vector<float> z = carZ(readText(root_ / "t.csv"));
    const int finish = stepPast(z, 0);
    ASSERT_GT(finish, 0);
    EXPECT_EQ(result["steps"], finish);
    EXPECT_EQ(result["gates"], nlohmann::json::array({stepPast(z, 60), finish}));
    // The run ends at the finish: the telemetry has a row per step to it.
    EXPECT_EQ(z.size(), static_cast<std::size_t>(finish));
    char time[16];
    std::snprintf(time, sizeof time, "%d.%02d", finish / 60, finish % 60 * 100 / 60);
    EXPECT_EQ(result["time"], time);

    // Drawn frames of any length give the same steps.
    for (const char* dt : {"0.0333333", "0.00694444"}) {
        const ToolRun other = trial("straight", std::string("--dt ") + dt);
        EXPECT_EQ(other.out, run.out) << dt;
    }
}

TEST_F(TrialData, AMissedGateLeavesTheRunUnfinished) {
    // The first gate stands on the pavement beside the street: nothing the
    // car crosses after it counts, the finish included.
    writeText(data() / "maps/routes/missed.route",
              "start,0,100,0,\ngate,14,60,20,60,\ngate,-10,0,10,0,\n");
    ToolRun run = trial("missed");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"finished\": false, \"steps\": 601, \"time\": \"10.01\", \"gates\": []}\n");
    run = trial("missed", "--record r.record");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(root_ / "r.record"));
    EXPECT_NE(run.err.find("did not finish"), std::string::npos) << run.err;
}

TEST_F(TrialData, ARecordHoldsUntilItsInputsOrItsCityChange) {
    ASSERT_EQ(trial("straight", "--record best.record").status, 0);
    const std::string record = readText(root_ / "best.record");
    ToolRun run = tool("verify best.record --data data");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("verified"), std::string::npos) << run.out;

    // Edited by hand: the inputs, or the time the header claims.
    const struct {
        const char* from;
        const char* to;
    } edits[] = {{"0-600 Up", "0-600 Up Left"}, {"0-600 Up", "5-600 Up"},
                 {"# steps: ", "# steps: 1"}};
    for (const auto& e : edits) {
        std::string edited = record;
        edited.replace(edited.find(e.from), std::string(e.from).size(), e.to);
        writeText(root_ / "edited.record", edited);
        run = tool("verify edited.record --data data");
        EXPECT_EQ(run.status, 1) << e.to << "\n" << run.out;
    }
    // Not a record at all, or none there.
    writeText(root_ / "junk.record", "0-600 Up\n");
    EXPECT_EQ(tool("verify junk.record --data data").status, 1);
    EXPECT_EQ(tool("verify none.record --data data").status, 1);

    // A solid block across the street between the two gates.
    const fs::path map = data() / "maps/city.map", solid = data() / "maps/city.solid";
    std::string placements = readText(map), solids = readText(solid);
    const int placed = std::stoi(placements), named = std::stoi(solids);
    placements = std::to_string(placed + 1) + placements.substr(placements.find('\n')) +
                 "2,0,0,30,0,\n";
    solids = std::to_string(named + 1) + solids.substr(solids.find('\n')) +
             std::to_string(placed) + ",\n";
    writeText(map, placements);
    writeText(solid, solids);
    run = tool("verify best.record --data data");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find("the city has changed"), std::string::npos) << run.err;
}

TEST_F(TrialData, CheckReportsARouteAndDumpsItsGates) {
    writeText(data() / "maps/routes/bad.route",
              "title,Bad,\nstart,0,100,0,\ngate,5,50,5,50,\ngate,-10,0,10,0,\n");
    const ToolRun run = tool("check --data data --dump");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "maps/routes/bad.route:3: gate 1 has no length: nothing can cross it\n");
    const auto dump = nlohmann::json::parse(run.out);
    ASSERT_TRUE(dump.contains("routes"));
    std::vector<std::string> names;
    for (const auto& r : dump["routes"]) names.push_back(r["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"bad", "blocks", "sprint", "straight", "tour"}));
    EXPECT_EQ(dump["routes"][3]["gates"][1],
              (nlohmann::json{{"x1", -10}, {"z1", 0}, {"x2", 10}, {"z2", 0}}));
    EXPECT_EQ(dump["routes"][0]["start"], (nlohmann::json{{"x", 0}, {"z", 100}, {"yaw", 0}}));
}

// The records the game ships for its routes prove their times in its city.
TEST(AuthorRecords, EachShippedRouteHasOneAndItVerifies) {
    const fs::path data = VELBRISK_DATA_DIR;
    int routes = 0;
    for (const auto& entry : fs::directory_iterator(data / "maps/routes")) {
        ++routes;
        const fs::path record = data / "records" / (entry.path().stem().string() + ".record");
        ASSERT_TRUE(fs::exists(record)) << record;
        const std::string command = "'" + std::string(VELBRISK_TOOL) + "' verify '" +
                                    record.string() + "' --data '" + data.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    EXPECT_GE(routes, 3);
}

}  // namespace
