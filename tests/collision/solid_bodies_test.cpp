#include "collision/solid_bodies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "collision/collision_response.h"
#include "tests/collision/bodies.h"

namespace {

bool sameBits(const CollisionBody& a, const CollisionBody& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A scene of city bodies and a mover, run twice from the same start: once
// through the grid, once testing every body in order.
struct PassOutcome {
    bool result;
    CollisionBody mover;
};

PassOutcome throughGrid(std::vector<CollisionBody> city, std::vector<bool> holes,
                        CollisionBody mover) {
    std::vector<CollisionBody*> list;
    for (std::size_t i = 0; i < city.size(); ++i) list.push_back(holes[i] ? nullptr : &city[i]);
    SolidBodies solids;
    solids.assign(list.data(), static_cast<int>(list.size()));
    const bool result = solids.collide(mover);
    return {result, mover};
}

PassOutcome everyBody(std::vector<CollisionBody> city, std::vector<bool> holes,
                      CollisionBody mover) {
    std::vector<CollisionBody*> list;
    for (std::size_t i = 0; i < city.size(); ++i) list.push_back(holes[i] ? nullptr : &city[i]);
    const bool result = collideWithBodies(mover, list.data(), list.size());
    return {result, mover};
}

// Towns of every density, with bodies the grid cannot place (huge, far, not
// numbers), held-back places, and movers of both kinds standing among them
// at every heading, fast, slow and backing: the grid must change nothing,
// to the bit, pushes through several bodies in one pass included.
TEST(SolidBodies, GridPassIsTheSameAsTestingEveryBodyInOrder) {
    std::mt19937 random(27);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    int pushes = 0, multiPushes = 0;
    for (int scene = 0; scene < 300; ++scene) {
        const float spread = scene % 3 == 0 ? 40.0f : 250.0f;
        std::vector<CollisionBody> city;
        std::vector<bool> holes;
        const int count = 1 + scene % 150;
        for (int i = 0; i < count; ++i) {
            const float length = uniform(0.4f, 30), width = uniform(0.4f, 30);
            city.push_back(makeBody({uniform(-spread, spread), uniform(0, 0.2f),
                                     uniform(-spread, spread)},
                                    uniform(-4, 4), length, width,
                                    0.55f * std::hypot(length, width) + uniform(-1, 2)));
            holes.push_back(uniform(0, 1) < 0.03f);
        }
        if (scene % 10 == 0) city[0].boundingRadius = INFINITY;
        if (scene % 10 == 1) city[0].position.x = 5e7f;
        if (scene % 10 == 2) city[0].boundingRadius = NAN;
        if (scene % 10 == 3) city[0].boundingRadius = -3;
        for (int m = 0; m < 20; ++m) {
            const bool car = m % 2 == 0;
            CollisionBody mover =
                makeBody({uniform(-spread, spread), car ? 2.0f : 10.0f, uniform(-spread, spread)},
                         uniform(-4, 4), car ? 11.4f : 3.5f, car ? 4.8f : 3.5f, car ? 6.5f : 3.5f);
            mover.speed = car ? uniform(-5, 40) : 0;
            mover.velocity = {uniform(-30, 30), 0.5f, uniform(-30, 30)};
            const PassOutcome grid = throughGrid(city, holes, mover);
            const PassOutcome all = everyBody(city, holes, mover);
            ASSERT_EQ(grid.result, all.result) << "scene " << scene << " mover " << m;
            ASSERT_TRUE(sameBits(grid.mover, all.mover)) << "scene " << scene << " mover " << m;
            pushes += !(all.mover.position == mover.position);
            multiPushes += all.mover.velocity.x != 0.1f * mover.velocity.x &&
                           !(all.mover.position == mover.position);
        }
    }
    // The scenes do reach the cases that matter.
    EXPECT_GT(pushes, 200);
    EXPECT_GT(multiPushes, 20);
}

TEST(SolidBodies, AHeldBackPlaceNeverTouchesAndTheLastPlaceGivesTheResult) {
    CollisionBody block = makeBody({0, 0, 0}, 0, 20, 20, 15);
    CollisionBody far = makeBody({500, 0, 0}, 0, 20, 20, 15);
    auto carAtBlock = [] {
        CollisionBody car = makeBody({0, 0, 14.7f}, 0, 11.4f, 4.8f, 6.5f);
        car.speed = 20;
        car.velocity = {0, 0, -20};
        return car;
    };
    struct Case {
        std::vector<CollisionBody*> order;
        bool result;
    };
    const Case cases[] = {
        {{&far, &block}, true},
        {{&block, &far}, false},      // pushed, but the far body has the last word
        {{&block, nullptr}, false},   // a held-back place still counts as the last pair
        {{nullptr, nullptr}, false},
    };
    for (const Case& c : cases) {
        SolidBodies solids;
        solids.assign(c.order.data(), static_cast<int>(c.order.size()));
        CollisionBody car = carAtBlock();
        EXPECT_EQ(solids.collide(car), c.result);
        const bool blockListed = c.order[0] == &block || c.order[1] == &block;
        EXPECT_NEAR(car.position.z, blockListed ? 15.7f : 14.7f, 1e-4f);
    }
}

TEST(SolidBodies, FootprintClearOnlyWhereNoFootprintOverlaps) {
    // A 20 x 10 block turned a quarter: 10 along x, 20 along z, round the
    // origin; and a lamp post far out.
    CollisionBody block = makeBody({0, 0, 0}, kYawAlongMinusX, 10, 20, 12);
    CollisionBody post = makeBody({100, 0, 0}, 0, 0.4f, 0.4f, 0.8f);
    CollisionBody* list[] = {&block, &post};
    SolidBodies solids;
    solids.assign(list, 2);

    const struct {
        const char* what;
        CollisionBody car;
        bool clear;
    } cases[] = {
        {"centre inside", makeBody({0, 2, 0}, 0, 11.4f, 4.8f), false},
        {"front corner just inside", makeBody({7.3f, 2, 15.6f}, 0, 11.4f, 4.8f), false},
        {"flush against the side", makeBody({7.4f, 2, 0}, 0, 11.4f, 4.8f), true},
        {"beside it", makeBody({12, 2, 0}, 0, 11.4f, 4.8f), true},
        // Turned 45 degrees off the corner: the circles overlap, the
        // rectangles do not.
        {"off the corner, turned", makeBody({9.5f, 2, 14.5f}, 0.7853982f, 4, 4), true},
        {"on the post", makeBody({100, 2, 3}, 0, 11.4f, 4.8f), false},
        {"far from all", makeBody({-300, 2, 800}, 1, 11.4f, 4.8f), true},
        {"sizes not numbers", makeBody({-300, 2, 800}, 1, NAN, 4.8f), false},
        {"position not a number", makeBody({NAN, 2, 0}, 1, 11.4f, 4.8f), false},
    };
    for (const auto& c : cases) EXPECT_EQ(solids.footprintClear(c.car), c.clear) << c.what;

    SolidBodies none;
    EXPECT_TRUE(none.footprintClear(makeBody({0, 2, 0}, 0, 11.4f, 4.8f)));
}

}  // namespace
