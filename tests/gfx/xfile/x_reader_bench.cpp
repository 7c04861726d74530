// Reading the larger public .x files: our reader against Assimp's importer,
// side by side in one run. Both parse from bytes already in memory, so only
// the parsing is timed. Assimp runs without post-processing steps.

#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/xfile/x_reader.h"

namespace {

// A file that can't be opened gives the stream nothing to read, so the result is an empty vector,
// not an exception. Both benchmarks take an empty vector as "absent" and skip.
std::vector<std::uint8_t> publicFile(const char* name) {
    const std::filesystem::path path = std::filesystem::path(VELBRISK_X_PUBLIC_DIR) / name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ourReader(benchmark::State& state, const char* name) {
    const std::vector<std::uint8_t> bytes = publicFile(name);
    if (bytes.empty()) {
        state.SkipWithError("public test files are absent");
        return;
    }
    std::size_t triangles = 0;
    // The result is built and destroyed inside the loop, so the time includes freeing the mesh as
    // well as parsing it.
    for (auto _ : state) {
        MeshReadResult result = readXFile(bytes);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        triangles = result.mesh.indices.size() / 3;
        benchmark::DoNotOptimize(result);
    }
    // Input bytes summed over the passes; the library divides them by the time to report
    // throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["triangles"] = static_cast<double>(triangles);
}

void assimpImporter(benchmark::State& state, const char* name) {
    const std::vector<std::uint8_t> bytes = publicFile(name);
    if (bytes.empty()) {
        state.SkipWithError("public test files are absent");
        return;
    }
    // The importer owns the scene it returns and frees it at the next read, so nothing is deleted
    // here and the pointer is good for one pass.
    Assimp::Importer importer;
    std::size_t faces = 0;
    for (auto _ : state) {
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "x");
        if (scene == nullptr) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        // Start again in each pass, or the sum would grow with the iterations. Without
        // triangulation a quad counts as one face, so this can be lower than our reader's triangle
        // count.
        faces = 0;
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) faces += scene->mMeshes[i]->mNumFaces;
        benchmark::DoNotOptimize(scene);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["faces"] = static_cast<double>(faces);
}

}  // namespace

// The last statement has no semicolon of its own; the one after each use closes it.
#define XFILE_BENCHMARKS(label, file)                                         \
    BENCHMARK_CAPTURE(ourReader, label, file)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(assimpImporter, label, file)->Unit(benchmark::kMillisecond)

XFILE_BENCHMARKS(fromtruespace_bin32, "fromtruespace_bin32.x");
XFILE_BENCHMARKS(Testwuson, "Testwuson.X");
XFILE_BENCHMARKS(anim_test, "anim_test.x");
XFILE_BENCHMARKS(BCN_Epileptic, "BCN_Epileptic.X");
