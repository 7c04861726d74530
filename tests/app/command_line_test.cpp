/*
 * Runs parseCommandLine on made-up argument lists and checks its three ways of ending: the game
 * goes on with the options filled in, it ends with status 0 after an answer on standard output, or
 * it ends with status 2 after a message on standard error. The helper parse() adds the program
 * name and keeps both streams' text beside the result, so a test can also check that a stream
 * stayed empty. The last test calls the parser directly, since it passes its own starting options.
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

// Takes the list by value because it puts the program name in front: parse({"--help"}) hands over
// two arguments, and parse({}) just one. No null pointer follows the last argument, so the parser
// must go by the count.
Parse parse(std::vector<const char*> args) {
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
    // Joined, the two texts are empty only if both are: a good command line prints nothing.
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

TEST(CommandLine, DisplayOptionsAndTheirDefaults) {
    const Parse none = parse({});
    EXPECT_FALSE(none.parsed.options.fullscreen);
    EXPECT_TRUE(none.parsed.options.vsync);
    EXPECT_EQ(none.parsed.options.renderScale, 1.0f);

    const Parse set = parse({"--fullscreen", "--vsync", "off", "--render-scale", "0.5"});
    ASSERT_FALSE(set.parsed.exitStatus) << set.err;
    EXPECT_TRUE(set.parsed.options.fullscreen);
    EXPECT_FALSE(set.parsed.options.vsync);
    EXPECT_EQ(set.parsed.options.renderScale, 0.5f);

    // 0.25 and 1 are the ends of the accepted range and are themselves allowed; 0.2 and 1.01 are
    // refused in the table further down. Floats can hold 0.25, 0.5 and 1 exactly, so comparing
    // with EXPECT_EQ is sound.
    const Parse ends = parse({"--vsync", "on", "--render-scale", "0.25"});
    ASSERT_FALSE(ends.parsed.exitStatus) << ends.err;
    EXPECT_TRUE(ends.parsed.options.vsync);
    EXPECT_EQ(ends.parsed.options.renderScale, 0.25f);
    EXPECT_EQ(parse({"--render-scale", "1"}).parsed.options.renderScale, 1.0f);
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAndEndWithZero) {
    const Parse help = parse({"--help"});
    EXPECT_EQ(help.parsed.exitStatus, 0);
    for (const char* option : {"--record", "--telemetry", "--data", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    const Parse version = parse({"--version"});
    EXPECT_EQ(version.parsed.exitStatus, 0);
    // Compares the whole output, so the version line must stand alone and end with one newline.
    EXPECT_EQ(version.out, std::string("velbrisk ") + VELBRISK_VERSION + "\n");
}

TEST(CommandLine, ArgumentsItCannotTakeEndWithStatusTwoAndSayWhich) {
    // The cases cover an unknown option, a stray word, a missing value, an option given twice, and
    // values that are malformed or out of range. The message must name the option, not just the
    // bad value: "10x10" has to be reported with "--size". The "nan" case matters because each
    // comparison with NaN is false, so a check such as "below 0.25 or above 1" would let it
    // through.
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
        {{"--vsync", "yes"}, "--vsync"},
        {{"--vsync"}, "--vsync"},
        {{"--render-scale", "0.2"}, "--render-scale"},
        {{"--render-scale", "1.01"}, "--render-scale"},
        {{"--render-scale", "nan"}, "--render-scale"},
        {{"--render-scale", "-0.5"}, "--render-scale"},
        {{"--render-scale", "0.5x"}, "--render-scale"},
        {{"--render-scale", "."}, "--render-scale"},
    };
    for (const auto& c : cases) {
        const Parse r = parse(c.args);
        EXPECT_EQ(r.parsed.exitStatus, 2) << c.named;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the program's name.
        EXPECT_EQ(r.err.rfind("velbrisk: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace

namespace {

// The settings file's values come in as the defaults; what the command line
// gives wins for the run, what it leaves out stays the file's.
TEST(CommandLine, OverridesTheSettingsItIsGiven) {
    // Vsync is the telling value: it is on by default and is not mentioned in the arguments, so
    // finding it off at the end shows that the parser started from fromFile and not from fresh
    // defaults.
    GameCommandLine fromFile;
    fromFile.volumePercent = 40;
    fromFile.vsync = false;
    fromFile.renderScale = 0.5f;
    const char* args[] = {"velbrisk", "--volume", "90", "--render-scale", "1"};
    std::ostringstream out, err;
    // The count is written by hand and must match the length of args.
    const ParsedCommandLine parsed = parseCommandLine(5, args, out, err, fromFile);
    ASSERT_FALSE(parsed.exitStatus) << err.str();
    EXPECT_EQ(parsed.options.volumePercent, 90);
    EXPECT_EQ(parsed.options.renderScale, 1.0f);
    EXPECT_FALSE(parsed.options.vsync);
}

}  // namespace
