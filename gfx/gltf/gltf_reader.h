#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gfx/mesh_data.h"

// Reads a glTF 2.0 model (.gltf JSON, with its buffers and images beside it or
// embedded, or a binary .glb) into one mesh, as the .x reader does: the
// meshes of every node of the scene, node transforms applied, triangles only
// (strips and fans are unrolled), one subset per primitive with its material's
// base colour factor, base colour texture and emissive factor. Positions come
// from glTF's right-handed y-up metres into the game's left-handed y-up world
// by mirroring z, with the winding turned so front faces stay front faces.
// Missing normals are computed. Skins, morph targets, animations, Draco or
// meshopt compression, KTX2 images and any other required extension are
// refused by name; every accessor, buffer view and index is checked against
// its buffer before use. `baseDir` is where external buffers and images are
// looked for.
MeshReadResult readGltf(std::span<const std::uint8_t> bytes, const std::string& baseDir);
MeshReadResult readGltfFromPath(const std::string& path);

// True for a name ending in .gltf or .glb, in any letter case.
bool isGltfFileName(const std::string& path);
