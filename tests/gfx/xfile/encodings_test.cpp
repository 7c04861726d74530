/*
 * Checks that one mesh description reads into the same mesh whether it is stored as text, as
 * binary with 32-bit or 64-bit floats, or as either of these compressed with MSZIP. kFullText and
 * fullBinary spell out the same objects separately, so a change to one needs the matching change
 * in the other. The first test pins the text result to literal values; the second takes that
 * result as its reference, so it proves agreement and leans on the first for correctness. The last
 * test covers a zero byte counted into a binary string.
 */
#include <gtest/gtest.h>

#include "tests/gfx/xfile/mesh_checks.h"
#include "tests/gfx/xfile/x_test_support.h"

namespace {

using xtest::BinaryWriter;

// One file touching every part the game uses: a template, a global material
// with a texture referenced by name, a scaled and moved frame, normals,
// texture coordinates, a vertex colour and an inline material.
constexpr const char* kFullText = R"(xof 0303txt 0032
template Unused {
 <11111111-2222-3333-4444-555555555555>
 DWORD n;
 array FLOAT v[n];
}
Material Gold { 1;0.8;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { "gold.png"; } }
Frame Root {
 FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,5,1;; }
 Mesh Body {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  1; 4;0,1,2,3;;
  MeshNormals { 2; 0;0;-1;, 0;0;1;; 1; 4;0,0,1,1;; }
  MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }
  MeshVertexColors { 1; 3;0;1;0;1;;; }
  MeshMaterialList { 2; 1; 1;; { Gold } Material { 0.1;0.2;0.3;0.4;; 0; 0;0;0;; 0;0;0;; } }
 }
}
)";

// The same file in the binary encoding, as a D3DX-era writer lays it out.
std::vector<std::uint8_t> fullBinary(bool doubles) {
    BinaryWriter w(doubles);
    w.token(0x1f).name("Unused").open();
    w.token(5);
    for (int i = 0; i < 4; ++i) w.dword(0x11111111u * static_cast<std::uint32_t>(i + 1));
    w.token(0x29).name("n").token(0x14);
    w.token(0x34).token(0x2a).name("v").token(0x0e).name("n").token(0x0f).token(0x14);
    w.close();

    // One float list spans several members: diffuse 1, 0.8, 0, 1, then power 20, then three
    // specular and three emissive values.
    w.object("Material", "Gold").floats({1, 0.8, 0, 1, 20, 1, 1, 1, 0, 0, 0});
    w.object("TextureFilename").string("gold.png").close();
    w.close();

    w.object("Frame", "Root");
    w.object("FrameTransformMatrix")
        .floats({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 5, 1})
        .close();
    w.object("Mesh", "Body").ints({4}).floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    // One face of 4 corners, 0 to 3. The counts and the indices share a single integer list, so
    // the reader has to carry its place in a list from one member to the next.
    w.ints({1, 4, 0, 1, 2, 3});
    w.object("MeshNormals").ints({2}).floats({0, 0, -1, 0, 0, 1}).ints({1, 4, 0, 0, 1, 1}).close();
    w.object("MeshTextureCoords").ints({4}).floats({0, 0, 1, 0, 1, 1, 0, 1}).close();
    w.object("MeshVertexColors").ints({1, 3}).floats({0, 1, 0, 1}).close();
    // Two materials, one face index, and that index is 1. The reference to Gold fills slot 0 and
    // the inline material slot 1, so the only face uses the inline one and Gold's subset stays
    // empty.
    w.object("MeshMaterialList").ints({2, 1, 1}).reference("Gold");
    w.object("Material").floats({0.1, 0.2, 0.3, 0.4, 0, 0, 0, 0, 0, 0, 0}).close();
    w.close();  // material list
    w.close();  // mesh
    w.close();  // frame
    return w.bytes();
}

TEST(Encodings, FullTextFixtureReadsAsWritten) {
    const MeshReadResult r = xtest::readText(kFullText);
    ASSERT_TRUE(r.ok) << r.error;
    xtest::expectConsistent(r.mesh);
    ASSERT_EQ(r.mesh.vertices.size(), 4u);
    // Stored as (1, 1, 0): doubled by the frame's scale, then moved by 5 along z.
    EXPECT_EQ(r.mesh.vertices[2].position, Vector3(2, 2, 5));
    EXPECT_EQ(r.mesh.vertices[0].normal, Vector3(0, 0, -1));  // scaled by 2, then renormalised
    EXPECT_EQ(r.mesh.vertices[3].color, 0xFF00FF00u);
    EXPECT_EQ(r.mesh.vertices[3].v, 1.0f);
    ASSERT_EQ(r.mesh.materials.size(), 2u);
    EXPECT_EQ(r.mesh.materials[0].textureFilename, std::optional<std::string>("gold.png"));
    EXPECT_EQ(r.mesh.materials[0].material.power, 20.0f);
    EXPECT_EQ(r.mesh.materials[1].material.diffuse, (ColorValue{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(r.mesh.subsets[0].indexCount, 0u);
    EXPECT_EQ(r.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(Encodings, BinaryAndCompressedFilesGiveTheTextFilesMesh) {
    const MeshReadResult text = xtest::readText(kFullText);
    // The text mesh is the reference below, so nothing can be compared if it fails to load.
    ASSERT_TRUE(text.ok) << text.error;
    const auto textBytes = xtest::bytesOf(kFullText);

    struct Variant {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Variant> variants = {
        {"binary, 32-bit floats", fullBinary(false)},
        {"binary, 64-bit floats", fullBinary(true)},
        {"compressed text", xtest::compressMsZip(textBytes)},
        {"compressed binary", xtest::compressMsZip(fullBinary(false))},
        // Small blocks make later blocks refer back into earlier ones.
        {"compressed text in 64-byte blocks", xtest::compressMsZip(textBytes, 64)},
        {"compressed binary (64-bit) in 50-byte blocks",
         xtest::compressMsZip(fullBinary(true), 50)},
    };
    for (const Variant& v : variants) {
        const MeshReadResult r = readXFile(v.bytes);
        ASSERT_TRUE(r.ok) << v.what << ": " << r.error;
        EXPECT_TRUE(xtest::sameMesh(r.mesh, text.mesh)) << v.what;
    }
}

TEST(Encodings, BinaryStringsEndAtTheirFirstZeroByte) {
    // Some writers count the terminating zero of a C string.
    BinaryWriter w;
    w.object("Mesh").ints({3}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).ints({1, 3, 0, 1, 2});
    w.object("MeshMaterialList").ints({1, 1, 0});
    w.object("Material").floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
    // The explicit length 6 keeps the zero byte in the view; built from the literal alone, it
    // would stop after the five characters of a.png.
    w.object("TextureFilename").string(std::string_view("a.png\0", 6)).close();
    w.close().close().close();
    const MeshReadResult r = readXFile(w.bytes());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.mesh.materials[0].textureFilename, std::optional<std::string>("a.png"));
}

}  // namespace
