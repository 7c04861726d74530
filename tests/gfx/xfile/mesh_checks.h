#pragma once

#include <gtest/gtest.h>

#include "gfx/mesh_data.h"

namespace xtest {

// What every mesh the reader accepts must satisfy, whatever the file held:
// the game indexes vertices and subsets with these values unchecked.
inline void expectConsistent(const MeshData& mesh) {
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
    ASSERT_EQ(mesh.subsets.size(), mesh.materials.size());
    std::uint32_t next = 0;
    for (const MeshSubset& subset : mesh.subsets) {
        ASSERT_EQ(subset.firstIndex, next);
        ASSERT_EQ(subset.indexCount % 3, 0u);
        next += subset.indexCount;
    }
    if (!mesh.subsets.empty()) {
        ASSERT_EQ(next, mesh.indices.size());
    }
}

}  // namespace xtest
