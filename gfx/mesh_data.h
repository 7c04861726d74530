#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/material.h"
#include "gfx/math/vector3.h"

// What a mesh reader (.x or glTF) makes of a file: one merged mesh in the
// game's left-handed coordinates, ready to upload. No OpenGL in here.
struct MeshVertex {
    Vector3 position;
    Vector3 normal;                    // (0,0,0) when the file has no normals
    float u = 0, v = 0;                // as stored; v = 0 is the top row of the image
    std::uint32_t color = 0xFFFFFFFF;  // ARGB, only meaningful when hasColors
};

// Triangles of one material: indices[firstIndex .. firstIndex + indexCount).
struct MeshSubset {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// One material record as the file stores it. The ambient colour is left at
// zero here; the scene object sets it from the diffuse colour when loading.
struct MeshMaterial {
    Material material;
    std::optional<std::string> textureFilename;  // exactly as stored, or none
    // A picture stored inside the model file itself (glTF), still encoded;
    // used when there is no file name.
    std::vector<std::uint8_t> embeddedTexture;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;   // three per triangle, grouped by subset
    std::vector<MeshSubset> subsets;      // one per material, in the file's order
    std::vector<MeshMaterial> materials;  // same length as subsets
    bool hasNormals = false;
    bool hasTexcoords = false;
    bool hasColors = false;
    Vector3 boundsMin;
    Vector3 boundsMax;
};

// The result of reading one mesh file: the merged mesh, or why it was refused.
struct MeshReadResult {
    bool ok = false;
    std::string
        error;  // where and what, e.g. "line 12: face 3: vertex index 9 out of range (8 vertices)"
    MeshData mesh;
};
