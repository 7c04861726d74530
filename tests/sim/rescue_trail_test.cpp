/*
 * Drives a trail of remembered places laid along a straight line, so that every distance is a
 * plain difference in x. The helper resets the trail to a start place and then notes places in
 * travelling order. The tests read what was kept, newest first, or take rescue places, a call that
 * can use up the trail.
 */
#include "sim/rescue_trail.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const auto kAnywhere = [](const RescueTrail::Place&) { return true; };

// A trail along +x, one place a unit apart from x = 0 to x = last.
RescueTrail straightTrail(int last) {
    RescueTrail t;
    t.reset({{-5, 2, 0}, 0.5f});
    for (int x = 0; x <= last; ++x) t.note({{static_cast<float>(x), 2, 0}, 0.1f * x});
    return t;
}

TEST(RescueTrail, KeepsAPlaceEveryTwoUnitsAndForgetsTheOldest) {
    RescueTrail t = straightTrail(9);
    ASSERT_EQ(t.size(), 5u);  // 0, 2, 4, 6, 8
    EXPECT_EQ(t.at(0).position.x, 8);
    EXPECT_EQ(t.at(4).position.x, 0);

    t = straightTrail(1000);
    ASSERT_EQ(t.size(), RescueTrail::kCapacity);
    EXPECT_EQ(t.at(0).position.x, 1000);
    // 1000 is even and so is kept as the newest; the oldest survivor lies kCapacity - 1 gaps of 2
    // behind it.
    EXPECT_EQ(t.at(RescueTrail::kCapacity - 1).position.x, 1000 - 2 * (RescueTrail::kCapacity - 1));
}

TEST(RescueTrail, GoesToTheLastPlaceFarEnoughBackThenFurther) {
    RescueTrail t = straightTrail(40);  // places 0, 2, ..., 40
    RescueTrail::Place p = t.takeRescuePlace({41, 2, 0}, kAnywhere);
    EXPECT_EQ(p.position.x, 26);  // 15 from 41 is 26: the first place at least that far
    EXPECT_FLOAT_EQ(p.yaw, 2.6f);
    // From there, the next rescue goes another 15 back rather than staying.
    p = t.takeRescuePlace(p.position, kAnywhere);
    // 12 is only 14 away from 26, so the search goes on to 10, at 16.
    EXPECT_EQ(p.position.x, 10);
}

TEST(RescueTrail, SkipsPlacesThatAreNotClear) {
    RescueTrail t = straightTrail(40);
    const auto notAround20 = [](const RescueTrail::Place& p) {
        return std::fabs(p.position.x - 20) > 5;
    };
    // 24 is the first place 15 back, but 24 down to 16 are refused; 14 is 6 from 20 and passes.
    EXPECT_EQ(t.takeRescuePlace({40, 2, 0}, notAround20).position.x, 14);
}

TEST(RescueTrail, StartPlaceWhenNothingQualifies) {
    RescueTrail t = straightTrail(10);
    const RescueTrail::Place p = t.takeRescuePlace({10, 2, 0}, kAnywhere);
    EXPECT_EQ(p.position.x, -5);
    EXPECT_EQ(p.yaw, 0.5f);
    // A search that finds nothing leaves the trail empty.
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(straightTrail(40).takeRescuePlace({0, 2, 0}, [](auto&) { return false; }).position.x,
              -5);
}

TEST(RescueTrail, IgnoresPlacesThatAreNotNumbers) {
    RescueTrail t = straightTrail(0);
    t.note({{NAN, 2, 50}, 0});
    t.note({{50, 2, 0}, INFINITY});
    EXPECT_EQ(t.size(), 1u);
}

}  // namespace
