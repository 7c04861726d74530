#include "trial/gate_progress.h"

#include <gtest/gtest.h>

namespace {

// The gate from (0,0) to (10,0).
constexpr RouteGate kGate{0, 0, 10, 0, 1};

TEST(MoveCrossesGate, CountsMovesThroughTheSegmentOnly) {
    const struct {
        const char* name;
        float x0, z0, x1, z1;
        bool crosses;
    } cases[] = {
        {"straight through", 5, -1, 5, 1, true},
        {"the other way", 5, 1, 5, -1, true},
        {"slanting", -1, -1, 3, 2, true},
        {"through an end", 0, -1, 0, 1, true},
        {"past an end", 11, -1, 11, 1, false},
        {"along the line", -5, 0, 15, 0, false},
        {"short of it", 5, -3, 5, -1, false},
        {"stops on it", 5, -1, 5, 0, true},
        {"leaves it forward", 5, 0, 5, 1, false},
        {"leaves it backward", 5, 0, 5, -1, true},
        {"no move", 5, 0, 5, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moveCrossesGate(kGate, c.x0, c.z0, c.x1, c.z1), c.crosses) << c.name;
}

// A car that lands exactly on the line and drives on crosses once.
TEST(MoveCrossesGate, OnTheLineCountsOnce) {
    const float path[][2] = {{5, -2}, {5, 0}, {5, 0}, {5, 2}};
    int crossings = 0;
    for (int i = 0; i + 1 < 4; ++i)
        crossings += moveCrossesGate(kGate, path[i][0], path[i][1], path[i + 1][0], path[i + 1][1]);
    EXPECT_EQ(crossings, 1);
}

// Three gates across a road along z: at z = 10, 20 and 30.
Route threeGates(int laps) {
    Route r;
    r.hasStart = true;
    r.laps = laps;
    r.gateCount = 3;
    for (int i = 0; i < 3; ++i) {
        const float z = 10.0f * static_cast<float>(i + 1);
        r.gates[static_cast<std::size_t>(i)] = RouteGate{-5, z, 5, z, i + 1};
    }
    return r;
}

// Drives along x = 0 from z0 to z1 in one move.
bool drive(GateProgress& p, float z0, float z1, int step) { return p.move(0, z0, 0, z1, step); }

TEST(GateProgress, GatesCountInOrderAndTheLastFinishes) {
    const Route route = threeGates(1);
    GateProgress p(route);
    EXPECT_EQ(p.nextGate(), 0);
    // Jumping ahead past gate 2 without gate 1 does nothing.
    EXPECT_FALSE(p.move(20, 15, 0, 25, 1));
    EXPECT_FALSE(drive(p, 15, 25, 2));
    EXPECT_EQ(p.crossed(), 0);
    EXPECT_TRUE(drive(p, 5, 12, 3));
    EXPECT_EQ(p.nextGate(), 1);
    // Back through gate 1 again: not the next gate, nothing happens.
    EXPECT_FALSE(drive(p, 12, 8, 4));
    EXPECT_FALSE(drive(p, 8, 12, 5));
    EXPECT_TRUE(drive(p, 12, 22, 6));
    EXPECT_FALSE(p.finished());
    EXPECT_EQ(p.finishStep(), 0);
    EXPECT_TRUE(drive(p, 22, 31, 7));
    EXPECT_TRUE(p.finished());
    EXPECT_EQ(p.finishStep(), 7);
    EXPECT_EQ(p.stepAt(0), 3);
    EXPECT_EQ(p.stepAt(1), 6);
    // Past the finish nothing counts any more.
    EXPECT_FALSE(drive(p, 31, 29, 8));
    EXPECT_EQ(p.crossed(), 3);
}

TEST(GateProgress, LapsRepeatTheGates) {
    const Route route = threeGates(2);
    GateProgress p(route);
    int step = 0;
    for (int lap = 1; lap <= 2; ++lap) {
        for (int gate = 0; gate < 3; ++gate) {
            EXPECT_EQ(p.lap(), lap);
            EXPECT_EQ(p.nextGate(), gate);
            const float z = 10.0f * static_cast<float>(gate + 1);
            EXPECT_TRUE(drive(p, z - 1, z + 1, ++step));
            EXPECT_EQ(p.finished(), lap == 2 && gate == 2);
        }
        // Round beside the gates to the first one's near side.
        if (lap == 1) {
            EXPECT_FALSE(p.move(20, 31, 20, 5, ++step));
            EXPECT_FALSE(p.move(20, 5, 0, 5, ++step));
        }
    }
    EXPECT_EQ(p.finishStep(), 8);
    EXPECT_EQ(p.lap(), 2);
}

TEST(GateProgress, ARouteWithoutGatesNeverFinishes) {
    Route route;
    route.hasStart = true;
    GateProgress p(route);
    EXPECT_FALSE(p.move(0, -1, 0, 1, 1));
    EXPECT_FALSE(p.finished());
    EXPECT_EQ(p.finishStep(), 0);
    EXPECT_EQ(p.nextGate(), 0);
    EXPECT_EQ(p.lap(), 1);
}

}  // namespace
