/*
 * Parses route text from memory and compares both the resulting Route and the list of problems.
 * The cases go from a correct file through single bad lines to whole-file faults, the gate limit
 * and the rules for route names. Problems are flattened to "line: message", so their number, order
 * and wording are all checked at once.
 */
#include "trial/route.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands the route back through `out` when the caller wants it, even if there were problems. The
// name "loop" passed here is what an untitled route shows as its title.
std::string problemsOf(const std::string& text, Route* out = nullptr) {
    BufferTextSource source(text);
    MapProblems problems;
    const Route route = readRouteText(source, "loop", "maps/routes/loop.route", &problems);
    if (out) *out = route;
    std::string lines;
    for (const MapProblem& p : problems)
        lines += std::to_string(p.line) + ": " + p.message + "\n";
    return lines;
}

// Also covers Windows line ends, blanks around numbers and text after the last comma, none of
// which may cause a problem.
TEST(RouteText, ReadsEveryRecordInOrder) {
    Route r;
    EXPECT_EQ(problemsOf("title,Round the block,\r\n"
                         "start, 1.5 ,-2,3.1,\n"
                         "laps,3,\n"
                         "gate,0,0,10,0,\n"
                         "gate,-5,20,5,20, trailing words are ignored\n",
                         &r),
              "");
    EXPECT_EQ(r.name, "loop");
    EXPECT_EQ(r.title, "Round the block");
    EXPECT_TRUE(r.hasStart);
    EXPECT_EQ(r.startLine, 2);
    EXPECT_FLOAT_EQ(r.startX, 1.5f);
    EXPECT_FLOAT_EQ(r.startZ, -2);
    EXPECT_FLOAT_EQ(r.startYaw, 3.1f);
    EXPECT_EQ(r.laps, 3);
    ASSERT_EQ(r.gateCount, 2);
    EXPECT_EQ(r.gates[1].line, 5);
    EXPECT_FLOAT_EQ(r.gates[1].x1, -5);
    EXPECT_FLOAT_EQ(r.gates[1].z2, 20);
    // Two gates on each of 3 laps make 6 crossings.
    EXPECT_EQ(r.gatesToFinish(), 6);
    EXPECT_TRUE(r.playable());
}

// A bad line is skipped whole and named; the rest of the file still reads.
TEST(RouteText, ReportsEachBadLineAndKeepsTheRest) {
    // Must outlive the table below, which keeps only a pointer to its characters.
    const std::string longLine(300, 'x');
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"", "blank line"},
        {"gate,1,2,3", "missing comma after field 4"},
        {"gate,1,x,3,4,", "no number in field 3"},
        {"gate,1,nan,3,4,", "field 3 is not a finite number"},
        {"start,1,2,", "missing comma after field 4"},
        {"laps,0,", "laps 0 is outside 1..99"},
        {"laps,100,", "laps 100 is outside 1..99"},
        {"laps,many,", "no number in field 2"},
        {"title, ,", "empty title"},
        {"finish,1,2,", "unknown record 'finish' (title, start, laps or gate)"},
        {"no commas at all", "missing comma after field 1"},
        {"start,9,9,9,", "a second start line: the first one stands"},
        {longLine.c_str(), "line longer than 254 characters"},
    };
    for (const auto& c : cases) {
        Route r;
        // The bad line is always the third, between two good gates. Ending with 2 gates proves
        // that reading went on after it; startX still 1 and laps still 1 prove that it changed
        // nothing, not even as a second start or a lap count out of range.
        const std::string text =
            std::string("start,1,2,0,\ngate,0,0,1,0,\n") + c.line + "\ngate,5,5,6,5,\n";
        EXPECT_EQ(problemsOf(text, &r), std::string("3: ") + c.problem + "\n") << c.line;
        EXPECT_EQ(r.gateCount, 2) << c.line;
        EXPECT_FLOAT_EQ(r.startX, 1) << c.line;
        EXPECT_EQ(r.laps, 1) << c.line;
    }
}

TEST(RouteText, SaysWhatAWholeFileLacks) {
    Route r;
    EXPECT_EQ(problemsOf("", &r), "1: the file is empty\n");
    EXPECT_FALSE(r.playable());
    EXPECT_EQ(r.title, "loop");
    EXPECT_EQ(problemsOf("title,x,\n", &r), "0: no start line\n0: no gate line\n");
    EXPECT_FALSE(r.playable());
}

TEST(RouteText, KeepsSixtyFourGatesAndRefusesTheNext) {
    std::string text = "start,0,0,0,\n";
    for (int i = 0; i < 65; ++i) text += "gate," + std::to_string(i) + ",0,0,1,\n";
    Route r;
    EXPECT_EQ(problemsOf(text, &r), "66: more than 64 gates\n");
    EXPECT_EQ(r.gateCount, 64);
}

TEST(RouteName, OnlyPlainNamesReachTheRouteFolder) {
    for (const char* good : {"sprint", "tour-2", "Old_Town"}) EXPECT_TRUE(isRouteName(good));
    for (const char* bad : {"", "../city", "a/b", "a.route", "two words", "nul\x01"})
        EXPECT_FALSE(isRouteName(bad)) << bad;
    // Made of allowed letters only, so it is refused for its length alone.
    EXPECT_FALSE(isRouteName(std::string(65, 'a')));
    EXPECT_EQ(routeFilePath("sprint"), "maps/routes/sprint.route");
}

}  // namespace
