#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/gfx/xfile/mesh_checks.h"
#include "tests/gfx/xfile/x_test_support.h"

// Real-world files from other tools, kept beside the checkout (never in it).
// VELBRISK_X_PUBLIC_DIR comes from CMake.

namespace {

const std::filesystem::path kPublic = VELBRISK_X_PUBLIC_DIR;

MeshReadResult readPublic(const char* name) {
    return readXFileFromPath((kPublic / name).string());
}

struct PublicFile {
    const char* name;
    std::size_t triangles;
    std::size_t subsets;
    const char* firstTexture;  // nullptr: none
};

class PublicFiles : public testing::TestWithParam<PublicFile> {
  protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(kPublic)) GTEST_SKIP() << kPublic << " is absent";
    }
};

TEST_P(PublicFiles, LoadWithTheExpectedShape) {
    const PublicFile& f = GetParam();
    const MeshReadResult r = readPublic(f.name);
    ASSERT_TRUE(r.ok) << f.name << ": " << r.error;
    xtest::expectConsistent(r.mesh);
    EXPECT_EQ(r.mesh.indices.size() / 3, f.triangles);
    EXPECT_EQ(r.mesh.subsets.size(), f.subsets);
    // Every file here has normals; splitting them never loses a vertex and
    // never more than triples one.
    EXPECT_TRUE(r.mesh.hasNormals);
    EXPECT_LE(r.mesh.vertices.size(), 3 * r.mesh.indices.size());
    if (f.subsets > 0) {
        const std::optional<std::string> expected =
            f.firstTexture ? std::optional<std::string>(f.firstTexture) : std::nullopt;
        EXPECT_EQ(r.mesh.materials[0].textureFilename, expected) << f.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PublicFiles,
    testing::Values(
        PublicFile{"fromtruespace_bin32.x", 6656, 1, nullptr},
        PublicFile{"kwxport_test_cubewithvcolors.x", 12, 3,
                   R"(C:\\code\\sourceforge\\kwxport\\trunkMerged\\test\\data\\bottom.tga)"},
        PublicFile{"test.x", 12, 1, R"(.\\test.png)"},
        PublicFile{"test_cube_text.x", 12, 1, nullptr},
        PublicFile{"test_cube_binary.x", 12, 1, nullptr},
        PublicFile{"test_cube_compressed.x", 12, 1, nullptr},
        PublicFile{"anim_test.x", 840, 1, ""},            // an empty texture name is still a name
        PublicFile{"BCN_Epileptic.X", 5126, 0, nullptr},  // three meshes, no material list
        PublicFile{"Testwuson.X", 3732, 0, nullptr}),
    [](const testing::TestParamInfo<PublicFile>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

class PublicFileChecks : public testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(kPublic)) GTEST_SKIP() << kPublic << " is absent";
    }
};

TEST_F(PublicFileChecks, TheThreeEncodingsOfTheTestCubeGiveOneMesh) {
    const MeshReadResult text = readPublic("test_cube_text.x");
    const MeshReadResult binary = readPublic("test_cube_binary.x");
    const MeshReadResult compressed = readPublic("test_cube_compressed.x");
    ASSERT_TRUE(text.ok && binary.ok && compressed.ok);
    // The text file rounds the material colours to six decimals; the binary
    // ones hold the exact floats. Geometry is identical to the bit.
    EXPECT_TRUE(xtest::sameMesh(text.mesh, binary.mesh, 1e-6f));
    EXPECT_TRUE(xtest::sameMesh(binary.mesh, compressed.mesh));
    EXPECT_EQ(text.mesh.vertices.size(), binary.mesh.vertices.size());
    for (std::size_t i = 0; i < text.mesh.vertices.size(); ++i) {
        EXPECT_EQ(text.mesh.vertices[i].position, binary.mesh.vertices[i].position);
    }
    // The global material is found by name and keeps its values.
    EXPECT_FLOAT_EQ(text.mesh.materials[0].material.power, 96.07843f);
    EXPECT_FLOAT_EQ(text.mesh.materials[0].material.diffuse.r, 0.639216f);
}

TEST_F(PublicFileChecks, TheMirroredRootFrameSwapsYAndZ) {
    // The cube's first vertex (-1, -1, 1) comes out with y and z exchanged.
    const MeshReadResult r = readPublic("test_cube_text.x");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mesh.vertices[0].position, Vector3(-1, 1, -1));
    EXPECT_EQ(r.mesh.vertices[0].normal, Vector3(0, 0, -1));
}

TEST_F(PublicFileChecks, VertexColoursOfTheKwxportCube) {
    const MeshReadResult r = readPublic("kwxport_test_cubewithvcolors.x");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.mesh.hasColors);
    EXPECT_EQ(r.mesh.vertices[0].color, 0xFFFF0000u);
    EXPECT_EQ(r.mesh.vertices[1].color, 0xFFFFFFFFu);
    EXPECT_EQ(r.mesh.subsets[2].indexCount, 24u);
}

TEST_F(PublicFileChecks, TheSkinWeightOutOfRangeIsRejectedByName) {
    const MeshReadResult r = readPublic("malformed_skinweights_oob.x");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error, "line 244: skin weight 23: vertex index 1000000 out of range (24 vertices)");
}

}  // namespace
