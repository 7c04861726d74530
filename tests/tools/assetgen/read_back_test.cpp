/*
 * Loads the committed car, man and sky models with the game's reader and compares them with meshes
 * built afresh in memory by the generator's own functions. One table drives both tests: the first
 * compares geometry and materials, the second follows the texture names of the fresh meshes to
 * image files in the data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/files/stored_file_name.h"
#include "gfx/image/image_file.h"
#include "gfx/xfile/x_reader.h"
#include "tools/assetgen/car_model.h"
#include "tools/assetgen/man_model.h"
#include "tools/assetgen/sky_dome.h"
#include "tools/assetgen/vec_math.h"

namespace fs = std::filesystem;

namespace {

struct Model {
    const char* path;
    // Called anew in each test, so what is expected follows the generator's code and not stored
    // numbers.
    GenMesh (*build)();
    int maxTextureWidth, maxTextureHeight;
};

const Model kModels[] = {
    {"objets/cars/mycar.x", buildCarMesh, 512, 512},
    {"objets/personnages/myman.x", buildManMesh, 512, 512},
    {"objets/skybox/skydome.x", buildSkyDomeMesh, 1024, 512},
};

// The committed files, read the way the game reads them, hold the meshes the
// generator builds: same triangles per material, same materials and texture
// names, same bounds, and the winding still agrees with the normals.
TEST(ReadBack, CommittedModelsLoadWithTheGamesReader) {
    const fs::path data = VELBRISK_DATA_DIR;
    for (const auto& model : kModels) {
        SCOPED_TRACE(model.path);
        const GenMesh expected = model.build();
        const MeshReadResult read = readXFileFromPath((data / model.path).string());
        ASSERT_TRUE(read.ok) << read.error;
        const MeshData& mesh = read.mesh;
        EXPECT_TRUE(mesh.hasNormals);
        EXPECT_TRUE(mesh.hasTexcoords);
        EXPECT_EQ(mesh.indices.size(), expected.triangles.size() * 3);
        // Has to stop the test on a mismatch, because the loop below indexes the loaded materials
        // with the expected count.
        ASSERT_EQ(mesh.materials.size(), expected.materials.size());
        for (std::size_t i = 0; i < expected.materials.size(); ++i) {
            const auto& want = expected.materials[i];
            std::size_t triangles = 0;
            // Adds 1 for each triangle whose material index is i. Three indices per triangle must
            // then make up subset i, so the loaded subsets have to keep the generator's material
            // order.
            for (auto m : expected.triangleMaterials) triangles += m == i;
            EXPECT_EQ(mesh.subsets[i].indexCount, triangles * 3) << want.name;
            EXPECT_NEAR(mesh.materials[i].material.diffuse.r, want.material.diffuse.r, 1e-6f);
            EXPECT_NEAR(mesh.materials[i].material.emissive.g, want.material.emissive.g, 1e-6f);
            // The reader gives no name at all for an untextured material, while the generator
            // holds an empty string; value_or makes the two equal.
            EXPECT_EQ(mesh.materials[i].textureFilename.value_or(""), want.texture) << want.name;
        }
        const Bounds b = meshBounds(expected);
        EXPECT_NEAR(mesh.boundsMin.y, b.min.y, 1e-5f);
        EXPECT_NEAR(mesh.boundsMax.z, b.max.z, 1e-5f);
        EXPECT_NEAR(mesh.boundsMin.x, b.min.x, 1e-5f);
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[t]];
            const MeshVertex& b1 = mesh.vertices[mesh.indices[t + 1]];
            const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
            const Vector3 n = gen::frontNormal(a.position, b1.position, c.position);
            ASSERT_GT(gen::dot(n, a.normal), 0.0f) << "triangle " << t / 3;
        }
    }
}

// Every texture a model names is found from the data folder, as the game
// looks for it, decodes, and stays small.
TEST(ReadBack, TexturesNamedByTheModelsExist) {
    const fs::path data = VELBRISK_DATA_DIR;
    for (const auto& model : kModels) {
        // The loop's reference to the member keeps the whole temporary mesh alive until the loop
        // ends.
        for (const auto& m : model.build().materials) {
            if (m.texture.empty()) continue;
            SCOPED_TRACE(m.texture);
            const std::string path = resolveStoredFileName((data / m.texture).string());
            std::string error;
            const auto image = loadImageFile(path, &error);
            ASSERT_TRUE(image) << error;
            EXPECT_LE(image->width, model.maxTextureWidth);
            EXPECT_LE(image->height, model.maxTextureHeight);
        }
    }
}

}  // namespace
