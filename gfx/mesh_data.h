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
// How a material's alpha is drawn. The game draws nothing see-through: a
// cut-out (Mask) keeps the pixels whose alpha reaches `alphaCutoff` and
// leaves out the rest; Blend, which the game does not draw, is drawn as a
// cut-out at one half.
enum class AlphaMode { Opaque, Mask, Blend };

struct MeshMaterial {
    Material material;

    std::optional<std::string> textureFilename;  // exactly as stored, or none
    // A picture stored inside the model file itself (glTF), still encoded;
    // used when there is no file name.
    std::vector<std::uint8_t> embeddedTexture;
    // Both faces drawn, each lit as its own side; else back faces are culled.
    bool doubleSided = false;
    AlphaMode alphaMode = AlphaMode::Opaque;  // as the file says
    float alphaCutoff = 0;                    // drawn: 0 for every pixel, else the cut-out's
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;   // three per triangle, grouped by subset
    std::vector<MeshSubset> subsets;      // one per material, in the file's order
    std::vector<MeshMaterial> materials;  // same length as subsets
    bool hasNormals = false;
    bool hasTexcoords = false;
    bool hasColors = false;
    // With hasColors: the colours multiply the material's (glTF's COLOR_0)
    // rather than stand in for its diffuse colour (the .x files' way).
    bool colorsTintMaterial = false;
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
