/*
 * Feeds argument lists to parseCommandLine and checks the options, the exit status and the text
 * written to each stream. The `parse` helper catches both streams as strings, so the tests can
 * tell an answer on standard output from a complaint on standard error. Status 0 goes with help
 * and version, 2 with arguments that are refused.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

struct Parse {
    ParsedCommandLine parsed;
    std::string out, err;
};

Parse parse(std::vector<const char*> args) {
    // The parser expects the program name first, as in main's argv. `args` is a copy, so the
    // caller's list stays as it was.
    args.insert(args.begin(), "velbrisk");
    std::ostringstream out, err;
    Parse r;
    r.parsed = parseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(CommandLine, TakesEveryOptionTheGameHas) {
    const Parse r = parse(
        {"--record", "drive.txt", "--telemetry", "live.csv", "--data", "town", "--controls"});
    ASSERT_FALSE(r.parsed.exitStatus);
    EXPECT_TRUE(r.parsed.options.showControls);
    EXPECT_EQ(r.parsed.options.recordPath, "drive.txt");
    EXPECT_EQ(r.parsed.options.telemetryPath, "live.csv");
    EXPECT_EQ(r.parsed.options.dataFolder, "town");
    // Joining the two streams checks at once that an accepted command line prints nothing on
    // either.
    EXPECT_EQ(r.out + r.err, "");

    const Parse none = parse({});
    ASSERT_FALSE(none.parsed.exitStatus);
    EXPECT_EQ(none.parsed.options.dataFolder, "");
    EXPECT_FALSE(none.parsed.options.showControls);
}

TEST(CommandLine, SizeSetsTheWindowAndDefaultsTo800By600) {
    const Parse wide = parse({"--size", "1280x720"});
    ASSERT_FALSE(wide.parsed.exitStatus) << wide.err;
    EXPECT_EQ(wide.parsed.options.windowWidth, 1280);
    EXPECT_EQ(wide.parsed.options.windowHeight, 720);
    const Parse none = parse({});
    EXPECT_EQ(none.parsed.options.windowWidth, 800);
    EXPECT_EQ(none.parsed.options.windowHeight, 600);
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAndEndWithZero) {
    const Parse help = parse({"--help"});
    EXPECT_EQ(help.parsed.exitStatus, 0);
    for (const char* option : {"--record", "--telemetry", "--data", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    const Parse version = parse({"--version"});
    EXPECT_EQ(version.parsed.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("velbrisk ") + VELBRISK_VERSION + "\n");
}

TEST(CommandLine, ArgumentsItCannotTakeEndWithStatusTwoAndSayWhich) {
    // Each row pairs arguments with the word the message must name: an unknown option, a stray
    // word, a missing value, an option given twice, then sizes without a height, too small, too
    // large, negative and with a third number.
    const struct {
        std::vector<const char*> args;
        const char* named;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--record"}, "--record"},
        {{"--telemetry", "a.csv", "--telemetry", "b.csv"}, "--telemetry"},
        {{"--size", "1280"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--size", "99999x720"}, "--size"},
        {{"--size", "-800x600"}, "--size"},
        {{"--size", "800x600x2"}, "--size"},
    };
    for (const auto& c : cases) {
        const Parse r = parse(c.args);
        EXPECT_EQ(r.parsed.exitStatus, 2) << c.named;
        // rfind from position 0 can match only at the very start, so this tests the prefix; a
        // plain find would accept it anywhere.
        EXPECT_EQ(r.err.rfind("velbrisk: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
