#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/material.h"
#include "gfx/math/vector3.h"

// One corner of a generated mesh: position, unit normal, texture coordinates
// (v = 0 is the top row of the image).
struct GenVertex {
    Vector3 position;
    Vector3 normal;
    float u = 0, v = 0;
};

struct GenMaterial {
    std::string name;     // a .x identifier: letters, digits, underscores
    Material material;    // ambient unused: the game copies the diffuse colour
    std::string texture;  // relative to the game's data folder, empty for none
};

// A triangle mesh in the game's frame: left-handed, y up, clockwise front
// faces. `parts` lists, for each closed convex solid the model is made of,
// the range of triangles it produced (used to check the winding).
struct GenMesh {
    std::string name;
    std::vector<GenVertex> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::uint32_t> triangleMaterials;  // index into materials, one per triangle
    std::vector<GenMaterial> materials;
    struct Part {
        std::string name;
        std::uint32_t firstTriangle = 0, triangleCount = 0;
    };
    std::vector<Part> parts;
};

struct Bounds {
    Vector3 min, max;
};
Bounds meshBounds(const GenMesh& mesh);
// The bounds of one named part's triangles; the whole mesh's when no part has
// that name.
Bounds partBounds(const GenMesh& mesh, const std::string& part);
