#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/files/stored_file_name.h"
#include "gfx/image/image_file.h"
#include "gfx/xfile/x_reader.h"
#include "tools/assetgen/city_layout.h"
#include "tools/assetgen/vec_math.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A map file as the game reads it: a count line, then records whose fields
// each end with a comma. Fails the test on anything the game would misread.
struct MapFile {
    int count = 0;
    std::vector<std::vector<std::string>> records;
};

MapFile parseMapFile(const std::string& text, std::size_t fields) {
    MapFile file;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_TRUE(!text.empty() && text.back() == '\n');
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    file.count = std::stoi(line);
    while (std::getline(in, line)) {
        SCOPED_TRACE(line);
        EXPECT_LT(line.size() + 1, 255u);
        std::vector<std::string> record;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos;
             start = comma + 1) {
            record.push_back(line.substr(start, comma - start));
        }
        EXPECT_EQ(start, line.size()) << "text after the last comma";
        EXPECT_EQ(record.size(), fields);
        file.records.push_back(record);
    }
    EXPECT_EQ(std::size_t(file.count), file.records.size());
    return file;
}

struct Model {
    std::string path;
    float radius, length, width;
};
struct Placement {
    int slot;
    float x, y, z, yaw;
};

struct CommittedCity {
    std::map<int, Model> library;
    std::vector<Placement> placements;
};

const CommittedCity& committedCity() {
    static const CommittedCity city = [] {
        const fs::path data = VELBRISK_DATA_DIR;
        CommittedCity c;
        for (const auto& r : parseMapFile(readAll(data / "maps/city.ldo"), 5).records) {
            if (r.size() != 5) continue;
            EXPECT_EQ(r[1].find(' '), std::string::npos);
            c.library[std::stoi(r[0])] = {r[1], std::stof(r[2]), std::stof(r[3]), std::stof(r[4])};
        }
        for (const auto& r : parseMapFile(readAll(data / "maps/city.map"), 5).records) {
            if (r.size() != 5) continue;
            c.placements.push_back({std::stoi(r[0]), std::stof(r[1]), std::stof(r[2]),
                                    std::stof(r[3]), std::stof(r[4])});
        }
        return c;
    }();
    return city;
}

// Distance in the ground plane from a point to an oriented footprint
// (length along the heading (-sin yaw, -cos yaw), width across it); 0 inside.
float distanceToFootprint(float px, float pz, const Placement& p, const Model& m) {
    const float dx = px - p.x, dz = pz - p.z;
    const float along = std::fabs(-std::sin(p.yaw) * dx - std::cos(p.yaw) * dz);
    const float across = std::fabs(std::cos(p.yaw) * dx - std::sin(p.yaw) * dz);
    const float oa = std::max(0.0f, along - m.length / 2),
                ow = std::max(0.0f, across - m.width / 2);
    return std::hypot(oa, ow);
}

TEST(CityMapFiles, WellFormedWithinTheGamesLimits) {
    const auto& city = committedCity();
    EXPECT_LE(city.library.size(), 100u);
    EXPECT_GE(city.placements.size(), 103u);  // the collidable entries exist
    EXPECT_LE(city.placements.size(), 150u);
    for (const auto& [slot, model] : city.library) {
        EXPECT_GE(slot, 1);
        EXPECT_LE(slot, 100);
        EXPECT_TRUE(fs::is_regular_file(fs::path(VELBRISK_DATA_DIR) / model.path)) << model.path;
    }
    for (const auto& p : city.placements) {
        EXPECT_TRUE(city.library.count(p.slot)) << "slot " << p.slot << " not in the library";
        // The whole object within the far plane of a camera at the centre.
        const float reach = std::hypot(p.x, p.z) + city.library.at(p.slot).radius;
        EXPECT_LT(reach, 500.0f) << "slot " << p.slot << " at " << p.x << ", " << p.z;
    }
}

TEST(CityMapFiles, SolidBuildingsHaveTheirSizesAndLeaveTheStartClear) {
    const auto& city = committedCity();
    ASSERT_GE(city.placements.size(), 103u);
    std::map<std::string, Bounds> meshBoundsByPath;
    for (const auto& m : buildCityMeshes()) meshBoundsByPath[m.path] = meshBounds(m.mesh);

    for (int index : kSolidPlacements) {
        SCOPED_TRACE("placement " + std::to_string(index));
        const Placement& p = city.placements[std::size_t(index)];
        const Model& m = city.library.at(p.slot);
        // The footprint is the building's own extent, length along z (its
        // heading at yaw 0) and width along x; the circle holds its corners
        // with room for the broad phase's rough distance.
        const Bounds b = meshBoundsByPath.at(m.path);
        EXPECT_NEAR(m.length, b.max.z - b.min.z, 0.1f);
        EXPECT_NEAR(m.width, b.max.x - b.min.x, 0.1f);
        EXPECT_GE(m.radius, 1.04f * 0.5f * std::hypot(m.length, m.width));
        // Standing on the ground and clearly above the 10-high collision walls.
        EXPECT_NEAR(p.y, 0.0f, 0.2f);
        EXPECT_GT(b.max.y, 14.0f);
        EXPECT_NEAR(b.min.y, 0.0f, 1e-4f);
        // The car (circle 6.5 at (0, 2)) and the walker (circle 3.5 at the
        // origin) start well clear of it.
        EXPECT_GT(distanceToFootprint(0, 2, p, m), 6.5f + 2);
        EXPECT_GT(distanceToFootprint(0, 0, p, m), 3.5f + 2);
    }
    // The entry among them that is not tested for collision is something small.
    EXPECT_LT(city.library.at(city.placements[100].slot).radius, 5.0f);
}

TEST(CityMapFiles, NothingStandsInTheStreetAroundTheStart) {
    // The street the car starts on is free of anything but the ground from
    // one crossing to the next.
    const auto& city = committedCity();
    for (std::size_t i = 0; i < city.placements.size(); ++i) {
        const Placement& p = city.placements[i];
        if (city.library.at(p.slot).path == "objets/city/ground.x") continue;
        const bool onCarriageway = std::fabs(p.x) < kStreetHalfWidth && p.z > -30 && p.z < 30;
        EXPECT_FALSE(onCarriageway) << "placement " << i << " stands in the street";
    }
}

// The solid-entry file names everything a player would bump into besides the
// five fixed entries: buildings, trees and lamp posts, each once; never the
// ground, the road or a bench.
TEST(CityMapFiles, EverythingUprightIsSolidAndSizedToWhatStandsOnTheGround) {
    const auto& city = committedCity();
    const MapFile solid = parseMapFile(readAll(fs::path(VELBRISK_DATA_DIR) / "maps/city.solid"), 1);
    std::set<int> named;
    for (const auto& r : solid.records) {
        ASSERT_EQ(r.size(), 1u);
        EXPECT_TRUE(named.insert(std::stoi(r[0])).second) << r[0] << " named twice";
    }
    std::set<int> fixed(std::begin(kSolidPlacements), std::end(kSolidPlacements));
    std::map<std::string, Bounds> boundsByPath;
    for (const auto& m : buildCityMeshes()) boundsByPath[m.path] = meshBounds(m.mesh);
    for (std::size_t k = 0; k < city.placements.size(); ++k) {
        const std::string& path = city.library.at(city.placements[k].slot).path;
        const bool passable = path == "objets/city/ground.x" || path == "objets/city/bench.x";
        EXPECT_EQ(named.count(int(k)) == 1, !passable && !fixed.count(int(k)))
            << "placement " << k << " (" << path << ")";
    }
    // A tree or a lamp stops a player at its trunk or post: the footprint
    // covers what stands on the ground there, and not the crown or the arm.
    for (const char* path : {"objets/city/tree.x", "objets/city/fir.x", "objets/city/lamp.x"}) {
        SCOPED_TRACE(path);
        const auto model = std::find_if(city.library.begin(), city.library.end(),
                                        [&](const auto& e) { return e.second.path == path; });
        ASSERT_NE(model, city.library.end());
        const Model& m = model->second;
        EXPECT_LE(std::max(m.length, m.width), 1.0f);
        const Bounds whole = boundsByPath.at(path);
        EXPECT_GT(std::max(whole.max.x - whole.min.x, whole.max.z - whole.min.z),
                  3 * std::max(m.length, m.width));
        for (const auto& cm : buildCityMeshes()) {
            if (cm.path != path) continue;
            for (const auto& v : cm.mesh.vertices) {
                if (v.position.y > 0.5f) continue;  // only the foot of it
                EXPECT_LE(std::fabs(v.position.x), m.width / 2);
                EXPECT_LE(std::fabs(v.position.z), m.length / 2);
            }
        }
        EXPECT_GE(m.radius, 0.5f * std::hypot(m.length, m.width));
    }
}

// Every model loads with the game's reader, its faces are wound to be seen
// from outside, and its textures are found and no larger than they need be.
TEST(CityModels, LoadWithTheGamesReaderWithSmallTextures) {
    const fs::path data = VELBRISK_DATA_DIR;
    std::set<std::string> textures;
    for (const auto& m : buildCityMeshes()) {
        SCOPED_TRACE(m.path);
        const MeshReadResult read = readXFileFromPath((data / m.path).string());
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.mesh.indices.size(), m.mesh.triangles.size() * 3);
        EXPECT_LE(read.mesh.materials.size(), 6u);  // each material is a draw call
        for (const auto& t : m.mesh.triangles) {
            const Vector3 n =
                gen::frontNormal(m.mesh.vertices[t[0]].position, m.mesh.vertices[t[1]].position,
                                 m.mesh.vertices[t[2]].position);
            ASSERT_GT(gen::length(n), 1e-7f) << "degenerate triangle";
            for (auto i : t) ASSERT_GT(gen::dot(n, m.mesh.vertices[i].normal), 0.0f);
        }
        for (const auto& part : m.mesh.parts) {
            Vector3 middle;
            float corners = 0;
            for (auto t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
                for (auto i : m.mesh.triangles[t])
                    middle = middle + m.mesh.vertices[i].position, corners += 1;
            }
            middle = gen::scale(middle, 1.0f / corners);
            for (auto t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
                const auto& tri = m.mesh.triangles[t];
                const Vector3& a = m.mesh.vertices[tri[0]].position;
                const Vector3 n = gen::frontNormal(a, m.mesh.vertices[tri[1]].position,
                                                   m.mesh.vertices[tri[2]].position);
                EXPECT_GT(gen::dot(n, gen::sub(a, middle)), 0.0f) << part.name;
            }
        }
        for (const auto& material : read.mesh.materials) {
            if (material.textureFilename) textures.insert(*material.textureFilename);
        }
    }
    EXPECT_FALSE(textures.empty());
    for (const auto& name : textures) {
        SCOPED_TRACE(name);
        std::string error;
        const auto image = loadImageFile(resolveStoredFileName((data / name).string()), &error);
        ASSERT_TRUE(image) << error;
        EXPECT_LE(image->width, 256);
        EXPECT_LE(image->height, 256);
    }
}

}  // namespace
