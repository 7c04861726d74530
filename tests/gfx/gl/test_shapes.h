#pragma once

#include <cstdint>
#include <vector>

#include "gfx/material.h"
#include "gfx/mesh_data.h"

// A square in clip space (identity transforms) at depth z, wound clockwise on
// screen (drawn) or counter-clockwise (culled), with a chosen normal.
inline MeshData square(float z, Vector3 normal, bool clockwise = true, float half = 0.5f) {
    MeshData m;
    const Vector3 corners[4] = {
        {-half, -half, z}, {-half, half, z}, {half, half, z}, {half, -half, z}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        MeshVertex v;
        v.position = corners[i];
        v.normal = normal;
        v.u = uv[i][0];
        v.v = uv[i][1];
        m.vertices.push_back(v);
    }
    m.indices = clockwise ? std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}
                          : std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2};
    m.subsets.push_back({0, 6});
    m.materials.push_back({});
    m.hasNormals = true;
    return m;
}

inline Material flat(float r, float g, float b) {
    Material m;
    m.diffuse = {r, g, b, 1};
    m.ambient = m.diffuse;
    return m;
}
