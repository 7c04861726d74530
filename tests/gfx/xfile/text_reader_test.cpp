/*
 * Checks what the reader makes of text files, using small meshes whose results can be worked out
 * by hand. Between them the tests follow a mesh through reading, fan splitting, vertex splitting
 * by normal, frame transforms, and merging into one vertex list with triangles grouped by
 * material. Many expectations give exact index sequences, so they fix the order in which vertices
 * and triangles are emitted as well as the shape. Meshes are checked for consistency first where
 * later lines depend on valid subset ranges.
 */
#include <gtest/gtest.h>

#include "tests/gfx/xfile/mesh_checks.h"
#include "tests/gfx/xfile/x_test_support.h"

namespace {

using xtest::readText;

// Copies out the triangles of one subset; an empty subset gives an empty vector. A subset number
// that is too large throws, but the range itself is not checked against the index list, so it has
// to be valid already.
std::vector<std::uint32_t> subsetIndices(const MeshData& mesh, std::size_t subset) {
    const MeshSubset& s = mesh.subsets.at(subset);
    return {mesh.indices.begin() + s.firstIndex,
            mesh.indices.begin() + s.firstIndex + s.indexCount};
}

// Three inline materials, the middle one unused; a pentagon and two triangles.
constexpr const char* kMaterialsAndFan = R"(xof 0303txt 0032
template Ignored {
 <00000000-0000-0000-0000-000000000001>
 DWORD n;
 array FLOAT values[n];
 [...]
}
Header { 1; 0; 1; }
Mesh Shapes {
 6;
 0.0; 0.0; 0.0;,
 1.0; 0.0; 0.0;,
 1.0; 1.0; 0.0;,
 0.0; 1.0; 0.0;,
 2.0; 0.0; 0.0;,
 2.0; 1.0; 0.0;;
 3;
 5; 0, 1, 4, 5, 2;,
 3; 0, 2, 3;,
 3; 1, 4, 5;;
 MeshMaterialList {
  3;
  3;
  2, 0, 2;;
  Material Shiny {
   0.5; 0.25; 0.125; 1.0;;
   12.5;
   0.1; 0.2; 0.3;;
   0.0; 0.0; 0.05;;
   TextureFilename { "textures\\paint.png" ; }
  }
  Material Unused { 1.0;1.0;1.0;0.5;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
  Material Blank { 0.2;0.2;0.2;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { ""; } }
 }
}
)";

TEST(TextReader, SplitsPolygonsIntoFansAndGroupsTrianglesByMaterialInFileOrder) {
    const MeshReadResult r = readText(kMaterialsAndFan);
    ASSERT_TRUE(r.ok) << r.error;
    xtest::expectConsistent(r.mesh);
    EXPECT_EQ(r.mesh.vertices.size(), 6u);
    ASSERT_EQ(r.mesh.subsets.size(), 3u);
    // The second face in the file comes first in the index list, because it is the only one with
    // material 0.
    EXPECT_EQ(subsetIndices(r.mesh, 0), (std::vector<std::uint32_t>{0, 2, 3}));
    EXPECT_EQ(r.mesh.subsets[1].indexCount, 0u);  // the unused material keeps its subset
    // An empty subset starts where the next one does: subset 0 took indices 0 to 2, so both begin
    // at 3.
    EXPECT_EQ(r.mesh.subsets[1].firstIndex, 3u);
    // The pentagon 0, 1, 4, 5, 2 fans out from its first corner into (0,1,4), (0,4,5) and (0,5,2).
    // The third face has the same material and follows it, keeping file order within the subset.
    EXPECT_EQ(subsetIndices(r.mesh, 2),
              (std::vector<std::uint32_t>{0, 1, 4, 0, 4, 5, 0, 5, 2, 1, 4, 5}));
    EXPECT_EQ(r.mesh.boundsMin, Vector3(0, 0, 0));
    EXPECT_EQ(r.mesh.boundsMax, Vector3(2, 1, 0));
    EXPECT_FALSE(r.mesh.hasNormals);
    EXPECT_FALSE(r.mesh.hasTexcoords);
    EXPECT_FALSE(r.mesh.hasColors);
}

TEST(TextReader, KeepsMaterialValuesAndTextureNamesAsStored) {
    const MeshReadResult r = readText(kMaterialsAndFan);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.mesh.materials.size(), 3u);
    const Material& shiny = r.mesh.materials[0].material;
    EXPECT_EQ(shiny.diffuse, (ColorValue{0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_EQ(shiny.power, 12.5f);
    // Compared exactly: the parsed decimal must give the same float as the literal.
    EXPECT_EQ(shiny.specular.r, 0.1f);
    EXPECT_EQ(shiny.specular.g, 0.2f);
    EXPECT_EQ(shiny.specular.b, 0.3f);
    EXPECT_EQ(shiny.emissive.b, 0.05f);
    EXPECT_EQ(shiny.ambient, ColorValue{});  // the game sets it, not the reader
    // Backslashes and all, exactly the bytes between the quotes.
    EXPECT_EQ(r.mesh.materials[0].textureFilename,
              std::optional<std::string>("textures\\\\paint.png"));
    // No TextureFilename object gives no name, while one holding an empty string, as in the next
    // material, gives an empty name. The two must stay distinct.
    EXPECT_EQ(r.mesh.materials[1].textureFilename, std::nullopt);
    EXPECT_EQ(r.mesh.materials[2].textureFilename, std::optional<std::string>(""));
    EXPECT_EQ(r.mesh.materials[1].material.diffuse.a, 0.5f);
}

TEST(TextReader, ResolvesMaterialReferencesByNameNotByPosition) {
    // Red is referenced first but defined second, and after the mesh.
    const MeshReadResult r = readText(R"(xof 0303txt 0032
Material Blue { 0;0;1;1;; 5; 0;0;0;; 0;0;0;; }
Mesh Pair {
 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
 2; 3;0,1,2;, 3;0,2,3;;
 MeshMaterialList { 2; 2; 1, 0;; {Red} { Blue } }
}
Material Red { 1;0;0;1;; 5; 0;0;0;; 0;0;0;; }
)");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.mesh.materials.size(), 2u);
    EXPECT_EQ(r.mesh.materials[0].material.diffuse, (ColorValue{1, 0, 0, 1}));
    EXPECT_EQ(r.mesh.materials[1].material.diffuse, (ColorValue{0, 0, 1, 1}));
    // The face indices 1, 0 count along the mesh's own list, where Red is slot 0 and Blue slot 1.
    // The second face is therefore red, although Blue is defined first in the file.
    EXPECT_EQ(subsetIndices(r.mesh, 0), (std::vector<std::uint32_t>{0, 2, 3}));
    EXPECT_EQ(subsetIndices(r.mesh, 1), (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(TextReader, SplitsVerticesWhereAPositionMeetsDifferentNormals) {
    // Vertices 0 and 2 are shared by two faces with different normals; the
    // third normal repeats the first one's value, which needs no new vertex.
    const MeshReadResult r = readText(R"(xof 0303txt 0032
Mesh Hinge {
 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
 3; 3;0,1,2;, 3;0,2,3;, 3;0,1,2;;
 MeshNormals { 3; 0;0;-1;, 0;1;0;, 0;0;-1;; 3; 3;0,0,0;, 3;1,1,1;, 3;2,2,2;; }
 MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;0.5;; }
}
)");
    ASSERT_TRUE(r.ok) << r.error;
    xtest::expectConsistent(r.mesh);
    // Four stored positions plus one copy each of vertices 0 and 2.
    ASSERT_EQ(r.mesh.vertices.size(), 6u);
    EXPECT_TRUE(r.mesh.subsets.empty());  // no material list at all: no materials
    // The first face gives its normal to vertices 0, 1 and 2. The second needs another normal at 0
    // and 2, which become copies 4 and 5, while vertex 3 has none yet and takes it without a copy.
    // The third face uses a different normal index with an equal value, so it finds 0, 1 and 2
    // again; matching by index would have added three more vertices.
    EXPECT_EQ(r.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 3, 0, 1, 2}));
    const MeshVertex& copyOf0 = r.mesh.vertices[4];
    const MeshVertex& copyOf2 = r.mesh.vertices[5];
    EXPECT_EQ(copyOf0.position, Vector3(0, 0, 0));
    EXPECT_EQ(copyOf0.normal, Vector3(0, 1, 0));
    EXPECT_EQ(copyOf2.position, Vector3(1, 1, 0));
    // A copy keeps the texture coordinates of the vertex it was made from.
    EXPECT_EQ(copyOf2.u, 1.0f);
    EXPECT_EQ(copyOf2.v, 1.0f);
    EXPECT_EQ(r.mesh.vertices[0].normal, Vector3(0, 0, -1));
    EXPECT_EQ(r.mesh.vertices[3].normal, Vector3(0, 1, 0));
    EXPECT_EQ(r.mesh.vertices[3].v, 0.5f);
    EXPECT_TRUE(r.mesh.hasNormals);
    EXPECT_TRUE(r.mesh.hasTexcoords);
}

TEST(TextReader, AppliesNestedFrameTransformsChildFirstAndMergesMeshes) {
    // Inner turns x into y (90 degrees about z), Outer then moves by +10 in x.
    const MeshReadResult r = readText(R"(xof 0303txt 0032
Frame Outer {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
 Frame Inner {
  FrameTransformMatrix { 0,1,0,0, -1,0,0,0, 0,0,1,0, 0,0,0,1;; }
  Mesh Arrow {
   3; 1;0;0;, 0;2;0;, 0;0;3;;
   1; 3;0,1,2;;
   MeshNormals { 1; 2;0;0;; 1; 3;0,0,0;; }
  }
 }
}
Mesh Loose { 3; 5;5;5;, 6;5;5;, 5;6;5;; 1; 3;0,1,2;; }
)");
    ASSERT_TRUE(r.ok) << r.error;
    xtest::expectConsistent(r.mesh);
    ASSERT_EQ(r.mesh.vertices.size(), 6u);
    // (1, 0, 0) turns into (0, 1, 0) and then moves to (10, 1, 0). Applying Outer first would give
    // (11, 0, 0) and then (0, 11, 0).
    EXPECT_EQ(r.mesh.vertices[0].position, Vector3(10, 1, 0));
    EXPECT_EQ(r.mesh.vertices[1].position, Vector3(8, 0, 0));
    EXPECT_EQ(r.mesh.vertices[2].position, Vector3(10, 0, 3));
    EXPECT_EQ(r.mesh.vertices[0].normal, Vector3(0, 1, 0));  // turned, no translation, unit length
    EXPECT_EQ(r.mesh.vertices[3].position, Vector3(5, 5, 5));  // top-level mesh: as stored
    // The loose mesh has no normals, so after merging with one that does its vertices hold zero
    // vectors.
    EXPECT_EQ(r.mesh.vertices[3].normal, Vector3(0, 0, 0));
    // The second mesh's indices are raised by 3, the number of vertices already present.
    EXPECT_EQ(r.mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // The bounds cover both meshes after their transforms: the smallest x is from Loose, the
    // smallest y and z from Arrow.
    EXPECT_EQ(r.mesh.boundsMin, Vector3(5, 0, 0));
    EXPECT_EQ(r.mesh.boundsMax, Vector3(10, 6, 5));
}

TEST(TextReader, ConcatenatesMaterialListsAndGivesListlessMeshesAnAppendedWhiteMaterial) {
    // A lists one material for its two faces with a single index; B has no
    // list; C lists two.
    const MeshReadResult r = readText(R"(xof 0303txt 0032
Mesh A {
 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
 2; 3;0,1,2;, 3;0,2,3;;
 MeshMaterialList { 1; 1; 0;; Material { 0.5;0;0;1;; 0; 0;0;0;; 0;0;0;; } }
}
Mesh B { 3; 0;0;1;, 1;0;1;, 0;1;1;; 1; 3;0,1,2;; }
Mesh C {
 3; 0;0;2;, 1;0;2;, 0;1;2;;
 1; 3;2,1,0;;
 MeshMaterialList { 2; 1; 1;;
  Material { 0;0.5;0;1;; 0; 0;0;0;; 0;0;0;; }
  Material { 0;0;0.5;1;; 0; 0;0;0;; 0;0;0;; } }
}
)");
    ASSERT_TRUE(r.ok) << r.error;
    xtest::expectConsistent(r.mesh);
    // One from A, two from C, and a single default one for B, placed after all the listed ones
    // although B comes second in the file.
    ASSERT_EQ(r.mesh.materials.size(), 4u);
    EXPECT_EQ(r.mesh.materials[0].material.diffuse.r, 0.5f);
    EXPECT_EQ(r.mesh.materials[2].material.diffuse.b, 0.5f);
    EXPECT_EQ(r.mesh.materials[3].material.diffuse, (ColorValue{1, 1, 1, 1}));
    // A's list holds one index for two faces, and that index serves both.
    EXPECT_EQ(subsetIndices(r.mesh, 0), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(r.mesh.subsets[1].indexCount, 0u);
    // C's vertices start at 7, after four from A and three from B, so its face 2, 1, 0 becomes 9,
    // 8, 7. Its material index 1 likewise moves up by A's one material to 2.
    EXPECT_EQ(subsetIndices(r.mesh, 2), (std::vector<std::uint32_t>{9, 8, 7}));
    EXPECT_EQ(subsetIndices(r.mesh, 3), (std::vector<std::uint32_t>{4, 5, 6}));
}

TEST(TextReader, PacksVertexColoursAsArgbAndLeavesUnlistedVerticesWhite) {
    const MeshReadResult r = readText(R"(xof 0303txt 0032
Mesh Tinted {
 3; 0;0;0;, 1;0;0;, 0;1;0;;
 1; 3;0,1,2;;
 MeshVertexColors { 2; 0;1;0;0;1;;, 2;0.5;0.25;2.0;0;;; }
}
)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.mesh.hasColors);
    // The file stores red, green, blue, alpha; the packed value has alpha in the top byte.
    EXPECT_EQ(r.mesh.vertices[0].color, 0xFFFF0000u);
    EXPECT_EQ(r.mesh.vertices[1].color, 0xFFFFFFFFu);
    // 0.5 * 255 = 127.5 rounds to 0x80, 0.25 * 255 = 63.75 to 0x40, 2.0 is clamped to 0xFF, and
    // alpha 0 gives the leading 00.
    EXPECT_EQ(r.mesh.vertices[2].color, 0x008040FFu);  // rounded, clamped to 0..1
}

TEST(TextReader, ReadsNumbersInEveryFormTheFormatAllows) {
    // Comments, exponents, signs, bare dots, and commas that separate rather
    // than mark decimals ("1,0" is two numbers).
    const MeshReadResult r = readText(R"(xof 0303txt 0032
# comment
// another comment
Mesh Numbers {   // trailing comment
 3;
 1e1;+2;-.5;,
 1.5E-1,0 , 3.;,
 1,0,0;;
 1;
 3;0,1,2;;
}
)");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.mesh.vertices.size(), 3u);
    EXPECT_EQ(r.mesh.vertices[0].position, Vector3(10, 2, -0.5f));
    // The exponent form, a zero with a space before its comma, and a number ending in its dot.
    EXPECT_EQ(r.mesh.vertices[1].position, Vector3(0.15f, 0, 3));
    EXPECT_EQ(r.mesh.vertices[2].position, Vector3(1, 0, 0));
}

// The objects to skip stand before, inside and after the mesh, some with nested braces, so losing
// track of one closing brace would upset what follows. A reference to an undefined name is
// harmless directly in a frame, unlike in a material list. The skin weights name vertices 0 and 2,
// which exist, because their range is checked even though the mesh is read without animation.
TEST(TextReader, StepsOverSkinAnimationAndUnknownObjects) {
    const MeshReadResult r = readText(R"(xof 0303txt 0032
AnimTicksPerSecond { 24; }
KeyValuePair { "Date"; "2008-05-15"; }
Frame Root {
 FrameTransformMatrix relative { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
 ObjectMatrixComment object { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
 { SomeReference }
 Mesh M {
  3; 0;0;0;, 1;0;0;, 0;1;0;;
  1; 3;0,1,2;;
  XSkinMeshHeader { 1; 1; 1; }
  SkinWeights { "Root"; 2; 0, 2; 0.5, 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  VertexDuplicationIndices { 3; 2; 0, 1; }
  DeclData { 1; 2;0;3;0;; 3; 1, 2, 3; }
  FVFData { 258; 1; 0; }
  Custom { { Nested { 1; "x"; } } }
 }
}
AnimationSet Walk {
 Animation { { Root } AnimationKey { 0; 1; 0; 4; 1.0, 0.0, 0.0, 0.0;;; } }
}
)");
    ASSERT_TRUE(r.ok) << r.error;
    // Just the three vertices and one triangle of M: none of the numbers in the skipped objects
    // may end up as geometry.
    EXPECT_EQ(r.mesh.vertices.size(), 3u);
    EXPECT_EQ(r.mesh.indices.size(), 3u);
}

}  // namespace
