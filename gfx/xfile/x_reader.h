#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gfx/mesh_data.h"

// Reads a DirectX .x file (text, binary with 32- or 64-bit floats, or either
// one MSZIP-compressed) into one mesh, the way the game's original loader
// did: every Mesh of the file merged, frame transforms applied, one subset
// per material in file order (see mesh_builder.h for meshes without a
// material list). Templates, animations and unknown objects are stepped over.
// Skin weights are not used, but one that names a missing vertex refuses the
// file: the mesh is broken. Malformed input is refused with a message; the
// reader never reads outside `bytes` and never reserves memory for counts the
// file is too short to hold.
MeshReadResult readXFile(std::span<const std::uint8_t> bytes);
MeshReadResult readXFileFromPath(const std::string& path);
