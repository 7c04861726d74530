#include "app/minimap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "map/city_map.h"

namespace {

constexpr MinimapSquare kSquare{100, 20, 150};  // one pixel per world unit

std::vector<float> clip(std::vector<float> polygon) {
    float out[16];
    const int n = clipToBox(polygon.data(), static_cast<int>(polygon.size() / 2), 0, 0, 10, 10, out);
    return std::vector<float>(out, out + 2 * n);
}

float area(const std::vector<float>& p) {
    float twice = 0;
    const std::size_t n = p.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        twice += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
    }
    return std::fabs(twice) / 2;
}

}  // namespace

TEST(MinimapClip, PolygonsAreCutToTheSquare) {
    struct Case {
        const char* what;
        std::vector<float> polygon;
        float area;
    } cases[] = {
        {"inside", {2, 2, 4, 2, 4, 4, 2, 4}, 4},
        {"covering", {-5, -5, 15, -5, 15, 15, -5, 15}, 100},
        {"outside", {20, 20, 30, 20, 30, 30, 20, 30}, 0},
        {"over one edge", {8, 2, 12, 2, 12, 4, 8, 4}, 4},
        {"a diamond over a corner", {10, 5, 15, 10, 10, 15, 5, 10}, 12.5f},
        {"touching an edge only", {10, 2, 12, 2, 12, 4, 10, 4}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<float> cut = clip(c.polygon);
        EXPECT_NEAR(area(cut), c.area, 1e-4f) << c.what;
        for (float v : cut) {
            EXPECT_GE(v, 0) << c.what;
            EXPECT_LE(v, 10) << c.what;
        }
    }
}

TEST(Minimap, NorthIsUpAndEastIsRight) {
    Minimap map;
    map.centreOn(Vector3(5, 0, 7));
    float x = 0, y = 0;
    map.toPixels(kSquare, 5, 7, x, y);
    EXPECT_FLOAT_EQ(x, 175);
    EXPECT_FLOAT_EQ(y, 95);
    map.toPixels(kSquare, 15, 17, x, y);  // ten east, ten north
    EXPECT_FLOAT_EQ(x, 185);
    EXPECT_FLOAT_EQ(y, 85);
}

TEST(Minimap, TheViewScrollsOnlyOnceThePlayerLeavesTheSlack) {
    Minimap map;
    map.centreOn(Vector3(0, 0, 0));
    map.follow(Vector3(30, 0, -39));  // within the slack: the view stays
    EXPECT_EQ(map.centreX(), 0);
    EXPECT_EQ(map.centreZ(), 0);
    map.follow(Vector3(100, 0, -39));  // past it to the east
    EXPECT_FLOAT_EQ(map.centreX(), 100 - Minimap::kFollowSlack);
    EXPECT_EQ(map.centreZ(), 0);
    map.follow(Vector3(NAN, 0, 0));  // a broken position changes nothing
    EXPECT_FLOAT_EQ(map.centreX(), 100 - Minimap::kFollowSlack);
    // The player stays well inside the square however far it goes.
    map.follow(Vector3(-5000, 0, 9000));
    float x = 0, y = 0;
    map.toPixels(kSquare, -5000, 9000, x, y);
    EXPECT_NEAR(x, 175 - Minimap::kFollowSlack, 1e-3);
    EXPECT_NEAR(y, 95 - Minimap::kFollowSlack, 1e-3);
}

TEST(Minimap, TheCarArrowPointsAlongItsHeading) {
    // Yaw 0 drives towards -z (south, down the map); the heading turns with the yaw.
    struct Case {
        float yaw;
        float dx, dy;  // which way the tip lies from the arrow's middle
    } cases[] = {{0, 0, 1}, {3.14159265f, 0, -1}, {1.5707963f, -1, 0}, {-1.5707963f, 1, 0}};
    for (const Case& c : cases) {
        Minimap map;
        OverlayBatch batch;
        map.addArrow(batch, kSquare, Vector3(0, 0, 0), c.yaw, OverlayColor{0, 0, 255, 255});
        ASSERT_EQ(batch.size(), 12u);  // a dark rim and the arrow, two triangles each
        const OverlayVertex& tip = batch[6];
        const float length = std::hypot(tip.x - 175, tip.y - 95);
        EXPECT_GT(length, 5);
        EXPECT_NEAR((tip.x - 175) / length, c.dx, 1e-3f) << c.yaw;
        EXPECT_NEAR((tip.y - 95) / length, c.dy, 1e-3f) << c.yaw;
    }
    // Off the square: nothing.
    Minimap map;
    OverlayBatch batch;
    map.addArrow(batch, kSquare, Vector3(500, 0, 0), 0, OverlayColor{0, 0, 255, 255});
    map.addDot(batch, kSquare, Vector3(0, 0, -80), OverlayColor{0, 255, 0, 255});
    EXPECT_EQ(batch.size(), 0u);
}

TEST(Minimap, FootprintsAreDrawnInsideTheSquareWithTheSolidOnesMarked) {
    // One 10 x 10 model placed three times near the origin, entry 99 among
    // them (always solid), the other hundred far off the map.
    CityMap city;
    BufferTextSource library("1\n1,block.x,8,10,10,\n");
    city.readLibrary(library, "maps/city.ldo", nullptr, nullptr,
                     [](SceneObject&, Device*, const char*) { return 0; });
    std::string text = "103\n";
    for (int k = 0; k < 103; ++k) {
        if (k == 0) text += "1,0,0,0,0,\n";
        else if (k == 1) text += "1,70,0,0,0,\n";  // half over the east edge
        else if (k == 99) text += "1,-20,0,20,0.5,\n";
        else text += "1,900,0," + std::to_string(k * 40) + ",0,\n";
    }
    BufferTextSource placements(text);
    city.readPlacements(placements, "maps/city.map");
    ASSERT_TRUE(city.isPlacedSolid(99));
    ASSERT_FALSE(city.isPlacedSolid(0));
    Minimap map;
    OverlayBatch batch;
    map.addCity(batch, kSquare, city);
    int solidVertices = 0;
    float eastmost = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const OverlayVertex& v = batch[i];
        EXPECT_GE(v.x, kSquare.left);
        EXPECT_LE(v.x, kSquare.left + kSquare.size);
        EXPECT_GE(v.y, kSquare.top);
        EXPECT_LE(v.y, kSquare.top + kSquare.size);
        if (v.r == 222 && v.g == 92) ++solidVertices;
        if (i >= 6 && i < 18) eastmost = std::max(eastmost, v.x);
    }
    // Background, three footprints of two triangles each, a four-bar frame.
    EXPECT_EQ(batch.size(), 6u + 3 * 6u + 4 * 6u);
    EXPECT_EQ(solidVertices, 6);
    EXPECT_FLOAT_EQ(eastmost, kSquare.left + kSquare.size);  // the cut one ends at the edge
}
