#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map/city_map.h"

namespace {

// A city of 20 x 20 blocks (library slot 1; slot 2 is left empty), 110
// placements along x, 40 apart, so none reaches another; entry k stands at
// (40 k, 0, 0). The count line says 105, so entries 105..109 are not drawn.
std::unique_ptr<CityMap> rowOfBlocks(const std::string& solidText, MapProblems* problems) {
    auto map = std::make_unique<CityMap>();
    BufferTextSource library("1\n1,block.x,15,20,20,\n");
    map->readLibrary(library, "maps/city.ldo", nullptr, nullptr,
                     [](SceneObject&, Device*, const char*) { return 0; });
    std::string text = "105\n";
    for (int k = 0; k < 110; ++k)
        text += (k == 3 ? "2," : "1,") + std::to_string(40 * k) + ",0,0,0,\n";
    BufferTextSource placements(text);
    map->readPlacements(placements, "maps/city.map");
    if (solidText.empty()) return map;  // no file at all
    BufferTextSource solids(solidText);
    map->readSolids(solids, "maps/city.solid", problems);
    return map;
}

// A car 1 unit into the +z side of the block at (x, 0, 0), driving at it.
SceneObject carInto(float x) {
    SceneObject car;
    car.position = Vector3(x, 0, 14.7f);
    car.boundingRadius = 6.5f;
    car.footprintLength = 11.4f;
    car.footprintWidth = 4.8f;
    car.speed = 20;
    car.velocity = Vector3(0, 0, -20);
    return car;
}

bool stops(CityMap& map, int entry) {
    SceneObject car = carInto(40.0f * entry);
    map.collideWithCity(car);
    return car.position.z > 15.0f;
}

TEST(SolidFile, NamedEntriesCollideAfterTheFixedFiveByIndex) {
    auto map = rowOfBlocks("3\n40,\n7,\n106,\n", nullptr);
    const std::vector<int> order = {99, 97, 98, 101, 102, 7, 40, 106};
    ASSERT_EQ(map->getSolidCount(), static_cast<int>(order.size()));
    for (std::size_t r = 0; r < order.size(); ++r) EXPECT_EQ(map->getSolidEntry(int(r)), order[r]);
    for (int k : {7, 40, 97, 102, 106}) EXPECT_TRUE(stops(*map, k)) << k;
    for (int k : {0, 8, 100, 104}) EXPECT_FALSE(stops(*map, k)) << k;
    // The pass answers for the last entry of the list.
    SceneObject car = carInto(40.0f * 106);
    EXPECT_TRUE(map->collideWithCity(car));
    car = carInto(40.0f * 40);
    EXPECT_FALSE(map->collideWithCity(car));
}

TEST(SolidFile, WithoutOneOnlyTheFixedFiveCollide) {
    auto map = rowOfBlocks("", nullptr);
    EXPECT_FALSE(map->hasSolidFile());
    EXPECT_EQ(map->getSolidCount(), 5);
    EXPECT_TRUE(stops(*map, 99));
    EXPECT_FALSE(stops(*map, 7));
}

TEST(SolidFile, BadNamesAreSkippedAndTheRestStillCount) {
    MapProblems problems;
    auto map = rowOfBlocks(
        "9\n"
        "3,\n"        // copies the empty library slot
        "120,\n"      // past the placements: nothing there
        "150,\n"      // past the array
        "-1,\n"       // before it
        "ten,\n"      // no number
        "12\n"        // no comma
        "12,\n"
        " 12 ,\n"     // named again
        "99,\n",      // solid already
        &problems);
    EXPECT_TRUE(stops(*map, 12));
    for (int k : {3, 99, 12}) EXPECT_EQ(map->isPlacedSolid(k), k != 3) << k;
    EXPECT_FALSE(map->isPlacedSolid(120));
    EXPECT_EQ(map->getSolidLine(12), 8);  // the first line that named it
    EXPECT_EQ(map->getSolidCount(), 6);
    const std::vector<std::pair<int, std::string>> expected = {
        {4, "entry 150 is outside 0..149"},
        {5, "entry -1 is outside 0..149"},
        {6, "no number in field 1"},
        {7, "missing comma after field 1"},
        {9, "entry 12 is named again: line 8 already did"},
        {1, "count line says 9 but 5 records follow"},
    };
    ASSERT_EQ(problems.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(problems[i].file, "maps/city.solid");
        EXPECT_EQ(problems[i].line, expected[i].first);
        EXPECT_EQ(problems[i].message, expected[i].second);
    }
}

TEST(SolidFile, PlacementsReadAgainKeepTheNamesAndDropWhatIsGone) {
    auto map = rowOfBlocks("1\n50,\n", nullptr);
    EXPECT_TRUE(stops(*map, 50));
    BufferTextSource shorter("2\n1,0,0,0,0,\n1,40,0,0,0,\n");
    map->readPlacements(shorter, "maps/city.map");
    EXPECT_EQ(map->getSolidCount(), 5);
    EXPECT_FALSE(map->isPlacedSolid(50));
}

}  // namespace
