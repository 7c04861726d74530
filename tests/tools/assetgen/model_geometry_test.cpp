#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tools/assetgen/car_model.h"
#include "tools/assetgen/man_model.h"
#include "tools/assetgen/sky_dome.h"
#include "tools/assetgen/vec_math.h"

namespace {

using gen::dot;
using gen::frontNormal;
using gen::sub;

// The meshes are built once: the sky takes a moment.
const GenMesh& car() {
    static const GenMesh mesh = buildCarMesh();
    return mesh;
}
const GenMesh& man() {
    static const GenMesh mesh = buildManMesh();
    return mesh;
}
const GenMesh& dome() {
    static const GenMesh mesh = buildSkyDomeMesh();
    return mesh;
}

std::uint32_t materialIndex(const GenMesh& m, const std::string& name) {
    for (std::uint32_t i = 0; i < m.materials.size(); ++i) {
        if (m.materials[i].name == name) return i;
    }
    ADD_FAILURE() << "no material " << name;
    return 0;
}

// Calls `visit` with every corner position of the triangles using a material.
void forEachCorner(const GenMesh& m, const std::string& material,
                   const std::function<void(const GenVertex&)>& visit) {
    const std::uint32_t id = materialIndex(m, material);
    for (std::size_t t = 0; t < m.triangles.size(); ++t) {
        if (m.triangleMaterials[t] != id) continue;
        for (auto i : m.triangles[t]) visit(m.vertices[i]);
    }
}

Vector3 triangleFront(const GenMesh& m, const std::array<std::uint32_t, 3>& t) {
    return frontNormal(m.vertices[t[0]].position, m.vertices[t[1]].position,
                       m.vertices[t[2]].position);
}

TEST(CarModel, FillsTheCollisionFootprintAndStandsOnItsTyres) {
    // At scale 2 the car must cover the 11.4 x 4.8 footprint and, placed at
    // y = 2, touch the ground at y = 0.
    const Bounds b = meshBounds(car());
    EXPECT_NEAR(b.min.x, -1.2f, 1e-4f);
    EXPECT_NEAR(b.max.x, 1.2f, 1e-4f);
    EXPECT_NEAR(b.min.z, -2.85f, 1e-4f);
    EXPECT_NEAR(b.max.z, 2.85f, 1e-4f);
    EXPECT_NEAR(b.min.y, -1.0f, 1e-5f);
    EXPECT_GT(b.max.y, 0.5f);
    EXPECT_LT(b.max.y, 1.0f);

    float tyreBottom = 10;
    forEachCorner(car(), "Tyre",
                  [&](const GenVertex& v) { tyreBottom = std::min(tyreBottom, v.position.y); });
    EXPECT_NEAR(tyreBottom, -1.0f, 1e-5f);
    for (const auto& part : car().parts) {
        if (part.name.find("wheel") == std::string::npos) continue;
        float lowest = 10;
        for (std::uint32_t t = part.firstTriangle; t < part.firstTriangle + part.triangleCount;
             ++t) {
            for (auto i : car().triangles[t])
                lowest = std::min(lowest, car().vertices[i].position.y);
        }
        EXPECT_NEAR(lowest, -1.0f, 1e-5f) << part.name;
    }
}

TEST(CarModel, HeadlightsAtTheFrontTailLightsAtTheBack) {
    // The front is -z: that is where the game drives it.
    forEachCorner(car(), "Headlight", [](const GenVertex& v) { EXPECT_LT(v.position.z, -2.5f); });
    forEachCorner(car(), "TailLight", [](const GenVertex& v) { EXPECT_GT(v.position.z, 2.5f); });
    forEachCorner(car(), "Glass", [](const GenVertex& v) { EXPECT_GT(v.position.y, 0.0f); });
}

TEST(ManModel, FeetOnTheGroundEyesAtTheOrigin) {
    const Bounds b = meshBounds(man());
    EXPECT_NEAR(b.min.y, -10.0f, 1e-5f);
    EXPECT_GT(b.max.y, 0.7f);  // some head above the eyes
    EXPECT_LT(b.max.y, 1.5f);
    // Inside the walker's 3.5 x 3.5 footprint.
    for (float extent : {b.min.x, b.max.x, b.min.z, b.max.z}) EXPECT_LT(std::fabs(extent), 1.75f);
    // Facing -z: the textured face and the toes are in front.
    forEachCorner(man(), "Face", [](const GenVertex& v) {
        if (v.normal.z < -0.5f) {
            EXPECT_LT(v.position.z, -0.5f);
        }
    });
    float toes = 0;
    forEachCorner(man(), "Shoes", [&](const GenVertex& v) { toes = std::min(toes, v.position.z); });
    EXPECT_LT(toes, -0.6f);
}

TEST(ManModel, PaintedEyesSitAtEyeHeight) {
    // Read the face's mapping back from the mesh (v and u are linear in y and
    // x on the front of the head) and look at the texture where y = 0 and the
    // eyes' x land: there must be a dark pupil there.
    std::vector<GenVertex> front;
    forEachCorner(man(), "Face", [&](const GenVertex& v) {
        if (v.normal.z < -0.5f) front.push_back(v);
    });
    ASSERT_GE(front.size(), 3u);
    const GenVertex* low = &front[0];
    const GenVertex* high = &front[0];
    for (const auto& v : front) {
        if (v.position.y < low->position.y ||
            (v.position.y == low->position.y && v.position.x < low->position.x))
            low = &v;
        if (v.position.y > high->position.y ||
            (v.position.y == high->position.y && v.position.x > high->position.x))
            high = &v;
    }
    auto along = [](float p0, float p1, float t0, float t1, float p) {
        return t0 + (t1 - t0) * (p - p0) / (p1 - p0);
    };
    const Canvas face = paintManFace();
    const float v = along(low->position.y, high->position.y, low->v, high->v, 0.0f);
    for (float eyeX : {-0.28f, 0.28f}) {
        const float u = along(low->position.x, high->position.x, low->u, high->u, eyeX);
        const Rgb p = face.get(int(u * face.width()), int(v * face.height()));
        EXPECT_LT(p.r + p.g + p.b, 150.0f) << "no pupil at x = " << eyeX;
    }
}

TEST(SkyDome, SurroundsTheViewerWellInsideTheFarPlane) {
    const Bounds b = meshBounds(dome());
    EXPECT_NEAR(b.max.y, kSkyRadius, 1e-3f);
    EXPECT_NEAR(b.min.y, -kSkyRadius, 1e-3f);  // closed below: no gap looking down
    for (const auto& v : dome().vertices) {
        EXPECT_NEAR(gen::length(v.position), kSkyRadius, 1e-2f);
        EXPECT_LT(gen::length(v.position), 500.0f - 4.0f);  // far plane, eye 4 above the centre
    }
    const auto& sky = dome().materials.at(0).material;
    EXPECT_GE(std::min({sky.emissive.r, sky.emissive.g, sky.emissive.b}), 1.0f);
}

TEST(SkyDome, EveryFaceFrontFacingFromInside) {
    // The dome's centre and the eye the game puts 4 units above it.
    for (const Vector3 eye : {Vector3{0, 0, 0}, Vector3{0, 4, 0}}) {
        std::size_t facing = 0;
        for (const auto& t : dome().triangles) {
            const Vector3& a = dome().vertices[t[0]].position;
            facing += dot(triangleFront(dome(), t), sub(eye, a)) > 0;
        }
        EXPECT_EQ(facing, dome().triangles.size()) << "eye y = " << eye.y;
    }
}

TEST(AllModels, WindingAgreesWithNormalsAndSolidsFaceOutwards) {
    for (const GenMesh* m : {&car(), &man(), &dome()}) {
        SCOPED_TRACE(m->name);
        for (const auto& t : m->triangles) {
            const Vector3 n = triangleFront(*m, t);
            ASSERT_GT(gen::length(n), 1e-7f) << "degenerate triangle";
            for (auto i : t) EXPECT_GT(dot(n, m->vertices[i].normal), 0.0f);
        }
    }
    // Each solid of the car and the man is convex, so each of its faces must
    // point away from the solid's middle to be seen from outside.
    for (const GenMesh* m : {&car(), &man()}) {
        ASSERT_FALSE(m->parts.empty());
        for (const auto& part : m->parts) {
            Vector3 middle;
            float corners = 0;
            const auto first = m->triangles.begin() + part.firstTriangle;
            for (auto t = first; t != first + part.triangleCount; ++t) {
                for (auto i : *t) middle = middle + m->vertices[i].position, corners += 1;
            }
            middle = gen::scale(middle, 1.0f / corners);
            for (auto t = first; t != first + part.triangleCount; ++t) {
                const Vector3 centre =
                    gen::scale(m->vertices[(*t)[0]].position + m->vertices[(*t)[1]].position +
                                   m->vertices[(*t)[2]].position,
                               1.0f / 3);
                EXPECT_GT(dot(triangleFront(*m, *t), sub(centre, middle)), 0.0f)
                    << m->name << " " << part.name;
            }
        }
    }
}

}  // namespace
