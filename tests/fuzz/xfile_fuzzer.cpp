// libFuzzer harness for the .x reader: any bytes must be read or refused
// without a crash, an out-of-bounds access or a runaway allocation, and a
// mesh that is accepted must be safe to draw.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx/xfile/x_reader.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void checkDrawable(const MeshData& mesh) {
    require(mesh.indices.size() % 3 == 0);
    for (std::uint32_t index : mesh.indices) require(index < mesh.vertices.size());
    require(mesh.subsets.size() == mesh.materials.size());
    std::uint64_t next = 0;
    for (const MeshSubset& subset : mesh.subsets) {
        require(subset.firstIndex == next && subset.indexCount % 3 == 0);
        next += subset.indexCount;
    }
    require(mesh.subsets.empty() || next == mesh.indices.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MeshReadResult result = readXFile(std::span<const std::uint8_t>(data, size));
    if (result.ok) {
        checkDrawable(result.mesh);
    } else {
        require(!result.error.empty());
    }
    return 0;
}
