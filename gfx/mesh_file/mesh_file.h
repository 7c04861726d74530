#pragma once

#include <string>

#include "gfx/mesh_data.h"

// Reads a mesh file with the reader its name calls for: glTF for .gltf and
// .glb (any letter case), the .x reader for everything else, as always.
MeshReadResult readMeshFile(const std::string& path);
