// libFuzzer harness for the glTF reader: any bytes, JSON or binary, must give
// a consistent mesh or a refusal with a reason, without a crash, an
// out-of-bounds access or a runaway allocation. External files are looked
// for in a folder that does not exist, so only the input itself is read.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx/gltf/gltf_reader.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MeshReadResult r =
        readGltf(std::span<const std::uint8_t>(data, size), "/nonexistent-velbrisk-fuzz");
    if (!r.ok) {
        require(!r.error.empty());
        return 0;
    }
    const MeshData& m = r.mesh;
    require(m.indices.size() % 3 == 0 && !m.indices.empty());
    require(m.subsets.size() == m.materials.size());
    for (std::uint32_t i : m.indices) require(i < m.vertices.size());
    std::size_t covered = 0;
    for (const MeshSubset& s : m.subsets) {
        require(s.firstIndex == covered);
        covered += s.indexCount;
    }
    require(covered == m.indices.size());
    return 0;
}
