/*
 * Turns convex polygons into indexed triangles. A flat face gets its normal and texture
 * coordinates first and then takes the same path as a polygon with its own normals: the winding is
 * settled, equal corners are merged, and a fan is appended with the current material. Material and
 * mapping stay set until changed, so they must be chosen before the polygons they apply to.
 * Finishing moves the mesh out of the builder, so it comes last.
 */
#include "tools/assetgen/mesh_builder.h"

#include <cmath>
#include <vector>

#include "tools/assetgen/vec_math.h"

namespace {

// Widened to double first: 250 * 1e6 needs more digits than a float holds. 0.0 and -0.0 both
// become 0, so they merge.
long long quantize(float value) {
    return std::llround(double(value) * 1e6);
}

// Normals and texture coordinates count too, so a box corner stays three vertices, one for each
// face direction.
MeshBuilder::VertexKey keyOf(const GenVertex& v) {
    return {quantize(v.position.x), quantize(v.position.y), quantize(v.position.z),
            quantize(v.normal.x),   quantize(v.normal.y),   quantize(v.normal.z),
            quantize(v.u),          quantize(v.v)};
}

// Sum of the fan triangles' front normals: the polygon's front direction
// (times twice its area) for the corner order given.
Vector3 fanNormal(std::span<const Vector3> p) {
    Vector3 n;
    for (std::size_t i = 1; i + 1 < p.size(); ++i) n = n + gen::frontNormal(p[0], p[i], p[i + 1]);
    return n;
}

}  // namespace

Bounds meshBounds(const GenMesh& mesh) {
    Bounds b;
    if (mesh.vertices.empty()) return b;
    b.min = b.max = mesh.vertices.front().position;
    for (const auto& v : mesh.vertices) {
        b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y),
                 std::min(b.min.z, v.position.z)};
        b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y),
                 std::max(b.max.z, v.position.z)};
    }
    return b;
}

Bounds partBounds(const GenMesh& mesh, const std::string& part) {
    for (const auto& p : mesh.parts) {
        // The first non-empty part of that name wins; later ones sharing it are not measured.
        if (p.name != part || p.triangleCount == 0) continue;
        Bounds b;
        b.min = b.max = mesh.vertices[mesh.triangles[p.firstTriangle][0]].position;
        for (auto t = p.firstTriangle; t < p.firstTriangle + p.triangleCount; ++t) {
            for (auto i : mesh.triangles[t]) {
                const Vector3& v = mesh.vertices[i].position;
                b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
                b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
            }
        }
        return b;
    }
    // An unknown name gets the bounds of the whole mesh.
    return meshBounds(mesh);
}

MeshBuilder::MeshBuilder(std::string name) {
    mesh_.name = std::move(name);
}

std::uint32_t MeshBuilder::addMaterial(const std::string& name, const Material& material,
                                       const std::string& texture) {
    mesh_.materials.push_back({name, material, texture});
    return std::uint32_t(mesh_.materials.size() - 1);
}

void MeshBuilder::beginPart(const std::string& name) {
    partName_ = name;
    partStart_ = std::uint32_t(mesh_.triangles.size());
}

void MeshBuilder::endPart() {
    const auto end = std::uint32_t(mesh_.triangles.size());
    mesh_.parts.push_back({partName_, partStart_, end - partStart_});
}

void MeshBuilder::addFlatFacingAway(std::span<const Vector3> corners, const Vector3& inside) {
    Vector3 centre;
    for (const auto& c : corners) centre = centre + c;
    centre = gen::scale(centre, 1.0f / float(corners.size()));
    Vector3 normal = gen::normalize(fanNormal(corners));
    const Vector3 away = gen::sub(centre, inside);
    // Only the sign matters, so `inside` must lie off the face's plane; at 0 the corner order
    // decides.
    if (gen::dot(normal, away) < 0) normal = gen::scale(normal, -1.0f);

    std::vector<GenVertex> vertices;
    for (const auto& c : corners) {
        GenVertex v{c, normal, 0, 0};
        if (uvMapping_) std::tie(v.u, v.v) = uvMapping_(c, normal);
        vertices.push_back(v);
    }
    addPolygon(vertices, normal);
}

void MeshBuilder::addPolygon(std::span<const GenVertex> corners, const Vector3& frontDirection) {
    std::vector<Vector3> positions;
    for (const auto& c : corners) positions.push_back(c.position);
    const bool reversed = gen::dot(fanNormal(positions), frontDirection) < 0;

    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        ids.push_back(vertexIndex(corners[reversed ? corners.size() - 1 - i : i]));
    }
    // Corners 0 1 2 3 give triangles 0 1 2 and 0 2 3. This fan covers the polygon properly only if
    // it is convex.
    for (std::size_t i = 1; i + 1 < ids.size(); ++i) {
        mesh_.triangles.push_back({ids[0], ids[i], ids[i + 1]});
        mesh_.triangleMaterials.push_back(material_);
    }
}

std::uint32_t MeshBuilder::vertexIndex(const GenVertex& v) {
    // The index offered is the next free slot, used only if the key is new; otherwise the earlier
    // vertex stands in.
    const auto [it, added] = index_.emplace(keyOf(v), std::uint32_t(mesh_.vertices.size()));
    if (added) mesh_.vertices.push_back(v);
    return it->second;
}

GenMesh MeshBuilder::finish() {
    // The stored indices refer to the vertices about to leave.
    index_.clear();
    return std::move(mesh_);
}
