/*
 * Flattens a parsed scene into one vertex list and one index list. Frame matrices are composed to
 * world space first; then each mesh appends its materials, its transformed positions and, if it
 * has normals, the extra vertices made by the splitter. Faces become triangles whose indices are
 * shifted by the mesh's first vertex, and they wait in a temporary list until a final pass groups
 * them by subset. Indices and list lengths in the scene are used as they come, so whoever fills it
 * must have range-checked them.
 */
#include "gfx/xfile/mesh_builder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gfx/xfile/x_error.h"

namespace {

// Means "no normal assigned yet" in VertexSplitter. It is also the cap on the vertex total, which
// keeps each vertex index below it.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

std::vector<Matrix> worldMatrices(const std::vector<XFrame>& frames) {
    // Parents are always parsed before their children, so one pass suffices:
    // a point goes through its own frame first, then each parent's.
    std::vector<Matrix> world(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int parent = frames[i].parent;
        // The parent's entry must be finished here. For a chain A, B, C the entry of C is C.local
        // * (B.local * A.local), where the bracket is the stored entry of B.
        world[i] = parent < 0
                       ? frames[i].local
                       : matrixMultiply(frames[i].local, world[static_cast<std::size_t>(parent)]);
    }
    return world;
}

Vector3 transformPosition(const Vector3& p, const Matrix& m) {
    const Vector4 r = transformPoint(p, m);
    // A matrix whose last column is not 0, 0, 0, 1 can give another w, which has to be divided
    // out: (2, 4, 6, 2) becomes (1, 2, 3). A w of 0 has no usable quotient, so the coordinates
    // stay as they are.
    if (r.w != 1.0f && r.w != 0.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

// Leaves out the fourth row, since moving a mesh must not change its directions.
Vector3 transformNormal(const Vector3& n, const Matrix& m) {
    Vector3 r{n.x * m._11 + n.y * m._21 + n.z * m._31, n.x * m._12 + n.y * m._22 + n.z * m._32,
              n.x * m._13 + n.y * m._23 + n.z * m._33};
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // Frame scaling changes the length: (0, 0, 1) under a uniform scale of 2 gives (0, 0, 2) and
    // is brought back to (0, 0, 1). A zero or non-finite length would spoil the result, so such a
    // vector is returned undivided.
    if (length > 0.0f && std::isfinite(length)) r = {r.x / length, r.y / length, r.z / length};
    return r;
}

// Normals that hold the same value count as one normal, whatever their
// index: a position meeting two of them needs no second vertex.
std::vector<std::uint32_t> canonicalNormals(const std::vector<Vector3>& normals) {
    // Keys compare bit patterns, not floats, so two NaN components with equal bits match, which ==
    // would deny.
    const auto bits = [](float f) {
        std::uint32_t b;
        f = f == 0.0f ? 0.0f : f;  // -0 and +0 are the same normal
        std::memcpy(&b, &f, sizeof b);
        return std::uint64_t{b};
    };
    // The standard library has no hash for std::pair. Key equality stays exact, so a hash
    // collision costs time but cannot merge two different normals.
    struct KeyHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint32_t>& k) const {
            return std::hash<std::uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };
    std::unordered_map<std::pair<std::uint64_t, std::uint32_t>, std::uint32_t, KeyHash> first;
    first.reserve(normals.size());
    std::vector<std::uint32_t> canonical(normals.size());
    for (std::size_t i = 0; i < normals.size(); ++i) {
        const Vector3& n = normals[i];
        const auto key =
            std::make_pair(bits(n.x) << 32 | bits(n.y), static_cast<std::uint32_t>(bits(n.z)));
        // emplace leaves an existing entry alone, so a repeated value maps to the index where it
        // first appeared: normals {A, B, A} give {0, 1, 0}.
        canonical[i] = first.emplace(key, static_cast<std::uint32_t>(i)).first->second;
    }
    return canonical;
}

// One mesh's vertices after the normal split: the file's positions first,
// in file order, then a copy of a position for each further normal it meets,
// in the order the faces meet them.
class VertexSplitter {
  public:
    // Construct it once the mesh's positions are in `out` from `base` on, and append nothing else
    // to `out` while it is in use: local index i must stay equal to out[base + i].
    VertexSplitter(const XMesh& mesh, std::vector<MeshVertex>& out, std::size_t base)
        : out_(out),
          base_(base),
          canonical_(canonicalNormals(mesh.normals)),
          normalOf_(mesh.positions.size(), kNone) {}

    // The local index of the vertex that joins `position` with `normal`.
    std::uint32_t vertexFor(std::uint32_t position, std::uint32_t normal) {
        const std::uint32_t canonical = canonical_[normal];
        // This reference must not be used after the push_back below, which may move normalOf_.
        std::uint32_t& own = normalOf_[position];
        // The first normal to arrive claims the original vertex. In a mesh of 3 positions,
        // position 1 meeting normals 5, 5, 7, 7 returns 1, 1, 3, 3.
        if (own == kNone) {
            own = canonical;
            return position;
        }
        if (own == canonical) return position;
        // Offers the next free local index, which is stored only if this pair is new; otherwise
        // the earlier copy's index comes back.
        const auto [it, added] = copies_.emplace(std::uint64_t{position} << 32 | canonical,
                                                 static_cast<std::uint32_t>(normalOf_.size()));
        if (added) {
            // The copy takes over texture coordinates and colour too, so these must be set before
            // splitting. The argument lies in the vector that grows, which push_back allows.
            out_.push_back(out_[base_ + position]);
            normalOf_.push_back(canonical);
        }
        return it->second;
    }

    // The file normal of each local vertex, kNone where no face used it.
    const std::vector<std::uint32_t>& normals() const { return normalOf_; }

  private:
    std::vector<MeshVertex>& out_;
    std::size_t base_;
    std::vector<std::uint32_t> canonical_;
    // One entry per local vertex, originals and copies alike; it grows in step with out_, so its
    // size is the next free index.
    std::vector<std::uint32_t> normalOf_;
    std::unordered_map<std::uint64_t, std::uint32_t> copies_;  // (position, normal) -> copy
};

bool isIdentity(const Matrix& m) {
    return m == matrixIdentity();
}

}  // namespace

// Specular and emissive are black with the same alpha of 1 that parseMaterial sets; the power
// keeps the default of Material.
Material defaultXMaterial() {
    Material m;
    m.diffuse = {1, 1, 1, 1};
    m.specular = {0, 0, 0, 1};
    m.emissive = {0, 0, 0, 1};
    return m;
}

MeshData buildMeshData(const XScene& scene) {
    if (scene.meshes.empty()) throw XFileError("the file holds no Mesh object");

    const std::vector<Matrix> world = worldMatrices(scene.frames);
    bool anyList = false, anyWithoutList = false;
    std::size_t cornerTotal = 0, positionTotal = 0;
    for (const XMesh& mesh : scene.meshes) {
        (mesh.hasMaterialList ? anyList : anyWithoutList) = true;
        cornerTotal += mesh.corners.size();
        positionTotal += mesh.positions.size();
    }
    // Each corner can add at most one copy, so positions plus corners bounds the final vertex
    // count: 8 positions and 24 corners give at most 32. Within the cap, vertex indices fit in 32
    // bits.
    if (positionTotal + cornerTotal > kNone) throw XFileError("the meshes hold too many vertices");

    MeshData out;
    std::size_t materialTotal = 0;
    for (const XMesh& mesh : scene.meshes) materialTotal += mesh.materials.size();
    // In the mixed case, faces without a list point one past all file materials: lists of 2 and 3
    // materials give subset 5. The total is needed up front because a mesh without a list may come
    // first.
    const std::uint32_t defaultSubset =
        anyList && anyWithoutList ? static_cast<std::uint32_t>(materialTotal) : 0;

    std::vector<std::uint32_t> triangles;        // three vertex indices each
    std::vector<std::uint32_t> triangleSubsets;  // one per triangle
    std::vector<std::uint32_t> resolved;

    for (const XMesh& mesh : scene.meshes) {
        const std::size_t base = out.vertices.size();
        // Taken before this mesh's materials are appended, so that adding it turns the mesh's own
        // material numbers into numbers in the merged list.
        const auto subsetBase = static_cast<std::uint32_t>(out.materials.size());
        for (const XMaterial& m : mesh.materials) out.materials.push_back({m.material, m.texture, {}});

        const Matrix& transform =
            mesh.frame < 0 ? matrixIdentity() : world[static_cast<std::size_t>(mesh.frame)];
        // With an exact identity the file's values are copied unchanged, and normals are not
        // rescaled.
        const bool moved = !isIdentity(transform);

        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            MeshVertex v;
            v.position =
                moved ? transformPosition(mesh.positions[i], transform) : mesh.positions[i];
            if (mesh.hasTexcoords) {
                v.u = mesh.texcoords[i].u;
                v.v = mesh.texcoords[i].v;
            }
            if (mesh.hasColors) v.color = mesh.colors[i];
            out.vertices.push_back(v);
        }

        // Without normals nothing is split, and the plain position indices are already the final
        // ones.
        resolved.assign(mesh.corners.begin(), mesh.corners.end());
        if (mesh.hasNormals) {
            VertexSplitter splitter(mesh, out.vertices, base);
            for (std::size_t c = 0; c < mesh.corners.size(); ++c) {
                resolved[c] = splitter.vertexFor(mesh.corners[c], mesh.normalCorners[c]);
            }
            const std::vector<std::uint32_t>& normalOf = splitter.normals();
            // Entries beyond the original positions are the copies. A position that no face uses
            // keeps the default normal of MeshVertex.
            for (std::size_t i = 0; i < normalOf.size(); ++i) {
                if (normalOf[i] == kNone) continue;
                const Vector3& n = mesh.normals[normalOf[i]];
                out.vertices[base + i].normal = moved ? transformNormal(n, transform) : n;
            }
        }

        // Polygons become fans around their first corner.
        std::size_t corner = 0;
        for (std::size_t f = 0; f < mesh.faceSizes.size(); ++f) {
            const std::uint32_t subset =
                mesh.hasMaterialList ? subsetBase + mesh.faceMaterials[f] : defaultSubset;
            const std::size_t size = mesh.faceSizes[f];
            // Corners a, b, c, d give (a, b, c) and (a, c, d); n corners give n - 2 triangles.
            // Writing k + 1 < size avoids the wrap-around that size - 1 would have at 0.
            for (std::size_t k = 1; k + 1 < size; ++k) {
                triangles.push_back(static_cast<std::uint32_t>(base + resolved[corner]));
                triangles.push_back(static_cast<std::uint32_t>(base + resolved[corner + k]));
                triangles.push_back(static_cast<std::uint32_t>(base + resolved[corner + k + 1]));
                triangleSubsets.push_back(subset);
            }
            corner += size;
        }

        // One mesh with the data is enough to set a flag; vertices from meshes without it keep
        // their defaults.
        out.hasNormals |= mesh.hasNormals;
        out.hasTexcoords |= mesh.hasTexcoords;
        out.hasColors |= mesh.hasColors;
    }
    if (triangles.empty()) throw XFileError("the file's meshes hold no faces");
    // Must come after the mesh loop, so that its position equals the defaultSubset computed
    // earlier.
    if (anyList && anyWithoutList) out.materials.push_back({defaultXMaterial(), std::nullopt, {}});

    if (out.materials.empty()) {
        out.indices = std::move(triangles);
    } else {
        // Stable grouping by subset: a counting sort keeps file order inside each.
        out.subsets.resize(out.materials.size());
        // For triangle subsets {1, 0, 1} the counts are {3, 6} and the first indices {0, 3}; the
        // triangles then land at 3, 0 and 6. A material without faces keeps a count of 0.
        for (std::uint32_t s : triangleSubsets) out.subsets[s].indexCount += 3;
        std::uint32_t first = 0;
        for (MeshSubset& subset : out.subsets) {
            subset.firstIndex = first;
            first += subset.indexCount;
        }
        out.indices.resize(triangles.size());
        // Write positions are kept apart because firstIndex must still name the start of its group
        // afterwards.
        std::vector<std::uint32_t> cursor(out.subsets.size());
        for (std::size_t s = 0; s < out.subsets.size(); ++s) cursor[s] = out.subsets[s].firstIndex;
        for (std::size_t t = 0; t < triangleSubsets.size(); ++t) {
            std::uint32_t& at = cursor[triangleSubsets[t]];
            out.indices[at] = triangles[3 * t];
            out.indices[at + 1] = triangles[3 * t + 1];
            out.indices[at + 2] = triangles[3 * t + 2];
            at += 3;
        }
    }

    if (!out.vertices.empty()) {
        out.boundsMin = out.boundsMax = out.vertices.front().position;
        for (const MeshVertex& v : out.vertices) {
            // fmin and fmax return the other operand when one is NaN, so a NaN coordinate in a
            // later vertex does not spread. Vertices that no triangle uses count towards the
            // bounds as well.
            out.boundsMin = {std::fmin(out.boundsMin.x, v.position.x),
                             std::fmin(out.boundsMin.y, v.position.y),
                             std::fmin(out.boundsMin.z, v.position.z)};
            out.boundsMax = {std::fmax(out.boundsMax.x, v.position.x),
                             std::fmax(out.boundsMax.y, v.position.y),
                             std::fmax(out.boundsMax.z, v.position.z)};
        }
    }
    return out;
}
