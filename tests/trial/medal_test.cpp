/*
 * Checks the medal limits and the printed form of times, both counted in steps, 60 to the second.
 */
#include "trial/medal.h"

#include <gtest/gtest.h>

namespace {

// Against an author time of 600, gold runs to 600, silver to 660 (10 % over) and bronze to 750 (25
// % over), each limit included, and a zero on either side earns nothing. The last pair is so large
// that even doubling it overflows a 32-bit int.
TEST(Medal, BandsAroundTheAuthorTime) {
    const struct {
        int steps, author;
        Medal medal;
    } cases[] = {
        {600, 600, Medal::Gold},   {599, 600, Medal::Gold},     {601, 600, Medal::Silver},
        {660, 600, Medal::Silver}, {661, 600, Medal::Bronze},   {750, 600, Medal::Bronze},
        {751, 600, Medal::None},   {0, 600, Medal::None},       {600, 0, Medal::None},
        // 10 % of 7 steps is 0.7: 7 is gold, 8 is over 7.7 and so bronze.
        {8, 7, Medal::Bronze},     {2000000000, 1999999999, Medal::Silver},
    };
    for (const auto& c : cases)
        EXPECT_EQ(medalFor(c.steps, c.author), c.medal) << c.steps << " against " << c.author;
    EXPECT_STREQ(medalName(Medal::Silver), "silver");
}

TEST(Medal, TimesAreCutToTheHundredth) {
    EXPECT_EQ(formatSteps(741), "12.35");
    EXPECT_EQ(formatSteps(0), "0.00");
    EXPECT_EQ(formatSteps(1), "0.01");   // 0.0166...
    EXPECT_EQ(formatSteps(59), "0.98");  // 0.9833...
    EXPECT_EQ(formatSteps(3600 * 60), "3600.00");
    // 25 steps are 0.4166 s, cut to 0.41; a split carries its sign even at zero.
    EXPECT_EQ(formatSplit(25), "+0.41");
    EXPECT_EQ(formatSplit(-66), "-1.10");
    EXPECT_EQ(formatSplit(0), "+0.00");
}

}  // namespace
