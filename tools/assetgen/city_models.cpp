/*
 * Builds the town's meshes: the ground from the street grid, the buildings from a table of types,
 * and trees, lamps, walls and benches from fixed dimensions. A mesh builder function registers its
 * materials with a MeshBuilder, selects a material and a UV mapping, adds faces or named solids,
 * and returns finish(). The selected material and mapping stay in force until replaced, so the
 * order of these calls decides how a face looks. Faces are oriented by giving addFlatFacingAway a
 * point behind them instead of by careful corner order. The layout code in city_layout.cpp depends
 * on the order of the building types and on some part names used here.
 */
#include "tools/assetgen/city_models.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/assetgen/city_layout.h"
#include "tools/assetgen/materials.h"
#include "tools/assetgen/mesh_builder.h"
#include "tools/assetgen/solids.h"
#include "tools/assetgen/vec_math.h"

namespace {

// Textured diffuse for walls: walls face the light at a grazing angle at
// best, so they get a little more than the ground to read as daylight.
constexpr float kFacadeDiffuse = 0.6f;

Material textured(float level) {
    // Equal levels in all three channels, so the material adds no tint to the texture.
    return matteMaterial(level, level, level);
}

// An upward-facing rectangle at height y, mapped through the builder's
// current mapping.
void addTop(MeshBuilder& b, float x0, float z0, float x1, float z1, float y) {
    // The reference point lies one unit under the rectangle's centre; turning the face away from
    // it is what makes it look up.
    const Vector3 q[4] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    b.addFlatFacingAway(q, {(x0 + x1) / 2, y - 1, (z0 + z1) / 2});
}

// Edges of the strips between streets along one axis: each strip is [lo, hi].
std::vector<std::pair<float, float>> stripsBetween(std::span<const float> centres) {
    // Centres must be in ascending order and more than a street width (20) apart, or a strip comes
    // out empty or reversed. N centres give N + 1 strips: avenues at -80, 0 and 80 yield [-240,
    // -90], [-70, -10], [10, 70] and [90, 240].
    std::vector<std::pair<float, float>> strips;
    float lo = -kGroundHalfSize;
    for (float c : centres) {
        strips.push_back({lo, c - kStreetHalfWidth});
        lo = c + kStreetHalfWidth;
    }
    strips.push_back({lo, kGroundHalfSize});
    return strips;
}

bool isJunctionEdge(float v) {
    // Strips from stripsBetween end either at a street's edge or exactly at plus or minus
    // kGroundHalfSize. The latter is the rim of the ground, where no other street meets this one,
    // so it gets no crossing.
    return std::fabs(v) < kGroundHalfSize;
}

// A stretch of street from `from` to `to` along its length, crossing strips
// next to junctions, road markings between. `across` gives the position of
// the street's centre line; alongZ says which way the street runs.
struct StreetMaterials {
    // Ids returned by addMaterial, valid for the builder that issued them.
    std::uint32_t road, crossing;
};
void addStreetStretch(MeshBuilder& b, const StreetMaterials& m, float centre, float from, float to,
                      bool alongZ) {
    // Takes a position across the street, measured from its centre line, and one along it.
    // Swapping the axes here lets the same code lay both avenues and cross streets, at road level
    // y = 0.
    auto corner = [&](float a, float l) {
        return alongZ ? Vector3{centre + a, 0, l} : Vector3{l, 0, centre + a};
    };
    auto piece = [&](float l0, float l1, std::uint32_t material, float repeat) {
        b.useMaterial(material);
        // Across the street u runs from 0 to 1, with the centre line at 0.5. Along it v starts at
        // 0 where the piece starts and grows by 1 per `repeat`, so a crossing shows its texture
        // exactly once. The captures are copies because the builder still holds the mapping after
        // this lambda has returned.
        b.useUvMapping([=](const Vector3& p, const Vector3&) -> std::pair<float, float> {
            const float a = (alongZ ? p.x : p.z) - centre;
            const float l = alongZ ? p.z : p.x;
            return {(a + kStreetHalfWidth) / (2 * kStreetHalfWidth), (l - l0) / repeat};
        });
        const Vector3 q[4] = {corner(-kStreetHalfWidth, l0), corner(kStreetHalfWidth, l0),
                              corner(kStreetHalfWidth, l1), corner(-kStreetHalfWidth, l1)};
        // The midpoint of the diagonal is the centre of the rectangle; one unit below it serves as
        // the point to face away from.
        const Vector3 below = gen::lerp(q[0], q[2], 0.5f) + Vector3{0, -1, 0};
        b.addFlatFacingAway(q, below);
    };
    // Both are positions along the street, whatever the names suggest: they bound what is left for
    // plain road once the crossings are taken off. The stretch must be longer than its crossings
    // together, or the remaining piece would run backwards.
    float a = from, z = to;
    if (isJunctionEdge(from)) {
        piece(from, from + kCrossingLength, m.crossing, kCrossingLength);
        a += kCrossingLength;
    }
    if (isJunctionEdge(to)) {
        piece(to - kCrossingLength, to, m.crossing, kCrossingLength);
        z -= kCrossingLength;
    }
    piece(a, z, m.road, kRoadRepeat);
}

UvMapping planar(float repeat) {
    // Depends on world position alone, so neighbouring rectangles with the same repeat continue
    // one pattern without a seam, as the four pavement pieces round a lawn do.
    return [=](const Vector3& p, const Vector3&) -> std::pair<float, float> {
        return {p.x / repeat, p.z / repeat};
    };
}

}  // namespace

// Covers the ground without overlaps: 3 avenues by 5 rows and 4 cross streets by 4 columns give
// the street stretches, their 12 intersections the junction squares, and the 4 by 5 strips between
// them the blocks.
GenMesh buildGroundMesh() {
    MeshBuilder b("CityGround");
    // Braced initialisers are evaluated left to right, so Road is registered before Crossing.
    const StreetMaterials streets{
        b.addMaterial("Road", textured(kTexturedDiffuse), kRoadTexture),
        b.addMaterial("Crossing", textured(kTexturedDiffuse), kCrossingTexture)};
    const std::uint32_t junction =
        b.addMaterial("Junction", textured(kTexturedDiffuse), kAsphaltTexture);
    const std::uint32_t pavement =
        b.addMaterial("Pavement", textured(kTexturedDiffuse), kPavementTexture);
    const std::uint32_t grass = b.addMaterial("Grass", textured(kTexturedDiffuse), kGrassTexture);
    const std::uint32_t kerb = b.addMaterial("Kerb", matteMaterial(0.36f, 0.35f, 0.33f));

    // Columns are x ranges between avenues, rows are z ranges between cross streets. A stretch of
    // avenue therefore spans a row, and a stretch of cross street spans a column.
    const auto columns = stripsBetween(kAvenueX);
    const auto rows = stripsBetween(kCrossStreetZ);
    for (float x : kAvenueX) {
        for (const auto& [z0, z1] : rows) addStreetStretch(b, streets, x, z0, z1, true);
    }
    for (float z : kCrossStreetZ) {
        for (const auto& [x0, x1] : columns) addStreetStretch(b, streets, z, x0, x1, false);
    }
    b.useMaterial(junction);
    b.useUvMapping(planar(kAsphaltRepeat));
    for (float x : kAvenueX) {
        for (float z : kCrossStreetZ) {
            addTop(b, x - kStreetHalfWidth, z - kStreetHalfWidth, x + kStreetHalfWidth,
                   z + kStreetHalfWidth, 0);
        }
    }

    // Each block between the streets: a raised pavement all round a lawn.
    const float y = kKerbHeight, p = kPavementWidth;
    for (const auto& [x0, x1] : columns) {
        for (const auto& [z0, z1] : rows) {
            b.useMaterial(pavement);
            b.useUvMapping(planar(kPavementRepeat));
            // The first two pieces take the block's full width and the other two fit between them,
            // so no corner is covered twice. For the block x 10..70, z -30..30 the lawn is left
            // with x 14..66, z -26..26. A block must be wider than two pavements.
            addTop(b, x0, z0, x1, z0 + p, y);
            addTop(b, x0, z1 - p, x1, z1, y);
            addTop(b, x0, z0 + p, x0 + p, z1 - p, y);
            addTop(b, x1 - p, z0 + p, x1, z1 - p, y);
            b.useMaterial(grass);
            b.useUvMapping(planar(kGrassRepeat));
            addTop(b, x0 + p, z0 + p, x1 - p, z1 - p, y);
            // The kerb: the block's sides from the road up to the pavement.
            b.useMaterial(kerb);
            // Drops the grass mapping, which would otherwise stay in force; the kerb is a plain
            // colour.
            b.useUvMapping(nullptr);
            // The centre of the block's low box, which lies behind all four sides, so each of them
            // faces outwards.
            const Vector3 middle{(x0 + x1) / 2, y / 2, (z0 + z1) / 2};
            const Vector3 c[4] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
            for (int i = 0; i < 4; ++i) {
                const Vector3 &lo0 = c[i], &lo1 = c[(i + 1) % 4];
                const Vector3 side[4] = {lo0, lo1, lo1 + Vector3{0, y, 0}, lo0 + Vector3{0, y, 0}};
                b.addFlatFacingAway(side, middle);
            }
        }
    }
    return b.finish();
}

// The order is part of the contract: buildCityMeshes hands out slots from kBrick (2) upwards in
// this order, and the placements name those slots. The five types fill 2 to 6; a sixth would land
// on 7, which is kTree. The list is built on the first call and the returned reference stays valid
// afterwards.
const std::vector<BuildingType>& buildingTypes() {
    static const std::vector<BuildingType> types = [] {
        std::vector<BuildingType> t;
        FacadeLook brick;
        brick.floors = 5;
        brick.bays = 2;
        brick.wall = {168, 78, 58};
        brick.frame = {226, 220, 204};
        brick.glass = {52, 66, 86};
        brick.bricks = true;
        brick.shopFront = true;
        brick.sign = {38, 72, 58};
        t.push_back(
            {"BrickHouse", "objets/city/brick.x", "objets/city/brick.png", 20, 24, 18, 8, brick});

        FacadeLook flats;
        flats.floors = 7;
        flats.bays = 2;
        flats.wall = {214, 196, 160};
        flats.frame = {120, 104, 88};
        flats.glass = {58, 74, 92};
        flats.windowWidth = 0.6f;
        flats.windowHeight = 0.5f;
        t.push_back(
            {"Apartments", "objets/city/flats.x", "objets/city/flats.png", 24, 20, 24, 8, flats});

        FacadeLook office;
        office.floors = 10;
        office.bays = 2;
        office.wall = {200, 204, 208};
        office.frame = {70, 76, 84};
        office.glass = {66, 96, 124};
        office.curtainWall = true;
        t.push_back(
            {"Offices", "objets/city/office.x", "objets/city/office.png", 20, 20, 36, 10, office});

        FacadeLook town;
        town.height = 128;
        town.floors = 3;
        town.bays = 2;
        town.wall = {226, 206, 150};
        town.frame = {246, 244, 236};
        town.glass = {50, 62, 80};
        town.windowWidth = 0.42f;
        town.windowHeight = 0.6f;
        BuildingType house{
            "TownHouse", "objets/city/townhouse.x", "objets/city/townhouse.png", 12, 16, 11, 8,
            town};
        // buildBuildingMesh tests these two flags separately, so choosing a pitched roof does not
        // by itself leave out the box on top, which would start at the eaves and stand inside the
        // gable.
        house.pitchedRoof = true;
        house.roofHouse = false;
        t.push_back(house);

        FacadeLook shop;
        shop.height = 64;
        shop.floors = 1;
        shop.bays = 1;
        shop.wall = {190, 196, 204};
        shop.frame = {60, 60, 64};
        shop.glass = {60, 84, 100};
        shop.shopFront = true;
        shop.sign = {170, 40, 36};
        BuildingType store{"Shop", "objets/city/shop.x", "objets/city/shop.png", 16, 16, 6, 8,
                           shop};
        store.roofHouse = false;
        t.push_back(store);
        return t;
    }();
    return types;
}

// The origin is the centre of the footprint at ground level, so a placement's x and z give the
// middle of the building and its yaw turns it on the spot.
GenMesh buildBuildingMesh(const BuildingType& type) {
    MeshBuilder b(type.name);
    const std::uint32_t walls = b.addMaterial("Facade", textured(kFacadeDiffuse), type.facade);
    const std::uint32_t roof =
        b.addMaterial("Roof", type.pitchedRoof ? matteMaterial(0.42f, 0.17f, 0.11f)
                                               : matteMaterial(0.22f, 0.22f, 0.23f));
    const float hw = type.width / 2, hd = type.depth / 2, h = type.height;

    // u runs along each wall from left to right as seen from outside, v from
    // the top of the wall (0) to the ground (1).
    b.useUvMapping([=](const Vector3& p, const Vector3& n) -> std::pair<float, float> {
        // The wall's outward normal tells which side a point belongs to, and each side measures
        // from its own left corner. The front (-z) counts from x = -hw, the back from x = +hw. A
        // wall 20 wide with a tile width of 8 runs u from 0 to 2.5, so the facade repeats
        // sideways, while v covers the height just once.
        float along;
        if (std::fabs(n.z) > std::fabs(n.x))
            along = n.z < 0 ? p.x + hw : hw - p.x;
        else
            along = n.x < 0 ? hd - p.z : p.z + hd;
        return {along / type.tileWidth, (h - p.y) / h};
    });
    b.useMaterial(walls);
    b.beginPart("walls");
    const Vector3 inside{0, h / 2, 0};
    const Vector3 c[4] = {{-hw, 0, -hd}, {hw, 0, -hd}, {hw, 0, hd}, {-hw, 0, hd}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 &a = c[i], &d = c[(i + 1) % 4];
        const Vector3 wall[4] = {a, d, d + Vector3{0, h, 0}, a + Vector3{0, h, 0}};
        b.addFlatFacingAway(wall, inside);
    }
    // The facade mapping must go before the roof is added, as the roof has no texture.
    b.useUvMapping(nullptr);
    b.useMaterial(roof);
    // A flat roof closes the box and belongs to the "walls" part. Under a pitched roof the top
    // stays open, since the gable covers it.
    if (!type.pitchedRoof) addTop(b, -hw, -hd, hw, hd, h);
    b.endPart();

    if (type.pitchedRoof) {
        // A gable roof, its ridge running along x.
        Extrusion gable;
        // Points are (z, y): the eaves sit on the wall tops at z = -hd and hd, with the ridge 3.5
        // higher in the middle. The half width hw matches the walls.
        gable.outline = {{-hd, h}, {0, h + 3.5f}, {hd, h}};
        gable.atY = h;
        gable.halfWidthAt = hw;
        addExtrusion(b, "roof", gable);
    }
    if (type.roofHouse) {
        // Placed by fractions of the footprint so it stays within the roof at any size: with hw =
        // 10 it spans x -3 to 0.5. It takes the roof material, which is still selected.
        addBox(b, "roof house", {-hw * 0.3f, h, hd * 0.1f}, {hw * 0.05f, h + 2.8f, hd * 0.55f});
    }
    return b.finish();
}

namespace {

// A closed convex solid of revolution about the y axis: rings of (height,
// radius) from the bottom up, with `sides` flat facets; a ring of radius 0
// closes the solid in a point.
void addLathe(MeshBuilder& b, const std::string& name,
              std::span<const std::pair<float, float>> rings, int sides, float twist = 0) {
    // `twist` counts in facets: 0.5 with six sides turns the solid by 30 degrees. The loops below
    // ask for i + 1 up to `sides`, which needs no wrapping because a full turn comes back to
    // corner 0, give or take rounding.
    auto at = [&](std::size_t ring, int i) {
        const double a = 2 * std::numbers::pi * (i + twist) / sides;
        const auto [y, r] = rings[ring];
        return Vector3{float(r * std::cos(a)), y, float(r * std::sin(a))};
    };
    float middleY = 0;
    for (const auto& r : rings) middleY += r.first;
    // The mean ring height on the axis, 6.8 for the tree's crown, lies inside the solid as long as
    // that is convex. Facets are turned away from this point, so a concave profile could get some
    // facing the wrong way. At least two rings are needed.
    const Vector3 inside{0, middleY / float(rings.size()), 0};
    b.beginPart(name);
    for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
        for (int i = 0; i < sides; ++i) {
            // Where a ring has shrunk to a point, two corners of the quad would coincide, so a
            // triangle is used. The radius must be exactly 0 for this, and two such rings must not
            // follow each other.
            if (rings[k + 1].second == 0) {
                const Vector3 tri[3] = {at(k, i), at(k, i + 1), at(k + 1, i)};
                b.addFlatFacingAway(tri, inside);
            } else if (rings[k].second == 0) {
                const Vector3 tri[3] = {at(k, i), at(k + 1, i + 1), at(k + 1, i)};
                b.addFlatFacingAway(tri, inside);
            } else {
                const Vector3 quad[4] = {at(k, i), at(k, i + 1), at(k + 1, i + 1), at(k + 1, i)};
                b.addFlatFacingAway(quad, inside);
            }
        }
    }
    // An end ring with a real radius leaves a hole, closed by one flat polygon. The tree's crown
    // gets a cap at the bottom only, as its top is a point; a trunk gets both.
    for (std::size_t end : {std::size_t(0), rings.size() - 1}) {
        if (rings[end].second == 0) continue;
        std::vector<Vector3> cap;
        for (int i = 0; i < sides; ++i) cap.push_back(at(end, i));
        b.addFlatFacingAway(cap, inside);
    }
    b.endPart();
}

}  // namespace

GenMesh buildTreeMesh() {
    MeshBuilder b("Tree");
    const std::uint32_t bark = b.addMaterial("Bark", matteMaterial(0.20f, 0.13f, 0.08f));
    const std::uint32_t leaves = b.addMaterial("Leaves", matteMaterial(0.13f, 0.28f, 0.09f));
    b.useMaterial(bark);
    const std::pair<float, float> trunk[] = {{0, 0.45f}, {4.2f, 0.3f}};
    // buildCityMeshes names "trunk" as the solid part, so renaming it here means changing it there
    // too; the same goes for the fir's trunk.
    addLathe(b, "trunk", trunk, 5);
    b.useMaterial(leaves);
    // The crown starts at 3.4, below the trunk's top at 4.2, so the trunk's end is hidden inside
    // it.
    const std::pair<float, float> crown[] = {{3.4f, 1.0f}, {5.4f, 3.0f}, {8.2f, 2.6f}, {10.2f, 0}};
    addLathe(b, "crown", crown, 6, 0.5f);
    return b.finish();
}

GenMesh buildConiferMesh() {
    MeshBuilder b("Fir");
    const std::uint32_t bark = b.addMaterial("Bark", matteMaterial(0.18f, 0.12f, 0.08f));
    const std::uint32_t needles = b.addMaterial("Needles", matteMaterial(0.06f, 0.19f, 0.10f));
    b.useMaterial(bark);
    const std::pair<float, float> trunk[] = {{0, 0.4f}, {2.6f, 0.3f}};
    addLathe(b, "trunk", trunk, 5);
    b.useMaterial(needles);
    // Two separate cones, because their joint outline is not convex and addLathe could not orient
    // it as one solid. The upper one starts at 5.6, below the lower one's tip at 7.5, and so
    // swallows that tip.
    const std::pair<float, float> lower[] = {{2.0f, 3.0f}, {7.5f, 0}};
    addLathe(b, "lower cone", lower, 6);
    const std::pair<float, float> upper[] = {{5.6f, 2.1f}, {11.0f, 0}};
    addLathe(b, "upper cone", upper, 6, 0.5f);
    return b.finish();
}

GenMesh buildLampMesh() {
    MeshBuilder b("StreetLamp");
    const std::uint32_t metal = b.addMaterial("Metal", matteMaterial(0.12f, 0.14f, 0.15f));
    const std::uint32_t glow = b.addMaterial("Lamp", glowingMaterial(0.45f, 0.42f, 0.30f, 1.2f));
    b.useMaterial(metal);
    // The name "pole" is the solid part given in buildCityMeshes. It keeps the collision footprint
    // to the 0.32 square post before rounding; measured over the whole lamp, the length would be
    // 6.6, twice the reach of the head.
    addBox(b, "pole", {-0.16f, 0, -0.16f}, {0.16f, 8.6f, 0.16f});
    // The arm reaches towards -z, the model's front, so the yaw of a placement decides where the
    // light hangs. Its end at -2.2 meets the lamp head.
    addBox(b, "arm", {-0.1f, 8.4f, -2.2f}, {0.1f, 8.6f, 0.16f});
    b.useMaterial(glow);
    addBox(b, "lamp head", {-0.4f, 8.1f, -3.3f}, {0.4f, 8.55f, -2.2f});
    return b.finish();
}

GenMesh buildBoundaryWallMesh() {
    MeshBuilder b("BoundaryWall");
    const std::uint32_t stone = b.addMaterial("Stone", matteMaterial(0.34f, 0.30f, 0.25f));
    const std::uint32_t coping = b.addMaterial("Coping", matteMaterial(0.22f, 0.21f, 0.20f));
    const float half = kBoundaryWallLength / 2;
    b.useMaterial(stone);
    // Stretches are placed kBoundaryWallLength apart, and each has a pier only at its -x end. The
    // wall runs on to +half, 1.2 into the next stretch's pier, so no gap shows. The last stretch
    // of a side relies on the first pier of the next side, which stands centred on the corner.
    addBox(b, "wall", {-half + 1.2f, 0, -1.0f}, {half, 3.2f, 1.0f});
    addBox(b, "pier", {-half - 1.2f, 0, -1.4f}, {-half + 1.2f, 4.0f, 1.4f});
    b.useMaterial(coping);
    addBox(b, "coping", {-half + 1.2f, 3.2f, -1.2f}, {half, 3.5f, 1.2f});
    addBox(b, "pier cap", {-half - 1.4f, 4.0f, -1.6f}, {-half + 1.4f, 4.3f, 1.6f});
    return b.finish();
}

GenMesh buildBenchMesh() {
    MeshBuilder b("Bench");
    const std::uint32_t wood = b.addMaterial("Wood", matteMaterial(0.36f, 0.22f, 0.11f));
    const std::uint32_t iron = b.addMaterial("Iron", matteMaterial(0.08f, 0.08f, 0.09f));
    b.useMaterial(iron);
    addBox(b, "left leg", {-1.6f, 0, -0.4f}, {-1.4f, 0.9f, 0.4f});
    addBox(b, "right leg", {1.4f, 0, -0.4f}, {1.6f, 0.9f, 0.4f});
    b.useMaterial(wood);
    addBox(b, "seat", {-1.9f, 0.9f, -0.45f}, {1.9f, 1.05f, 0.45f});
    // The back is on the +z side, so a sitter looks towards -z, the front that the layout's yaws
    // assume.
    addBox(b, "back", {-1.9f, 1.2f, 0.35f}, {1.9f, 2.0f, 0.5f});
    return b.finish();
}
