/*
 * Loads a mesh file into device objects and draws it one material subset at a time. Loading fills
 * two parallel arrays, materials and textures, whose index is also the subset number given to the
 * device. The world matrix is rebuilt at each draw, so a changed scale, rotation or position shows
 * at the next one. A file or mesh failure ends the load, while a texture failure is noted and
 * leaves that slot null.
 */
#include "render/scene_object.h"

#include <string>
#include <utility>

#include "gfx/device.h"
#include "gfx/files/stored_file_name.h"
#include "gfx/image/image_file.h"
#include "gfx/mesh_data.h"
#include "gfx/mesh_file/mesh_file.h"
#include "report/message_box.h"

std::int32_t SceneObject::load(Device* dev, const char* fileName) {
    device = dev;
    // Zeroed before the early returns: the draw loops stop at this count, so after a failed load
    // they draw no subset.
    materialCount = 0;
    loadErrors.clear();
    loadProblems.clear();
    sourceFiles.clear();
    if (!dev || !fileName) {
        noteLoadProblem({LoadProblem::Part::Mesh, fileName ? fileName : "", "",
                         !dev ? "no device to load on" : "no file name"});
        showMessageBox(false, "Impossible de trouver l'Objet", "Erreur");
        return kFail;
    }

    // Names are looked up the way the game's first platform did: backslashes
    // separate folders and letter case only matters when the exact name exists.
    const std::string path = resolveStoredFileName(fileName);
    const MeshReadResult read = readMeshFile(path);
    sourceFiles.push_back(path);
    Mesh* loaded = read.ok ? dev->createMesh(read.mesh) : nullptr;
    if (!loaded) {
        noteLoadProblem({LoadProblem::Part::Mesh, fileName, path,
                         read.ok ? "the device could not make the mesh" : read.error});
        showMessageBox(false, "Impossible de trouver l'Objet", "Erreur");
        return kFail;
    }
    mesh = loaded;
    // An empty mesh has no first vertex to take the address of, hence null with a count of 0. The
    // stride steps over whole vertices to reach each position.
    meshBounds = sphereAround(read.mesh.vertices.empty() ? nullptr : &read.mesh.vertices[0].position,
                              read.mesh.vertices.size(), sizeof(MeshVertex));

    const auto count = static_cast<std::uint32_t>(read.mesh.materials.size());
    materials = std::shared_ptr<Material[]>(new Material[count]);
    textures = std::shared_ptr<Texture*[]>(new Texture*[count]);
    materialCount = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const MeshMaterial& record = read.mesh.materials[i];
        materials[i] = record.material;
        // Under the white global ambient light, a material's ambient colour
        // is its diffuse colour: surfaces never fall to black in the shade.
        materials[i].ambient = materials[i].diffuse;
        // The new array starts uninitialised, so the slot is nulled before the paths that leave it
        // without a texture.
        textures[i] = nullptr;
        // A file name wins over an embedded picture; with neither, the slot stays null and nothing
        // is reported.
        const bool named = record.textureFilename && !record.textureFilename->empty();
        if (named || !record.embeddedTexture.empty()) {
            std::string error;
            // A picture inside the model file is named after the model.
            const std::string texturePath =
                named ? resolveStoredFileName(*record.textureFilename) : path + " (embedded image)";
            if (named) sourceFiles.push_back(texturePath);
            auto image = named ? loadImageFile(texturePath, &error)
                               : decodeImage(record.embeddedTexture, &error);
            Texture* texture = image ? dev->createTexture(*image) : nullptr;
            if (!texture) {
                noteLoadProblem({named ? LoadProblem::Part::Texture
                                       : LoadProblem::Part::EmbeddedTexture,
                                 named ? *record.textureFilename : path, texturePath,
                                 image ? "the device could not make the texture" : error});
                showMessageBox(false, "Impossible de trouver le fichier de texture.", "Erreur");
                continue;
            }
            textures[i] = texture;
        }
    }
    return kOk;
}

void SceneObject::noteLoadProblem(LoadProblem problem) {
    // The game's own short line; the parts are kept for the tools.
    if (problem.path.empty()) {
        loadErrors.push_back(problem.reason);
    } else {
        loadErrors.push_back(problem.path + ": " + problem.reason);
    }
    // Moved last, since the lines above still read its path and reason.
    loadProblems.push_back(std::move(problem));
}

// The left factor applies first. With scale 2, no rotation and position x = 5, a point at x = 1
// goes to 2, then 7; moving before scaling would give 12.
Matrix SceneObject::worldMatrix() const {
    const Matrix s = matrixScaling(scale.x, scale.y, scale.z);
    const Matrix ry = matrixRotationY(rotation.y);
    const Matrix rx = matrixRotationX(rotation.x);
    const Matrix t = matrixTranslation(position.x, position.y, position.z);
    // Scaled, turned by the yaw, pitched about the world X axis, then moved.
    Matrix world = matrixMultiply(rx, t);
    world = matrixMultiply(ry, world);
    return matrixMultiply(s, world);
}

// Builds a new array instead of writing into the shared one, so another holder of the old array
// keeps its colours. Alpha is untouched, and tints compound: 0.5 twice leaves a quarter.
void SceneObject::tintMaterials(const ColorValue& tint) {
    std::shared_ptr<Material[]> tinted(new Material[materialCount]);
    for (std::uint32_t i = 0; i < materialCount; ++i) {
        Material m = materials[i];
        for (ColorValue* c : {&m.diffuse, &m.ambient}) {
            c->r *= tint.r;
            c->g *= tint.g;
            c->b *= tint.b;
        }
        tinted[i] = m;
    }
    materials = std::move(tinted);
}

void SceneObject::draw() {
    if (!device) return;
    device->setTransform(Transform::World, worldMatrix());
    for (std::uint32_t i = 0; i < materialCount; ++i) {
        device->setMaterial(materials[i]);
        device->setTexture(0, textures[i]);
        device->drawSubset(mesh, i);
    }
}

void SceneObject::drawUnder() {
    if (!device) return;
    device->setTransform(Transform::World, worldMatrix());
    // Same subsets as draw, last first: a count of 3 gives 2, 1, 0. The test comes before the
    // decrement takes effect, so the unsigned index ends cleanly at 0.
    for (std::uint32_t i = materialCount; i-- > 0;) {
        device->setMaterial(materials[i]);
        device->setTexture(0, textures[i]);
        device->drawSubset(mesh, i);
    }
}
