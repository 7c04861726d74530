#include "tools/assetgen/city_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "tools/assetgen/city_models.h"

namespace {

constexpr float kQuarterTurn = float(std::numbers::pi / 2);
constexpr float kHalfTurn = float(std::numbers::pi);

// Library slots. Buildings take slots 2.. in the order of buildingTypes().
enum Slot : int {
    kGround = 1,
    kBrick = 2,
    kFlats = 3,
    kOffice = 4,
    kTownHouse = 5,
    kShop = 6,
    kTree = 7,
    kFir = 8,
    kLamp = 9,
    kBench = 10,
    kWall = 11,
};

// Yaw that turns a model's front (-z) to face along +x, -x, +z or -z.
constexpr float kFacePlusX = -kQuarterTurn;
constexpr float kFaceMinusX = kQuarterTurn;
constexpr float kFacePlusZ = kHalfTurn;
constexpr float kFaceMinusZ = 0;

// Pavement and block geometry used to place things: a block between two
// streets 80 apart spans 60 between kerbs, and buildings sit in its four
// quarters, 13 in from the pavement's inner edge.
constexpr float kPavementMiddle = kStreetHalfWidth + kPavementWidth / 2;  // from a street's centre
constexpr float kOnPavement = kKerbHeight;  // y of things standing on it

void add(std::vector<CityPlacement>& out, int slot, float x, float z, float yaw, float y = 0) {
    out.push_back({slot, x, y, z, yaw});
}

// Buildings that are drawn but can be walked and driven through: they stand
// inside the blocks, away from the kerbs.
void addBuildings(std::vector<CityPlacement>& out) {
    struct Lot {
        int slot;
        float x, z, yaw;
    };
    const Lot lots[] = {
        // Round the start, behind the solid buildings that line the main street.
        {kShop, 53, -13, kFacePlusX},
        {kTownHouse, 53, 14, kFacePlusX},
        {kTownHouse, -53, -13, kFaceMinusX},
        {kShop, -53, 14, kFaceMinusX},
        // The blocks ahead of the start.
        {kOffice, 27, -93, kFaceMinusX},
        {kBrick, 53, -93, kFacePlusX},
        {kShop, 53, -67, kFacePlusX},
        {kBrick, -27, -67, kFacePlusX},
        {kFlats, -27, -93, kFaceMinusZ},
        {kTownHouse, -53, -67, kFaceMinusX},
        {kOffice, -53, -93, kFaceMinusX},
        // The block behind the start on the right; the park is on the left.
        {kFlats, 27, 67, kFaceMinusZ},
        {kBrick, 27, 93, kFaceMinusX},
        {kTownHouse, 53, 67, kFacePlusX},
        {kShop, 53, 93, kFacePlusX},
        // Outskirts facing the outer streets.
        {kTownHouse, 103, -93, kFaceMinusX},
        {kShop, 103, -67, kFaceMinusX},
        {kFlats, 103, -13, kFaceMinusX},
        {kTownHouse, 103, 14, kFaceMinusX},
        {kBrick, 103, 67, kFaceMinusX},
        {kTownHouse, 103, 93, kFaceMinusX},
        {kShop, -103, -93, kFacePlusX},
        {kTownHouse, -103, -67, kFacePlusX},
        {kTownHouse, -103, -13, kFacePlusX},
        {kOffice, -103, 14, kFacePlusX},
        {kShop, -103, 67, kFacePlusX},
        {kTownHouse, -103, 93, kFacePlusX},
        {kTownHouse, -53, -143, kFacePlusZ},
        {kShop, -27, -143, kFacePlusZ},
        {kFlats, 27, -143, kFacePlusZ},
        {kTownHouse, 53, -143, kFacePlusZ},
        {kTownHouse, -53, 143, kFaceMinusZ},
        {kBrick, -27, 143, kFaceMinusZ},
        {kShop, 27, 143, kFaceMinusZ},
        {kTownHouse, 53, 143, kFaceMinusZ},
    };
    for (const Lot& lot : lots) add(out, lot.slot, lot.x, lot.z, lot.yaw);
}

// Street lamps on the pavements, their arms reaching over the road.
void addLamps(std::vector<CityPlacement>& out) {
    for (float z : {-95.0f, -65.0f, -18.0f, 20.0f, 65.0f, 95.0f}) {
        add(out, kLamp, kPavementMiddle, z, kFaceMinusX, kOnPavement);
        add(out, kLamp, -kPavementMiddle, z, kFacePlusX, kOnPavement);
    }
    for (float z : {-95.0f, -65.0f, -15.0f, 15.0f, 65.0f, 95.0f}) {
        add(out, kLamp, 80 - kPavementMiddle, z, kFacePlusX, kOnPavement);
        add(out, kLamp, -80 + kPavementMiddle, z, kFaceMinusX, kOnPavement);
    }
    for (float x : {-55.0f, 55.0f}) {
        add(out, kLamp, x, -40 + kPavementMiddle, kFaceMinusZ, kOnPavement);
        add(out, kLamp, x, 40 - kPavementMiddle, kFacePlusZ, kOnPavement);
    }
}

// A park in the block behind the start on the left, and trees along the
// main street outside the centre.
void addTreesAndBenches(std::vector<CityPlacement>& out) {
    int i = 0;
    for (float z : {62.0f, 80.0f, 98.0f}) {
        for (float x : {-58.0f, -40.0f, -22.0f}) {
            add(out, (i % 3 == 1) ? kFir : kTree, x, z, 0.4f * float(i), kOnPavement);
            ++i;
        }
    }
    add(out, kBench, -49, 71, kFacePlusZ, kOnPavement);
    add(out, kBench, -31, 89, kFaceMinusX, kOnPavement);
    for (float z : {-80.0f, 80.0f, -150.0f, 150.0f, -180.0f, 180.0f}) {
        add(out, kTree, kPavementMiddle, z, 0, kOnPavement);
        add(out, kTree, -kPavementMiddle, z, 1, kOnPavement);
    }
}

// A stone wall round the town, just inside the ground's edge and outside
// every tree, across the ends of the streets: nobody drives off into the
// void. Each side runs from one corner to the next going round (north,
// east, south, west), its stretches' piers at the corner it starts from.
void addBoundaryWall(std::vector<CityPlacement>& out) {
    constexpr float kAt = kBoundaryHalfSize;
    constexpr int kStretches = int(2 * kAt / kBoundaryWallLength);
    static_assert(kStretches * kBoundaryWallLength == 2 * kAt, "the stretches fill each side");
    struct Side {
        float startX, startZ, stepX, stepZ, yaw;
    };
    const Side sides[] = {
        {-kAt, -kAt, 1, 0, 0},                    // north, from its west corner
        {kAt, -kAt, 0, 1, -kQuarterTurn},         // east, from its north corner
        {kAt, kAt, -1, 0, kHalfTurn},             // south, from its east corner
        {-kAt, kAt, 0, -1, kQuarterTurn},         // west, from its south corner
    };
    for (const Side& s : sides) {
        for (int k = 0; k < kStretches; ++k) {
            const float along = (float(k) + 0.5f) * kBoundaryWallLength;
            add(out, kWall, s.startX + s.stepX * along, s.startZ + s.stepZ * along, s.yaw);
        }
    }
}

bool clearOfStreets(float x, float z) {
    for (float a : kAvenueX) {
        if (std::fabs(x - a) < kStreetHalfWidth + 4) return false;
    }
    for (float c : kCrossStreetZ) {
        if (std::fabs(z - c) < kStreetHalfWidth + 4) return false;
    }
    return true;
}

// Trees scattered over the fields round the town, from a fixed
// pseudo-random sequence so every run writes the same map.
void addCountryTrees(std::vector<CityPlacement>& out, int count) {
    std::uint32_t state = 20240611u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);  // [0, 1)
    };
    const float reach = kGroundHalfSize - 8;
    while (count > 0) {
        const float x = (next() * 2 - 1) * reach, z = (next() * 2 - 1) * reach;
        const float yaw = next() * 6.28f;
        const bool kind = next() < 0.5f;
        const bool outsideTown = std::fabs(x) > 125 || std::fabs(z) > 165;
        if (!outsideTown || !clearOfStreets(x, z)) continue;
        add(out, kind ? kFir : kTree, x, z, yaw, kOnPavement);
        --count;
    }
}

float roundUp(float v, float step) {
    return std::ceil(v / step - 1e-4f) * step;
}

// "12.5", "-3", "1.570796": at most `decimals` decimals, trailing zeros dropped.
std::string number(float v, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(v));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

std::vector<CityMesh> buildCityMeshes() {
    std::vector<CityMesh> meshes;
    // The ground and the road are driven on; a bench is low enough to pass.
    meshes.push_back({kGround, "objets/city/ground.x", buildGroundMesh(), false, ""});
    int slot = kBrick;
    for (const auto& type : buildingTypes())
        meshes.push_back({slot++, type.file, buildBuildingMesh(type), true, ""});
    meshes.push_back({kTree, "objets/city/tree.x", buildTreeMesh(), true, "trunk"});
    meshes.push_back({kFir, "objets/city/fir.x", buildConiferMesh(), true, "trunk"});
    meshes.push_back({kLamp, "objets/city/lamp.x", buildLampMesh(), true, "pole"});
    meshes.push_back({kBench, "objets/city/bench.x", buildBenchMesh(), false, ""});
    meshes.push_back({kWall, "objets/city/wall.x", buildBoundaryWallMesh(), true, ""});
    return meshes;
}

// Cars parked along the kerbs of the streets no route takes (see
// city_routes.cpp), halfway between crossings: a street is two lanes of 5,
// and a parked car fills most of one. The footprint's edge stands 0.4 off
// the kerb, the car facing the traffic of its side.
void addParkedCars(CityPlan& plan) {
    constexpr float kHalfCarWidth = 2.4f;
    constexpr float kOffKerb = kStreetHalfWidth - kHalfCarWidth - 0.4f;
    constexpr float kAlongZ = 0, kBackAlongZ = std::numbers::pi_v<float>;
    constexpr float kAlongX = -std::numbers::pi_v<float> / 2;
    constexpr float kBackAlongX = std::numbers::pi_v<float> / 2;
    const struct {
        float street, along;
        int kerb;  // -1: the lower side, +1: the upper
    } onAvenues[] = {
        {-80, -80, -1}, {-80, -85, 1},  {-80, -170, -1}, {-80, -175, 1}, {0, -165, 1},
        {0, -195, -1},  {80, 170, -1}, {80, 175, 1},    {80, -170, -1}, {80, -180, 1},
    };
    for (const auto& c : onAvenues) {
        plan.parkedCars.push_back(
            {c.street + c.kerb * kOffKerb, c.along, c.kerb < 0 ? kAlongZ : kBackAlongZ});
    }
    const struct {
        float street, along;
        int kerb;
    } onCrossStreets[] = {{-120, -40, 1}, {-120, -45, -1}, {40, 160, 1},
                          {40, 165, -1},  {-40, -160, -1}, {120, -160, 1}};
    for (const auto& c : onCrossStreets) {
        plan.parkedCars.push_back(
            {c.along, c.street + c.kerb * kOffKerb, c.kerb < 0 ? kAlongX : kBackAlongX});
    }
}

CityPlan planCity() {
    CityPlan plan;
    // Collision sizes from each model's own extent about its origin: the
    // footprint covers the mesh (or the part of it that stops a player), and
    // the circle a little more than the footprint's corners, as the broad
    // phase measures distance roughly.
    std::vector<bool> solidSlot(kWall + 1, false);
    for (const auto& m : buildCityMeshes()) {
        solidSlot[std::size_t(m.slot)] = m.solid;
        const Bounds b = partBounds(m.mesh, m.solidPart);
        const float length = 2 * std::max(std::fabs(b.min.z), std::fabs(b.max.z));
        const float width = 2 * std::max(std::fabs(b.min.x), std::fabs(b.max.x));
        const float radius = roundUp(0.5f * std::hypot(length, width) * 1.05f + 0.5f, 0.1f);
        plan.library.push_back(
            {m.slot, m.path, radius, roundUp(length, 0.1f), roundUp(width, 0.1f)});
    }

    std::vector<CityPlacement> others;
    addBuildings(others);
    addLamps(others);
    addTreesAndBenches(others);
    addCountryTrees(others, 20);

    // The solid buildings line the main street either side of the start,
    // turned different ways so their footprints run both ways; the entry
    // between them is a bench on the pavement, which nobody minds passing
    // through.
    std::vector<CityPlacement> solid;
    add(solid, kBrick, 27, -13, kFaceMinusX);  // right, just ahead
    add(solid, kOffice, 27, 14, kFaceMinusX);  // right, just behind
    add(solid, kFlats, -27, -13, kFacePlusX);  // left, just ahead
    add(solid, kBench, -kPavementMiddle, 2, kFacePlusX, kOnPavement);
    add(solid, kBrick, -27, 14, kFacePlusZ);   // left, just behind
    add(solid, kFlats, 27, -67, kFaceMinusX);  // right, past the first crossing

    plan.placements.push_back({kGround, 0, 0, 0, 0});
    const std::size_t before = std::size_t(kSolidPlacements[0]) - 1;
    plan.placements.insert(plan.placements.end(), others.begin(), others.begin() + before);
    plan.placements.insert(plan.placements.end(), solid.begin(), solid.end());
    plan.placements.insert(plan.placements.end(), others.begin() + before, others.end());
    // Last, so that every entry before it keeps its place in the file.
    addBoundaryWall(plan.placements);

    // Everything a player would bump into is solid; the five are already.
    for (std::size_t k = 0; k < plan.placements.size(); ++k) {
        const bool fixed = std::find(std::begin(kSolidPlacements), std::end(kSolidPlacements),
                                     int(k)) != std::end(kSolidPlacements);
        if (!fixed && solidSlot[std::size_t(plan.placements[k].slot)])
            plan.solidEntries.push_back(int(k));
    }
    addParkedCars(plan);
    return plan;
}

std::string writeLibraryText(const CityPlan& plan) {
    std::string out = std::to_string(plan.library.size()) + "\n";
    for (const auto& m : plan.library) {
        out += std::to_string(m.slot) + "," + m.path + "," + number(m.radius, 2) + "," +
               number(m.length, 2) + "," + number(m.width, 2) + ",\n";
    }
    return out;
}

std::string writePlacementText(const CityPlan& plan) {
    std::string out = std::to_string(plan.placements.size()) + "\n";
    for (const auto& p : plan.placements) {
        out += std::to_string(p.slot) + "," + number(p.x, 3) + "," + number(p.y, 3) + "," +
               number(p.z, 3) + "," + number(p.yaw, 6) + ",\n";
    }
    return out;
}

std::string writeSolidText(const CityPlan& plan) {
    std::string out = std::to_string(plan.solidEntries.size()) + "\n";
    for (int k : plan.solidEntries) out += std::to_string(k) + ",\n";
    return out;
}

std::string writeParkedCarText(const CityPlan& plan) {
    std::string out = std::to_string(plan.parkedCars.size()) + "\n";
    for (const auto& c : plan.parkedCars)
        out += number(c.x, 3) + "," + number(c.z, 3) + "," + number(c.yaw, 6) + ",\n";
    return out;
}
