/*
 * Runs the glTF reader over sample files on disk. Each file that should load is a test of its own,
 * and where Assimp is built in, its vertex and triangle counts are the yardstick; without it the
 * test checks only that the file loads with triangles and matching subsets and materials. Files
 * that should be refused share one test, which looks for a telling phrase in the error. Both kinds
 * skip when the sample directory is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/gltf/gltf_reader.h"

#ifdef VELBRISK_HAVE_ASSIMP
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

// The glTF 2.0 samples of Debian's assimp-testmodels: the static ones load,
// with as many vertices and triangles as Assimp finds in them, and the others
// are refused for what they use.

namespace {

namespace fs = std::filesystem;
const fs::path kSamples = VELBRISK_GLTF_SAMPLES_DIR;

struct Sample {
    // Not explicit, so that a bare file name in the list below converts to a Sample that Assimp
    // reads too.
    Sample(const char* f, bool assimp = true) : file(f), assimpReadsIt(assimp) {}
    const char* file;
    bool assimpReadsIt;  // one sample is kept for a file that crashed Assimp
};

class GltfSamples : public testing::TestWithParam<Sample> {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running.
        if (!fs::is_directory(kSamples)) GTEST_SKIP() << kSamples << " is absent";
    }
};

#ifdef VELBRISK_HAVE_ASSIMP
// Assimp's count with every node's meshes placed, triangles only.
void assimpCounts(const fs::path& file, std::size_t& vertices, std::size_t& triangles) {
    // The importer owns the scene, which goes away with it, so only the counts leave this
    // function. A failed assertion returns from here alone and leaves the caller's counts as they
    // were.
    Assimp::Importer importer;
    // This step bakes the node transforms into the vertices, so a mesh placed by two nodes counts
    // twice.
    const aiScene* scene = importer.ReadFile(file.string(), aiProcess_PreTransformVertices);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    vertices = triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        // The types are a bit mask: a mesh of lines or points alone is passed over, vertices
        // included, while in a mixed mesh only the faces with three indices count as triangles.
        if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
        vertices += mesh->mNumVertices;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) triangles += mesh->mFaces[f].mNumIndices == 3;
    }
}
#endif

TEST_P(GltfSamples, StaticSampleLoadsWithAssimpsCounts) {
    const fs::path file = kSamples / GetParam().file;
    const MeshReadResult r = readGltfFromPath(file.string());
    ASSERT_TRUE(r.ok) << file << ": " << r.error;
    EXPECT_FALSE(r.mesh.indices.empty());
    EXPECT_EQ(r.mesh.subsets.size(), r.mesh.materials.size());
#ifdef VELBRISK_HAVE_ASSIMP
    // The reader's own checks above have run by now; returning here keeps Assimp from opening the
    // file.
    if (!GetParam().assimpReadsIt) return;
    std::size_t vertices = 0, triangles = 0;
    assimpCounts(file, vertices, triangles);
    EXPECT_EQ(r.mesh.vertices.size(), vertices) << file;
    EXPECT_EQ(r.mesh.indices.size() / 3, triangles) << file;
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Files, GltfSamples,
    testing::Values<Sample>("2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
                    "BoxBadNormals-glTF-Binary/BoxBadNormals.glb",
                    "BoxTexcoords-glTF/boxTexcoords.gltf", "BoxTextured-glTF/BoxTextured.gltf",
                    "BoxTextured-glTF-Binary/BoxTextured.glb",
                    "BoxTextured-glTF-Embedded/BoxTextured.gltf",
                    "BoxTextured-glTF-pbrSpecularGlossiness/BoxTextured.gltf",
                    "ClearCoat-glTF/ClearCoatTest.gltf", "cameras/Cameras.gltf",
                    "glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_04.gltf",
                    "glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_05.gltf",
                    "glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_06.gltf",
                    "glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_11.gltf",
                    Sample{"issue_3269/texcoord_crash.gltf", false},
                    "textureTransform/TextureTransformTest.gltf"),
    [](const testing::TestParamInfo<Sample>& info) {
        // Test names may hold only letters, digits and underscores and must be unique. Several
        // files share the stem BoxTextured, so the index is added: the first of them, fourth in
        // the list, becomes BoxTextured_3.
        std::string name = fs::path(info.param.file).stem().string();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name + "_" + std::to_string(info.index);
    });

TEST(GltfSampleRefusals, EachSaysWhy) {
    // This test does not use the fixture, so it needs its own check for the directory.
    if (!fs::is_directory(kSamples)) GTEST_SKIP() << kSamples << " is absent";
    const struct {
        const char* file;
        const char* mentions;
    } cases[] = {
        {"simple_skin/simple_skin.gltf", "skins"},
        {"glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", "animations"},
        {"draco/2CylinderEngine.gltf", "Draco"},
        {"BoxTextured-glTF-techniqueWebGL/BoxTextured.gltf", "KHR_technique_webgl"},
        {"IndexOutOfRange/IndexOutOfRange.gltf", "out of range"},
        {"RecursiveNodes/RecursiveNodes.gltf", "reached twice"},
        {"MissingBin/BoxTextured.gltf", "BoxTextured0.bin"},
        {"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_00.gltf", "no triangles"},
    };
    for (const auto& c : cases) {
        const MeshReadResult r = readGltfFromPath((kSamples / c.file).string());
        // Expectations let the remaining files run after one fails, and the file name in the
        // message tells which it was.
        EXPECT_FALSE(r.ok) << c.file;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.file << ": " << r.error;
    }
}

}  // namespace
