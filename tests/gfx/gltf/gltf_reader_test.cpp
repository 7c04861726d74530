/*
 * Builds small glTF models as JSON in memory, has readGltf read their text and checks the mesh or
 * the error that comes back. Nearly every test starts from triangleModel, a valid one-triangle
 * model, and changes only what it is about, so a different result comes from that change. Changed
 * copies go through read, which serialises them afresh, so even broken models take the same way in
 * as good ones. Extra vertex data is added by addAccessor, which only appends and so leaves the
 * indices already in the model valid.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gfx/gltf/gltf_reader.h"

// Small models written here, a triangle or two in an embedded buffer, to
// show how the reader turns glTF's frame into the game's and what it refuses.

namespace {

using nlohmann::json;

// Three bytes become four digits of six bits each; missing bytes at the end count as zero and
// their digits are written as '='. The single byte 77 gives n = 0x4D0000, digits 19 and 16, and so
// "TQ==".
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = std::uint32_t(bytes[i]) << 16 |
                                (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// One triangle facing glTF's +z (counter-clockwise seen from +z), its three
// points at (0,0,1), (1,0,1), (0,2,1), under a node that lifts it by 5.
json triangleModel() {
    const float positions[9] = {0, 0, 1, 1, 0, 1, 0, 2, 1};
    const std::uint16_t indices[4] = {0, 1, 2, 0};  // the last one pads to four bytes
    // 36 bytes of positions and 8 of indices make 44. The index view and accessor below cover only
    // the first three indices, 6 bytes, so the padding one is never part of the triangle.
    std::vector<std::uint8_t> buffer(sizeof positions + sizeof indices);
    std::memcpy(buffer.data(), positions, sizeof positions);
    std::memcpy(buffer.data() + sizeof positions, indices, sizeof indices);
    json model = json::parse(R"({
      "asset": {"version": "2.0"},
      "scene": 0,
      "scenes": [{"nodes": [0]}],
      "nodes": [{"mesh": 0, "translation": [0, 5, 0]}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
      "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.25, 0.5, 0.75, 1]},
                     "emissiveFactor": [0.1, 0.2, 0.3]}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
        {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
      "bufferViews": [
        {"buffer": 0, "byteOffset": 0, "byteLength": 36},
        {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
      "buffers": [{"byteLength": 44}]
    })");
    // Taken from the buffer itself, so the length stays true if the arrays above change; the view
    // lengths and offsets in the text would still need changing by hand.
    model["buffers"][0]["byteLength"] = buffer.size();
    model["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(buffer);
    return model;
}

MeshReadResult read(const json& model) {
    // The span only borrows these characters, so the string has to be a named local that lives
    // until readGltf returns.
    const std::string text = model.dump();
    return readGltf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                    "/nonexistent");
}

Vector3 minus(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }

// The usual right-hand-rule cross product, whatever the frame.
Vector3 faceNormal(Vector3 a, Vector3 b, Vector3 c) {
    // Swapping b and c flips the sign, which is what lets the tests tell one winding from the
    // other. The result is not scaled to length 1, so only its direction is worth checking.
    const Vector3 u = minus(b, a), v = minus(c, a);
    return Vector3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

TEST(GltfReader, ModelStandsUprightFacesTheSameWayAndKeepsItsFrontFaces) {
    const MeshReadResult r = read(triangleModel());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.mesh.vertices.size(), 3u);
    ASSERT_EQ(r.mesh.indices.size(), 3u);
    // Up stays up (and the node's lift is applied); glTF's +z, the side a
    // model faces, becomes the game's -z.
    EXPECT_FLOAT_EQ(r.mesh.boundsMin.y, 5.0f);
    EXPECT_FLOAT_EQ(r.mesh.boundsMax.y, 7.0f);
    EXPECT_FLOAT_EQ(r.mesh.boundsMin.z, -1.0f);
    EXPECT_FLOAT_EQ(r.mesh.boundsMax.z, -1.0f);
    // An x range still reaching 1 shows that z was mirrored. Turning the model half round about y
    // would also bring z to -1, but would put x between -1 and 0.
    EXPECT_FLOAT_EQ(r.mesh.boundsMax.x, 1.0f);
    // The game draws clockwise front faces in its left-handed world: taken in
    // the stored order, the triangle's normal by the usual cross product
    // points out of its front, towards -z, and the computed normals agree.
    const auto& v = r.mesh.vertices;
    const auto& i = r.mesh.indices;
    // Mirroring z alone leaves u = (1,0,0) and v = (0,2,0), whose cross product has z = +2. The
    // reader must therefore also reverse the order of the corners to arrive at -2.
    const Vector3 face = faceNormal(v[i[0]].position, v[i[1]].position, v[i[2]].position);
    EXPECT_LT(face.z, 0);
    EXPECT_TRUE(r.mesh.hasNormals);
    // The model has no NORMAL attribute, so these normals can only come from the reader's own
    // computation.
    for (const MeshVertex& vertex : v) EXPECT_FLOAT_EQ(vertex.normal.z, -1.0f);

    const Material& m = r.mesh.materials.at(0).material;
    EXPECT_EQ(m.diffuse, (ColorValue{0.25f, 0.5f, 0.75f, 1}));
    // glTF's emissive factor has three numbers; the fourth is expected to be filled in as 1.
    EXPECT_EQ(m.emissive, (ColorValue{0.1f, 0.2f, 0.3f, 1}));
}

TEST(GltfReader, MirroringNodeKeepsFrontFacesInFront) {
    json model = triangleModel();
    // With x mirrored as well as z the two flips cancel: the corners in file order give u =
    // (-1,0,0), v = (0,2,0) and z = -2 already. A reader that reversed the order regardless of the
    // node's scale would get +2 and fail here.
    model["nodes"][0]["scale"] = {-1, 1, 1};  // glTF turns the winding under a mirror
    const MeshReadResult r = read(model);
    ASSERT_TRUE(r.ok) << r.error;
    const auto& v = r.mesh.vertices;
    const auto& i = r.mesh.indices;
    const Vector3 face = faceNormal(v[i[0]].position, v[i[1]].position, v[i[2]].position);
    EXPECT_LT(face.z, 0);
    EXPECT_FLOAT_EQ(r.mesh.boundsMin.x, -1.0f);
    for (const MeshVertex& vertex : v) EXPECT_FLOAT_EQ(vertex.normal.z, -1.0f);
}

TEST(GltfReader, RefusalsNameWhatTheModelUses) {
    // Applies one change to a fresh model, so no case sees what another one did.
    const auto with = [](auto change) {
        json m = triangleModel();
        change(m);
        return m;
    };
    // The size cases miss by little: four positions need 48 bytes of a 36-byte view, and a 6-byte
    // view starting at 40 ends at 46 in a buffer of 44.
    const struct {
        const char* name;
        json model;
        const char* mentions;
    } cases[] = {
        {"skin", with([](json& m) {
             // In nlohmann's braces a list made up of pairs that start with a string becomes an
             // object and any other list an array; the extra outer pair here makes an array
             // holding one object.
             m["skins"] = {{{"joints", {0}}}};
             m["nodes"][0]["skin"] = 0;
         }),
         "skins"},
        {"animation", with([](json& m) {
             m["animations"] = {{{"channels", json::array()}, {"samplers", json::array()}}};
         }),
         "animations"},
        {"morph target", with([](json& m) {
             m["meshes"][0]["primitives"][0]["targets"] = {{{"POSITION", 0}}};
         }),
         "morph targets"},
        {"Draco", with([](json& m) { m["extensionsUsed"] = {"KHR_draco_mesh_compression"}; }),
         "Draco"},
        {"meshopt", with([](json& m) { m["extensionsUsed"] = {"EXT_meshopt_compression"}; }),
         "meshopt"},
        {"KTX2 image", with([](json& m) { m["images"] = {{{"uri", "brick.ktx2"}}}; }), "KTX2"},
        {"unknown required extension", with([](json& m) {
             // Listed as required too, since glTF lets a reader ignore an unknown extension that
             // is merely used. The Draco and meshopt cases above expect a refusal from the used
             // list alone.
             m["extensionsUsed"] = {"VENDOR_teleport"};
             m["extensionsRequired"] = {"VENDOR_teleport"};
         }),
         "VENDOR_teleport"},
        {"glTF 1.0", with([](json& m) { m["asset"]["version"] = "1.0"; }), "version 1.0"},
        // The positions' bytes read as 16-bit indices: 1.0f holds 16256.
        {"index out of range", with([](json& m) {
             m["accessors"][1]["bufferView"] = 0;
             // From byte 8 the three indices read 0, 16256 and 0. They lie well inside the 36-byte
             // view, so only the value 16256, against three vertices, is wrong.
             m["accessors"][1]["byteOffset"] = 8;
         }),
         "out of range"},
        {"accessor past its view", with([](json& m) { m["accessors"][0]["count"] = 4; }),
         "past the end of its buffer view"},
        {"view past its buffer",
         with([](json& m) { m["bufferViews"][1]["byteOffset"] = 40; }), "past the end of its buffer"},
        {"accessor without a view", with([](json& m) { m["accessors"][0].erase("bufferView"); }),
         "no buffer view"},
        {"node that is its own child", with([](json& m) { m["nodes"][0]["children"] = {0}; }),
         "reached twice"},
        {"integer positions", with([](json& m) { m["accessors"][0]["componentType"] = 5125; }),
         "not float"},
        {"not JSON at all", json("just text"), "not a readable glTF file"},
    };
    for (const auto& c : cases) {
        const MeshReadResult r = read(c.model);
        EXPECT_FALSE(r.ok) << c.name;
        // Checking the text as well as the failure catches a model that is refused for some other
        // reason than the one its case is about.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.name << ": " << r.error;
    }
}

// A second buffer of `bytes`, one view over all of it, and an accessor on
// that view; returns the accessor's index.
int addAccessor(json& m, const std::vector<std::uint8_t>& bytes, int componentType, int count,
                const char* type, bool normalized = false) {
    // Each call brings its own buffer and view, so byte offsets start at 0 and the model's first
    // buffer keeps its layout.
    m["buffers"].push_back({{"byteLength", bytes.size()},
                            {"uri", "data:application/octet-stream;base64," + base64(bytes)}});
    m["bufferViews"].push_back(
        {{"buffer", m["buffers"].size() - 1}, {"byteOffset", 0}, {"byteLength", bytes.size()}});
    json a = {{"bufferView", m["bufferViews"].size() - 1},
              {"componentType", componentType},
              {"count", count},
              {"type", type}};
    // Written only on request; glTF takes a missing flag as false, which would leave a byte of 255
    // meaning 255 and not 1.
    if (normalized) a["normalized"] = true;
    m["accessors"].push_back(a);
    return int(m["accessors"].size()) - 1;
}

// Callers name T because the braces alone would not give it: {255, 0} would be deduced as int,
// four bytes a value, and a list mixing 1 and 0.5f would not compile.
template <typename T>
std::vector<std::uint8_t> bytesOf(std::initializer_list<T> values) {
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

// What Blender's default material writes, cut-outs and see-through ones.
TEST(GltfReader, MaterialsSayWhichSidesAndWhichAlphaAreDrawn) {
    const struct {
        const char* name;
        json material;
        bool doubleSided;
        AlphaMode mode;
        // The file's cutoff counts only for MASK, where a missing one means glTF's default of 0.5.
        // The see-through case writes 0.9 and still expects 0.5, and opaque materials expect 0.
        float cutoff;
    } cases[] = {
        {"default", json::object(), false, AlphaMode::Opaque, 0},
        {"both sides", {{"doubleSided", true}}, true, AlphaMode::Opaque, 0},
        {"cut-out, default cutoff", {{"alphaMode", "MASK"}}, false, AlphaMode::Mask, 0.5f},
        {"cut-out", {{"alphaMode", "MASK"}, {"alphaCutoff", 0.25}}, false, AlphaMode::Mask, 0.25f},
        {"see-through", {{"alphaMode", "BLEND"}, {"alphaCutoff", 0.9}}, false, AlphaMode::Blend, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json m = triangleModel();
        // Replaces the whole material, base colour included, so the "default" case is an empty
        // object and tests nothing but defaults.
        m["materials"][0] = c.material;
        const MeshReadResult r = read(m);
        ASSERT_TRUE(r.ok) << r.error;
        const MeshMaterial& got = r.mesh.materials.at(0);
        EXPECT_EQ(got.doubleSided, c.doubleSided);
        EXPECT_EQ(got.alphaMode, c.mode);
        EXPECT_FLOAT_EQ(got.alphaCutoff, c.cutoff);
    }
}

// Vertex paint: RGB floats or RGBA normalised bytes, each vertex's colour
// kept to tint the base colour.
TEST(GltfReader, VertexColoursTintTheBaseColour) {
    json floats = triangleModel();
    floats["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] =
        addAccessor(floats, bytesOf<float>({1, 0, 0, 0, 1, 0, 0, 0, 0.5f}), 5126, 3, "VEC3");
    json bytes = triangleModel();
    bytes["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = addAccessor(
        bytes, bytesOf<std::uint8_t>({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 128, 64}), 5121, 3,
        "VEC4", true);
    for (const json* m : {&floats, &bytes}) {
        const MeshReadResult r = read(*m);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.mesh.hasColors);
        EXPECT_TRUE(r.mesh.colorsTintMaterial);
        ASSERT_EQ(r.mesh.vertices.size(), 3u);
        // Colours are packed with alpha in the top byte, then red, green and blue. The float
        // colours have no alpha, so 0xFF here also shows that a missing one counts as opaque.
        EXPECT_EQ(r.mesh.vertices[0].color, 0xFFFF0000u);
        EXPECT_EQ(r.mesh.vertices[1].color, 0xFF00FF00u);
        // Float 0.5 times 255 is 127.5 and must round up to 128, the value the byte model stores
        // directly. Alpha is masked off because it differs: the byte model has 64 at this vertex.
        EXPECT_EQ(r.mesh.vertices[2].color & 0x00FFFFFFu, 0x00000080u);
        // The base colour itself stays the material's.
        EXPECT_EQ(r.mesh.materials[0].material.diffuse, (ColorValue{0.25f, 0.5f, 0.75f, 1}));
    }
    EXPECT_EQ(read(bytes).mesh.vertices[2].color >> 24, 64u);
    EXPECT_FALSE(read(triangleModel()).mesh.hasColors);
}

// A sparse accessor: its values replace the elements it names, over the
// dense data or over zeros when it has no buffer view.
TEST(GltfReader, SparseValuesReplaceTheElementsTheyName) {
    // The count is passed apart from the lists so that the faulty cases below can claim more than
    // they hold. addAccessor is used here for the buffer and view it appends; the accessors it
    // adds serve only to look those views up, and no mesh refers to them.
    auto sparse = [](json& m, int accessor, std::vector<std::uint8_t> indices,
                     std::vector<std::uint8_t> values, int count) {
        const int i = addAccessor(m, indices, 5121, 1, "SCALAR");
        const int v = addAccessor(m, values, 5126, 1, "SCALAR");
        m["accessors"][accessor]["sparse"] = {
            {"count", count},
            {"indices", {{"bufferView", m["accessors"][i]["bufferView"]}, {"componentType", 5121}}},
            {"values", {{"bufferView", m["accessors"][v]["bufferView"]}}}};
    };
    json over = triangleModel();
    sparse(over, 0, {2}, bytesOf<float>({0, 4, 1}), 1);  // the top corner raised to y 4
    MeshReadResult r = read(over);
    ASSERT_TRUE(r.ok) << r.error;
    // The new height of 4 plus the node's lift of 5; without the sparse value it would stay at 7.
    EXPECT_FLOAT_EQ(r.mesh.boundsMax.y, 9.0f);

    json zeros = triangleModel();
    // Without a view, elements start as zeros and sparse supplies corners 1 and 2. The same
    // erasure with no sparse part is refused in RefusalsNameWhatTheModelUses.
    zeros["accessors"][0].erase("bufferView");
    sparse(zeros, 0, {1, 2}, bytesOf<float>({1, 0, 1, 0, 2, 1}), 2);
    r = read(zeros);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FLOAT_EQ(r.mesh.boundsMax.y, 7.0f);
    EXPECT_FLOAT_EQ(r.mesh.boundsMax.x, 1.0f);

    const struct {
        const char* name;
        std::vector<std::uint8_t> indices;
        int count;
        const char* mentions;
    } faults[] = {
        {"index past the elements", {3}, 1, "outside the 3 elements"},
        {"more values than the view holds", {0, 1}, 2, "runs past the end"},
        {"more than the accessor", {0}, 4, "outside 1..3"},
    };
    for (const auto& f : faults) {
        json m = triangleModel();
        // The values are always one position, 12 bytes, so a count of 2 needs 24 and overruns. A
        // count of 4 would overrun as well, yet the error expected is about the count, which must
        // therefore be checked first.
        sparse(m, 0, f.indices, bytesOf<float>({0, 0, 0}), f.count);
        const MeshReadResult bad = read(m);
        EXPECT_FALSE(bad.ok) << f.name;
        EXPECT_NE(bad.error.find(f.mentions), std::string::npos) << f.name << ": " << bad.error;
    }
    json huge = triangleModel();
    huge["accessors"][0].erase("bufferView");
    // Over a billion positions of 12 bytes would be 12 GiB of zeros, asked for by a tiny file. The
    // reader has to refuse the count rather than try to fill them in.
    huge["accessors"][0]["count"] = 1 << 30;
    sparse(huge, 0, {0}, bytesOf<float>({0, 0, 0}), 1);
    EXPECT_NE(read(huge).error.find("no buffer view behind them"), std::string::npos);
}

TEST(GltfReader, FileNamesAreRecognisedInAnyCase) {
    // Only the end of the name decides: the dot in the directory "dir.x" must not be taken for the
    // extension.
    for (const char* name : {"a.gltf", "B.GLB", "dir.x/house.Gltf"}) EXPECT_TRUE(isGltfFileName(name));
    // A bare "gltf" has no dot before it, "a.gltf.x" ends in something else, and "a.glbx" merely
    // begins its extension like a known one.
    for (const char* name : {"a.x", "gltf", "a.gltf.x", "a.glbx"}) EXPECT_FALSE(isGltfFileName(name));
}

}  // namespace
