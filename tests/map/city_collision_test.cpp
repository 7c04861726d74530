#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collision/collision_response.h"
#include "map/city_map.h"

namespace {

// A city with one library model (a 20 x 20 block, radius 15) and 103
// placements: every one far away except those listed, which stand at the
// origin. Meshes are stubbed: collision needs only the sizes.
std::unique_ptr<CityMap> cityWithBlocksAt(std::initializer_list<int> atOrigin,
                                          bool skipLibrary = false) {
    auto map = std::make_unique<CityMap>();
    BufferTextSource library(skipLibrary ? "1\n" : "1\n1,block.x,15,20,20,\n");
    map->readLibrary(library, "maps/city.ldo", nullptr, nullptr,
                     [](SceneObject&, Device*, const char*) { return 0; });
    std::string text = "103\n";
    for (int k = 0; k < 103; ++k) {
        const bool near = std::find(atOrigin.begin(), atOrigin.end(), k) != atOrigin.end();
        text += near ? "1,0,0,0,0,\n" : "1,400,0," + std::to_string(k * 40) + ",0,\n";
    }
    BufferTextSource placements(text);
    map->readPlacements(placements, "maps/city.map");
    return map;
}

// A car-sized mover driving forward (-z) with its front 1 unit into the
// block's +z side: it must be pushed back out to z = 10 + 5.7.
SceneObject carIntoBlock(float speed) {
    SceneObject car;
    car.position = Vector3(0, 0, 14.7f);
    car.boundingRadius = 6.5f;
    car.footprintLength = 11.4f;
    car.footprintWidth = 4.8f;
    car.speed = speed;
    car.velocity = Vector3(0, 1, -speed);
    return car;
}

TEST(CityCollision, OnlyTheFiveSolidEntriesBlock) {
    for (int k : {97, 98, 99, 101, 102}) {
        auto map = cityWithBlocksAt({k});
        SceneObject car = carIntoBlock(20);
        map->collideWithCity(car);
        EXPECT_NEAR(car.position.z, 15.7f, 1e-4f) << k;
        EXPECT_FLOAT_EQ(car.speed, -2.0f) << k;
        EXPECT_FLOAT_EQ(car.velocity.y, 0.0f) << k;
    }
    for (int k : {0, 96, 100}) {
        auto map = cityWithBlocksAt({k});
        SceneObject car = carIntoBlock(20);
        map->collideWithCity(car);
        EXPECT_FLOAT_EQ(car.position.z, 14.7f) << k;
        EXPECT_FLOAT_EQ(car.speed, 20.0f) << k;
    }
}

TEST(CityCollision, ReturnsTheLastPairsResult) {
    SceneObject car = carIntoBlock(20);
    EXPECT_TRUE(cityWithBlocksAt({102})->collideWithCity(car));
    car = carIntoBlock(20);
    EXPECT_FALSE(cityWithBlocksAt({99})->collideWithCity(car));
    EXPECT_NEAR(car.position.z, 15.7f, 1e-4f);  // pushed all the same
}

// The same city with the placements' positions given per entry.
std::unique_ptr<CityMap> cityWith(const std::vector<std::pair<int, float>>& entryAtZ) {
    auto map = std::make_unique<CityMap>();
    BufferTextSource library("1\n1,block.x,15,20,20,\n");
    map->readLibrary(library, "maps/city.ldo", nullptr, nullptr,
                     [](SceneObject&, Device*, const char*) { return 0; });
    std::string text = "103\n";
    for (int k = 0; k < 103; ++k) {
        std::string line = "1,400,0," + std::to_string(k * 40) + ",0,\n";
        for (const auto& [entry, z] : entryAtZ)
            if (entry == k) line = "1,0,0," + std::to_string(z) + ",0,\n";
        text += line;
    }
    BufferTextSource placements(text);
    map->readPlacements(placements, "maps/city.map");
    return map;
}

// The car is pushed out of a block at the origin, and only then reaches a
// second block behind it (its near face at z = 21, the car's back at 20.4
// before the push and 21.4 after). Tested in the other order, the second
// block is still clear and the car ends inside it: so each pair of
// neighbours in the order 99, 97, 98, 101, 102 shows which comes first.
TEST(CityCollision, TheSolidEntriesAreTestedInTheirFixedOrder) {
    const std::pair<int, int> neighbours[] = {{99, 97}, {97, 98}, {98, 101}, {101, 102}};
    for (const auto& [first, second] : neighbours) {
        SCOPED_TRACE(std::to_string(first) + " before " + std::to_string(second));
        auto map = cityWith({{first, 0.0f}, {second, 31.0f}});
        SceneObject inOrder = carIntoBlock(20), reversed = carIntoBlock(20);
        {
            SceneObject a = map->getPlacedEntry(first), b = map->getPlacedEntry(second);
            CollisionBody* ab[] = {&a, &b};
            collideWithBodies(inOrder, ab, 2);
        }
        {
            SceneObject a = map->getPlacedEntry(first), b = map->getPlacedEntry(second);
            CollisionBody* ba[] = {&b, &a};
            collideWithBodies(reversed, ba, 2);
        }
        ASSERT_NE(inOrder.position.z, reversed.position.z) << "the case does not tell orders apart";

        SceneObject car = carIntoBlock(20);
        map->collideWithCity(car);
        EXPECT_EQ(car.position.z, inOrder.position.z);
        EXPECT_EQ(car.speed, inOrder.speed);
        EXPECT_EQ(car.velocity.z, inOrder.velocity.z);
    }
}

TEST(CityCollision, EntriesWithoutAModelTakeNoPart) {
    // Copies of an empty library slot stand at the origin but are not solid.
    auto map = cityWithBlocksAt({97, 98, 99, 101, 102}, /*skipLibrary=*/true);
    SceneObject car = carIntoBlock(20);
    EXPECT_FALSE(map->collideWithCity(car));
    EXPECT_FLOAT_EQ(car.position.z, 14.7f);

    // Unfilled entries (a short placement file) sit at the origin with zero
    // sizes; a mover standing on the origin is not touched by them.
    auto empty = std::make_unique<CityMap>();
    SceneObject walker;
    walker.boundingRadius = 3.5f;
    walker.footprintLength = walker.footprintWidth = 3.5f;
    EXPECT_FALSE(empty->collideWithCity(walker));
    EXPECT_FLOAT_EQ(walker.position.x, 0.0f);
    EXPECT_FLOAT_EQ(walker.position.z, 0.0f);
}

}  // namespace
