/*
 * Turns a glTF model into one flat triangle mesh in the game's left-handed world. readGltf lets
 * tinygltf parse the bytes through the callbacks here, refuses what a static mesh cannot hold, and
 * has buildMesh walk the nodes: visit carries the world matrix down and addPrimitive appends
 * vertices, indices, a subset and a material to the shared Builder. The first failure leaves its
 * reason in the Builder and ends the walk. The define makes tinygltf's header supply its function
 * bodies, so it must come before the includes and stand in one source file only.
 */
#define TINYGLTF_IMPLEMENTATION
#include "gfx/gltf/gltf_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "gfx/files/small_file.h"
#include "gfx/gltf/gltf_accessors.h"
#include "gfx/gltf/gltf_model.h"

namespace {

namespace fs = std::filesystem;

// A model file, a buffer beside it or an image embedded in it larger than
// this is not a city model; reading it would only exhaust memory.
constexpr std::uintmax_t kMaxFileBytes = 256ull * 1024 * 1024;
// What one model may expand to once every node's meshes are placed: a node
// tree may use a mesh many times, so the buffers alone do not bound it.
constexpr std::size_t kMaxVertices = std::size_t(1) << 22;
// Three for each vertex allowed: 3 * 4194304 = 12582912, well inside the mesh's 32-bit counts.
constexpr std::size_t kMaxIndices = 3 * kMaxVertices;
// Bounds the recursion in visit, so that a long chain of nodes cannot use up the call stack.
constexpr int kMaxNodeDepth = 128;

using Matrix4 = std::array<double, 16>;  // glTF's column-major order

constexpr Matrix4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Gives a * b, which applies b first: visit passes the parent as a and the node's own matrix as b.
// The element at (row, col) is at col * 4 + row, so a translation sits at 12, 13 and 14.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    // Zeroed because the loops only add to it.
    Matrix4 r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
    return r;
}

// --- files -----------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> readSmallRegularFile(const std::string& path,
                                                              std::string& error) {
    const SmallFileRead file = readSmallFile(path, kMaxFileBytes);
    if (!file.ok()) {
        error = describeRefusal(path, file);
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end());
}

// The file system tinygltf sees: regular files only, of bounded size, names
// taken as they are (tinygltf's own expands them through the shell's rules).
bool fileExists(const std::string& path, void*) {
    // With an error code the query does not throw on a file system error; such a path just counts
    // as absent.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
std::string expandNothing(const std::string& path, void*) { return path; }
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void*) {
    std::string why;
    auto bytes = readSmallRegularFile(path, why);
    if (!bytes) {
        // Appended, not assigned, so that messages already gathered by tinygltf stay.
        if (err) *err += why + "\n";
        return false;
    }
    *out = std::move(*bytes);
    return true;
}
bool writeNothing(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "the model reader writes no files\n";
    return false;
}

// Keeps an image's encoded bytes for the game's own image reader. An image
// in a buffer view arrives as a pointer tinygltf computed without checking
// the view against its buffer, so the view is checked here before the bytes
// are touched.
bool keepEncodedImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                      const unsigned char* bytes, int size, void* modelBeingRead) {
    // An image from a data URI has no view (-1), and its bytes do not come from a model buffer.
    if (image->bufferView >= 0) {
        // The pointer is the one readGltf gave to SetImageLoader: the model this same load is
        // filling.
        const auto* model = static_cast<const tinygltf::Model*>(modelBeingRead);
        const auto& view = model->bufferViews[std::size_t(image->bufferView)];
        const auto& data = model->buffers[std::size_t(view.buffer)].data;
        // Subtracting avoids the wrap that offset + length could have.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
            if (err) *err += "an image's buffer view runs past the end of its buffer\n";
            return false;
        }
    }
    if (size < 0 || std::uintmax_t(size) > kMaxFileBytes) return false;
    // The field tinygltf means for decoded pixels holds the encoded file here; materialFor copies
    // it on as the embedded texture.
    image->image.assign(bytes, bytes + size);
    return true;
}

// --- what is refused ----------------------------------------------------------

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Compares backwards from the end, so "Roof.GLB" ends with ".glb". Only the text is lowered:
// `tail` must be given in lower case.
bool endsWithNoCase(const std::string& text, const std::string& tail) {
    // Without this the backward walk would run off the front of a shorter text.
    if (text.size() < tail.size()) return false;
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

// The first thing the model uses that a static city model cannot have, or
// nothing.
std::optional<std::string> unsupportedFeature(const tinygltf::Model& m) {
    // Searching backwards from position 0 tests for a prefix: "2.0" passes, "1.0" and an empty
    // version do not.
    if (m.asset.version.rfind("2.", 0) != 0)
        return "is glTF version " + m.asset.version + "; only glTF 2.0 is read";
    // The extensions asked for by name below are refused even where the model lists them as used
    // but not required.
    const auto used = [&](const char* ext) {
        return listed(m.extensionsUsed, ext) || listed(m.extensionsRequired, ext);
    };
    const std::string notRead = ", which the game does not read";
    const std::string notStatic = "; the game reads static models only";
    if (used("KHR_draco_mesh_compression")) return "uses Draco compression" + notRead;
    if (used("EXT_meshopt_compression") || used("KHR_meshopt_compression"))
        return "uses meshopt compression" + notRead;
    if (used("KHR_texture_basisu")) return "uses KTX2 images" + notRead;
    for (const tinygltf::Image& image : m.images) {
        // Such an image is refused by its type or its name even if the model declares no extension
        // for it.
        if (image.mimeType == "image/ktx2" || endsWithNoCase(image.uri, ".ktx2"))
            return "uses KTX2 images" + notRead;
    }
    if (!m.skins.empty()) return "uses skins" + notStatic;
    if (!m.animations.empty()) return "uses animations" + notStatic;
    for (const tinygltf::Mesh& mesh : m.meshes) {
        for (const tinygltf::Primitive& p : mesh.primitives) {
            if (!p.targets.empty()) return "uses morph targets" + notStatic;
        }
    }
    // Comes last so that the extensions known by name get their own message. One that is only
    // used, and not named above, passes and is ignored.
    if (!m.extensionsRequired.empty())
        return "requires the extension " + m.extensionsRequired.front() + notRead;
    return std::nullopt;
}

// --- geometry ------------------------------------------------------------------

struct Builder {
    // Refers to readGltf's local model, so a Builder must not outlive it.
    const tinygltf::Model& model;
    std::string baseDir;
    // Grows over the whole walk; its indices count from the start of the whole vertex array, not
    // from a subset's.
    MeshData mesh;
    std::vector<bool> reached;  // per node: the tree must not reach one twice
    std::string error;

    // The result is false, so a bool method can return it directly; localMatrix drops it with the
    // comma operator and returns nullopt.
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    std::optional<Matrix4> localMatrix(const tinygltf::Node& n, int index);
    bool visit(int index, const Matrix4& parent, int depth);
    bool addPrimitive(const tinygltf::Primitive& p, const Matrix4& world, const std::string& where);
    MeshMaterial materialFor(int index) const;
};

// The node's transform relative to its parent. A matrix wins over translation, rotation and scale;
// absent parts of those act as the identity. The quaternion is taken to be of unit length and is
// not normalised. A quarter turn about y, (0, 0.7071, 0, 0.7071), gives the first column (0, 0,
// -1), so x turns to -z.
std::optional<Matrix4> Builder::localMatrix(const tinygltf::Node& n, int index) {
    const std::string where = "node " + std::to_string(index);
    if (!n.matrix.empty()) {
        if (n.matrix.size() != 16) return fail(where + ": matrix is not 16 numbers"), std::nullopt;
        Matrix4 m;
        // Copied straight across, as both sides are column-major.
        std::copy(n.matrix.begin(), n.matrix.end(), m.begin());
        return m;
    }
    // Empty means absent and passes; the other sizes must be exact for the indexing below to stay
    // in range.
    if ((!n.translation.empty() && n.translation.size() != 3) ||
        (!n.rotation.empty() && n.rotation.size() != 4) ||
        (!n.scale.empty() && n.scale.size() != 3))
        return fail(where + ": translation, rotation or scale of the wrong size"), std::nullopt;
    const double tx = n.translation.empty() ? 0 : n.translation[0];
    const double ty = n.translation.empty() ? 0 : n.translation[1];
    const double tz = n.translation.empty() ? 0 : n.translation[2];
    const double x = n.rotation.empty() ? 0 : n.rotation[0];
    const double y = n.rotation.empty() ? 0 : n.rotation[1];
    const double z = n.rotation.empty() ? 0 : n.rotation[2];
    const double w = n.rotation.empty() ? 1 : n.rotation[3];
    const double sx = n.scale.empty() ? 1 : n.scale[0];
    const double sy = n.scale.empty() ? 1 : n.scale[1];
    const double sz = n.scale.empty() ? 1 : n.scale[2];
    // T * R * S, column-major.
    return Matrix4{(1 - 2 * (y * y + z * z)) * sx, 2 * (x * y + z * w) * sx, 2 * (x * z - y * w) * sx, 0,
                   2 * (x * y - z * w) * sy, (1 - 2 * (x * x + z * z)) * sy, 2 * (y * z + x * w) * sy, 0,
                   2 * (x * z + y * w) * sz, 2 * (y * z - x * w) * sz, (1 - 2 * (x * x + y * y)) * sz, 0,
                   tx, ty, tz, 1};
}

// Goes depth first: a node's own primitives are added before its children, and a failure anywhere
// ends the whole walk.
bool Builder::visit(int index, const Matrix4& parent, int depth) {
    if (index < 0 || std::size_t(index) >= model.nodes.size())
        return fail("node " + std::to_string(index) + " does not exist");
    // Marks are kept for the whole walk, so this stops cycles, a child shared by two parents and a
    // root listed twice alike.
    if (reached[std::size_t(index)])
        return fail("node " + std::to_string(index) + " is reached twice (the nodes are not a tree)");
    // Roots are at depth 0, so depth 128 still passes and 129 is refused.
    if (depth > kMaxNodeDepth) return fail("nodes nested more than " + std::to_string(kMaxNodeDepth) + " deep");
    reached[std::size_t(index)] = true;
    const tinygltf::Node& node = model.nodes[std::size_t(index)];
    if (node.skin >= 0) return fail("uses skins; the game reads static models only");
    const auto local = localMatrix(node, index);
    if (!local) return false;
    const Matrix4 world = multiply(parent, *local);
    // A negative mesh means that the node only places its children.
    if (node.mesh >= 0) {
        if (std::size_t(node.mesh) >= model.meshes.size())
            return fail("node " + std::to_string(index) + " names a missing mesh");
        const tinygltf::Mesh& m = model.meshes[std::size_t(node.mesh)];
        // Several nodes may name the same mesh; each gets its own copy of the vertices, already
        // placed in the world.
        for (std::size_t p = 0; p < m.primitives.size(); ++p) {
            const std::string where =
                "mesh " + std::to_string(node.mesh) + " primitive " + std::to_string(p);
            if (!addPrimitive(m.primitives[p], world, where)) return false;
        }
    }
    for (int child : node.children) {
        if (!visit(child, world, depth + 1)) return false;
    }
    return true;
}

// Triangles of a primitive as index triples into its vertices, in glTF's
// own (counter-clockwise) order; points and lines give none.
std::optional<std::vector<std::uint32_t>> triangleList(int mode,
                                                       const std::vector<std::uint32_t>& v) {
    // An empty list and nullopt differ: addPrimitive takes the first as success with nothing to
    // draw and the second as an error.
    std::vector<std::uint32_t> t;
    const std::size_t n = v.size();
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        // Indices left over at the end are dropped: 8 indices give two triangles.
        t.assign(v.begin(), v.begin() + std::ptrdiff_t(n - n % 3));
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < n; ++i) {
            // Every second triangle of a strip winds the other way, so its last two corners are
            // swapped: 0 1 2 3 gives 0 1 2 and 1 3 2.
            const bool odd = i % 2;
            t.insert(t.end(), {v[i], v[i + (odd ? 2 : 1)], v[i + (odd ? 1 : 2)]});
        }
    } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        // The shared corner goes last, which keeps the winding: 0 1 2 3 gives 1 2 0 and 2 3 0.
        for (std::size_t i = 1; i + 1 < n; ++i) t.insert(t.end(), {v[i], v[i + 1], v[0]});
    } else if (mode < TINYGLTF_MODE_POINTS || mode > TINYGLTF_MODE_TRIANGLE_FAN) {
        return std::nullopt;
    }
    return t;
}

// Cannot fail: a missing or out-of-range material, texture or image leaves the defaults set so
// far, and the primitive is still drawn.
MeshMaterial Builder::materialFor(int index) const {
    MeshMaterial out;
    out.material.diffuse = {1, 1, 1, 1};  // glTF's default material
    out.material.emissive = {0, 0, 0, 1};
    if (index < 0 || std::size_t(index) >= model.materials.size()) return out;
    const tinygltf::Material& m = model.materials[std::size_t(index)];
    const auto& base = m.pbrMetallicRoughness.baseColorFactor;
    if (base.size() == 4)
        out.material.diffuse = {float(base[0]), float(base[1]), float(base[2]), float(base[3])};
    if (m.emissiveFactor.size() == 3)
        out.material.emissive = {float(m.emissiveFactor[0]), float(m.emissiveFactor[1]),
                                 float(m.emissiveFactor[2]), 1};
    out.doubleSided = m.doubleSided;
    // Any other mode, "OPAQUE" among them, keeps the alpha settings a new MeshMaterial has.
    if (m.alphaMode == "MASK") {
        out.alphaMode = AlphaMode::Mask;
        out.alphaCutoff = float(m.alphaCutoff);
    } else if (m.alphaMode == "BLEND") {
        // Nothing is drawn see-through in the town: a cut-out at one half
        // keeps the shape of glass or leaves (the mesh report says so).
        out.alphaMode = AlphaMode::Blend;
        out.alphaCutoff = 0.5f;
    }
    const tinygltf::TextureInfo& info = m.pbrMetallicRoughness.baseColorTexture;
    // addPrimitive reads TEXCOORD_0 only, so a texture mapped by another set is left out instead
    // of being drawn with the wrong coordinates.
    if (info.index < 0 || info.texCoord != 0 || std::size_t(info.index) >= model.textures.size())
        return out;
    const int source = model.textures[std::size_t(info.index)].source;
    if (source < 0 || std::size_t(source) >= model.images.size()) return out;
    const tinygltf::Image& image = model.images[std::size_t(source)];
    // Bytes kept by keepEncodedImage win over a name; an image without them is taken as a file.
    if (!image.image.empty()) {
        out.embeddedTexture.assign(image.image.begin(), image.image.end());
    } else if (!image.uri.empty()) {
        // A name beside the model; tinygltf leaves it percent-encoded.
        out.textureFilename = (fs::path(baseDir) / tinygltf::dlib::urldecode(image.uri)).string();
    }
    return out;
}

// `p` is three floats, taken as a point with w = 1; the matrix's bottom row is ignored. The sums
// are in double and narrowed once at the end.
Vector3 transformPoint(const Matrix4& m, const float* p) {
    const double x = p[0], y = p[1], z = p[2];
    // Into the left-handed world: z mirrored.
    return Vector3(float(m[0] * x + m[4] * y + m[8] * z + m[12]),
                   float(m[1] * x + m[5] * y + m[9] * z + m[13]),
                   float(-(m[2] * x + m[6] * y + m[10] * z + m[14])));
}

// Normals go through the inverse transpose of the upper 3x3, which is its
// cofactor matrix up to a scale; normalised afterwards, then mirrored in z.
Vector3 transformNormal(const Matrix4& m, const float* n, double determinantSign) {
    auto at = [&](int row, int col) { return m[col * 4 + row]; };
    double r[3];
    for (int row = 0; row < 3; ++row) {
        // Taking the next two rows and columns in a cycle gives each cofactor its sign, so no
        // alternating factor is needed.
        const int r1 = (row + 1) % 3, r2 = (row + 2) % 3;
        double sum = 0;
        for (int col = 0; col < 3; ++col) {
            const int c1 = (col + 1) % 3, c2 = (col + 2) % 3;
            const double cofactor = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
            sum += cofactor * n[col];
        }
        // The inverse transpose is the cofactors divided by the determinant. Its size goes away in
        // the normalising but its sign does not: with x scaled by -1, the normal (1, 0, 0) has to
        // become (-1, 0, 0), and without the sign it would point inwards.
        r[row] = sum * determinantSign;
    }
    const double length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    // A zero normal, or one flattened by a scale of 0, gives a zero vector instead of a division
    // by zero. The test is written so that NaN ends here too.
    if (!(length > 0)) return Vector3(0, 0, 0);
    return Vector3(float(r[0] / length), float(r[1] / length), float(-r[2] / length));
}

// A colour of 0..1 channels as the vertex's ARGB word; alpha 1 when absent.
std::uint32_t packedColor(const float* c, int components) {
    // Rounds to the nearest step: 0.5 becomes 127.5 and then 128.
    const auto channel = [](float v) {
        const float clamped = v > 0 ? (v < 1 ? v : 1) : 0;  // NaN too goes to 0
        return std::uint32_t(std::lround(clamped * 255.0f));
    };
    const std::uint32_t a = components == 4 ? channel(c[3]) : 255;
    // Opaque red, (1, 0, 0), gives 0xFFFF0000. `components` must be 3 or 4, as the first three
    // channels are read either way.
    return a << 24 | channel(c[0]) << 16 | channel(c[1]) << 8 | channel(c[2]);
}

// Of the upper 3x3 only; a negative result means that the transform mirrors, which addPrimitive
// needs for both normals and winding.
double determinant3(const Matrix4& m) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Area-weighted vertex normals from triangles in glTF's order (front faces
// counter-clockwise in a right-handed frame).
std::vector<float> computeNormals(const std::vector<float>& positions,
                                  const std::vector<std::uint32_t>& triangles) {
    // One normal per position, so triangles that share a vertex add up there and shade smoothly
    // across it. The sums are not of unit length; transformNormal sees to that.
    std::vector<float> normals(positions.size(), 0.0f);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const float* a = &positions[3 * triangles[t]];
        const float* b = &positions[3 * triangles[t + 1]];
        const float* c = &positions[3 * triangles[t + 2]];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product of two edges is twice as long as the triangle's area, which is all the
        // weighting there is; a triangle without area adds nothing. Corners (0,0,0), (1,0,0),
        // (0,1,0) give (0, 0, 1).
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                            u[0] * v[1] - u[1] * v[0]};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) normals[3 * triangles[t + std::size_t(k)] + std::size_t(i)] += n[i];
    }
    return normals;
}

// Everything is read and checked before the mesh is touched, so a refused primitive leaves nothing
// half added.
bool Builder::addPrimitive(const tinygltf::Primitive& p, const Matrix4& world,
                           const std::string& where) {
    // Gives -1 for an absent attribute, which the tests below take as "not there".
    const auto attribute = [&](const char* name) {
        const auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    const int positionAccessor = attribute("POSITION");
    if (positionAccessor < 0) return fail(where + ": no POSITION");
    std::vector<float> positions, normals, uvs;
    std::string why;
    if (!readFloatAccessor(model, positionAccessor, 3, false, positions, why))
        return fail(where + ": POSITION: " + why);
    const std::size_t count = positions.size() / 3;
    const int normalAccessor = attribute("NORMAL");
    if (normalAccessor >= 0 && !readFloatAccessor(model, normalAccessor, 3, false, normals, why))
        return fail(where + ": NORMAL: " + why);
    const int uvAccessor = attribute("TEXCOORD_0");
    // Integer coordinates are allowed here if normalised; positions and normals must be floats.
    if (uvAccessor >= 0 && !readFloatAccessor(model, uvAccessor, 2, true, uvs, why))
        return fail(where + ": TEXCOORD_0: " + why);
    // Vertex colours, RGB or RGBA, multiply the material's base colour.
    std::vector<float> colors;
    int colorComponents = 0;
    if (const int colorAccessor = attribute("COLOR_0"); colorAccessor >= 0) {
        // readFloatAccessor must be told the number of components, so the type is looked at first.
        // Whatever is not RGB is asked for as four, and refused there if it has another number. An
        // index out of range leaves 0 here and fails there as not existing.
        if (std::size_t(colorAccessor) < model.accessors.size())
            colorComponents = model.accessors[std::size_t(colorAccessor)].type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
        if (!readFloatAccessor(model, colorAccessor, colorComponents, true, colors, why))
            return fail(where + ": COLOR_0: " + why);
    }
    // An empty array counts as absent. Where there are colours, colorComponents is 3 or 4, so the
    // division is never by zero.
    if ((!normals.empty() && normals.size() != positions.size()) ||
        (!uvs.empty() && uvs.size() / 2 != count) ||
        (!colors.empty() && colors.size() / std::size_t(colorComponents) != count))
        return fail(where + ": attributes of different lengths");

    std::vector<std::uint32_t> order;
    if (p.indices >= 0) {
        if (!readIndexAccessor(model, p.indices, order, why)) return fail(where + ": indices: " + why);
        // computeNormals looks up positions by these indices without any test of its own.
        for (std::uint32_t i : order) {
            if (i >= count)
                return fail(where + ": index " + std::to_string(i) + " out of range (" +
                            std::to_string(count) + " vertices)");
        }
    } else {
        // Without indices the vertices are used in the order they are stored: 0, 1, 2 and so on.
        order.resize(count);
        for (std::size_t i = 0; i < count; ++i) order[i] = std::uint32_t(i);
    }
    const auto triangles = triangleList(p.mode, order);
    if (!triangles) return fail(where + ": unknown primitive mode " + std::to_string(p.mode));
    // Leaving before the mesh is touched avoids unused vertices and an empty subset.
    if (triangles->empty()) return true;  // points or lines: nothing to draw
    // Tested against the running totals of all nodes so far, before adding, which also keeps the
    // 32-bit numbers below from wrapping.
    if (mesh.vertices.size() + count > kMaxVertices || mesh.indices.size() + triangles->size() > kMaxIndices)
        return fail("more than " + std::to_string(kMaxVertices) + " vertices in all");
    // Worked out in the model's own frame, before mirroring, so that they can pass through
    // transformNormal just like normals from the file.
    if (normals.empty()) normals = computeNormals(positions, *triangles);

    const double det = determinant3(world);
    const double sign = det < 0 ? -1.0 : 1.0;
    // Where this primitive's vertices start in the shared array: with 100 there already, its index
    // 2 becomes 102.
    const auto first = std::uint32_t(mesh.vertices.size());
    for (std::size_t i = 0; i < count; ++i) {
        MeshVertex v;
        v.position = transformPoint(world, &positions[3 * i]);
        v.normal = transformNormal(world, &normals[3 * i], sign);
        // An absent attribute leaves the value a new MeshVertex has.
        if (!uvs.empty()) v.u = uvs[2 * i], v.v = uvs[2 * i + 1];
        if (!colors.empty()) v.color = packedColor(&colors[std::size_t(colorComponents) * i], colorComponents);
        mesh.vertices.push_back(v);
    }
    // Mirroring z turns glTF's counter-clockwise front faces into the
    // clockwise ones the game draws only when each triangle is also turned
    // round; a transform that mirrors once more turns it back.
    const bool turn = det >= 0;
    MeshSubset subset;
    // Must be taken before the indices go in, as it is the array's length at that moment.
    subset.firstIndex = std::uint32_t(mesh.indices.size());
    for (std::size_t t = 0; t < triangles->size(); t += 3) {
        // Usually a b c is stored as a c b; under a mirroring transform it stays a b c.
        const std::uint32_t a = (*triangles)[t], b = (*triangles)[t + 1], c = (*triangles)[t + 2];
        mesh.indices.insert(mesh.indices.end(),
                            {first + a, first + (turn ? c : b), first + (turn ? b : c)});
    }
    subset.indexCount = std::uint32_t(triangles->size());
    // A subset and a material are pushed together, so the two arrays keep matching positions even
    // when primitives share a material.
    mesh.subsets.push_back(subset);
    mesh.materials.push_back(materialFor(p.material));
    // These flags speak for the whole mesh: one primitive with the attribute sets them, and none
    // clears them.
    if (!uvs.empty()) mesh.hasTexcoords = true;
    if (!colors.empty()) mesh.hasColors = mesh.colorsTintMaterial = true;  // the rest stay white
    return true;
}

bool buildMesh(Builder& b) {
    const tinygltf::Model& m = b.model;
    // Sized before the first visit, which indexes it by node number.
    b.reached.assign(m.nodes.size(), false);
    std::vector<int> roots;
    if (!m.scenes.empty()) {
        // An unset default scene is -1 and falls back to scene 0, as does a number past the end.
        const std::size_t scene = m.defaultScene >= 0 && std::size_t(m.defaultScene) < m.scenes.size()
                                      ? std::size_t(m.defaultScene)
                                      : 0;
        roots = m.scenes[scene].nodes;
    } else {
        // No scene: every node nobody names as a child.
        std::vector<bool> isChild(m.nodes.size(), false);
        for (const tinygltf::Node& n : m.nodes)
            for (int c : n.children)
                if (c >= 0 && std::size_t(c) < m.nodes.size()) isChild[std::size_t(c)] = true;
        // Nodes that form a closed loop are all children, so none of them becomes a root; a model
        // of nothing else ends as one without triangles.
        for (std::size_t i = 0; i < m.nodes.size(); ++i)
            if (!isChild[i]) roots.push_back(int(i));
    }
    for (int root : roots) {
        if (!b.visit(root, kIdentity, 0)) return false;
    }
    // Also guards front() below: indices are only ever added along with their vertices.
    if (b.mesh.indices.empty()) return b.fail("has no triangles");
    MeshData& mesh = b.mesh;
    mesh.hasNormals = true;
    // Starts from a real vertex, not from zero: a model lying between 10 and 20 would otherwise
    // get a box reaching back to the origin. Positions are already in the world, so the box is
    // too.
    mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
    for (const MeshVertex& v : mesh.vertices) {
        mesh.boundsMin = Vector3(std::min(mesh.boundsMin.x, v.position.x),
                                 std::min(mesh.boundsMin.y, v.position.y),
                                 std::min(mesh.boundsMin.z, v.position.z));
        mesh.boundsMax = Vector3(std::max(mesh.boundsMax.x, v.position.x),
                                 std::max(mesh.boundsMax.y, v.position.y),
                                 std::max(mesh.boundsMax.z, v.position.z));
    }
    return true;
}

}  // namespace

// Goes by the name alone; readGltf tells the text and binary forms apart by content.
bool isGltfFileName(const std::string& path) {
    return endsWithNoCase(path, ".gltf") || endsWithNoCase(path, ".glb");
}

// `baseDir` is where buffers named by the model are looked for, and what texture names are joined
// to.
MeshReadResult readGltf(std::span<const std::uint8_t> bytes, const std::string& baseDir) {
    MeshReadResult result;
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&fileExists, &expandNothing, &readWholeFile, &writeNothing, nullptr});
    // The image callback gets the model being loaded, so that it can look up an image's view and
    // buffer.
    loader.SetImageLoader(&keepEncodedImage, &model);
    std::string err, warn;
    bool loaded = false;
    // An exception during parsing becomes an ordinary failure with its text as the reason, so
    // malformed input is reported like any other error.
    try {
        // The binary form starts with the four letters glTF. The size comes first in the test so
        // that shorter input is not read past its end.
        const bool binary = bytes.size() >= 4 && bytes[0] == 'g' && bytes[1] == 'l' &&
                            bytes[2] == 'T' && bytes[3] == 'F';
        if (binary) {
            loaded = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                 unsigned(bytes.size()), baseDir);
        } else {
            loaded = loader.LoadASCIIFromString(&model, &err, &warn,
                                                reinterpret_cast<const char*>(bytes.data()),
                                                unsigned(bytes.size()), baseDir);
        }
    } catch (const std::exception& e) {
        err = e.what();
        loaded = false;
    }
    if (!loaded) {
        // tinygltf stops at the accessors a compressed mesh leaves without
        // data; the name of the compression says more than that.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Looks through the raw bytes, since a failed load may leave the model half filled. This
        // works for the binary form too, whose JSON part is plain text.
        if (text.find("KHR_draco_mesh_compression") != std::string_view::npos) {
            result.error = "uses Draco compression, which the game does not read";
            return result;
        }
        // The shared ending matches both the EXT and the KHR name.
        if (text.find("_meshopt_compression") != std::string_view::npos) {
            result.error = "uses meshopt compression, which the game does not read";
            return result;
        }
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        result.error = "not a readable glTF file: " + (err.empty() ? std::string("unknown error") : err);
        return result;
    }
    // Asked before any geometry is read, so the user hears of the feature itself and not of some
    // error it would cause later.
    if (const auto feature = unsupportedFeature(model)) {
        result.error = *feature;
        return result;
    }
    // The values follow the order of Builder's fields; the three empty ones are the mesh, the
    // reached marks and the error.
    Builder builder{model, baseDir, {}, {}, {}};
    if (!buildMesh(builder)) {
        result.error = builder.error;
        return result;
    }
    // Set only once the whole mesh has been built.
    result.ok = true;
    result.mesh = std::move(builder.mesh);
    return result;
}

// A file that cannot be read puts its reason straight into the result. The model's own directory
// becomes the base, so relative names are looked up beside it; for a bare file name it is empty
// and names stay relative to the working directory.
MeshReadResult readGltfFromPath(const std::string& path) {
    MeshReadResult result;
    const auto bytes = readSmallRegularFile(path, result.error);
    if (!bytes) return result;
    return readGltf(*bytes, fs::path(path).parent_path().string());
}
