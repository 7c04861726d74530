#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/material.h"
#include "gfx/math/matrix.h"
#include "gfx/math/vector3.h"

// What the parser keeps of a .x file before the meshes are merged: the frame
// tree, every mesh in file order with its own frame, and the materials.

struct XMaterial {
    Material material;
    std::optional<std::string> texture;
};

struct XFrame {
    int parent = -1;  // index into XScene::frames, -1 for a top-level frame
    Matrix local = matrixIdentity();
};

struct XTexcoord {
    float u = 0, v = 0;
};

struct XMesh {
    int frame = -1;  // the frame holding the mesh, -1 at top level
    std::vector<Vector3> positions;
    std::vector<std::uint32_t> faceSizes;  // corners of each polygon
    std::vector<std::uint32_t> corners;    // position index of each corner, face after face

    bool hasNormals = false;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> normalCorners;  // normal index of each corner, same layout

    bool hasTexcoords = false;
    std::vector<XTexcoord> texcoords;  // one per position

    bool hasColors = false;
    std::vector<std::uint32_t> colors;  // ARGB, one per position

    bool hasMaterialList = false;
    std::vector<XMaterial> materials;
    std::vector<std::uint32_t> faceMaterials;  // one per face
};

struct XScene {
    std::vector<XFrame> frames;
    std::vector<XMesh> meshes;
};
