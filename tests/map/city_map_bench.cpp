// Reading the default city: its two map files alone (meshes stubbed), and the
// library with every mesh and texture loaded onto a device that draws nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/data_folder.h"
#include "gfx/headless/null_device.h"
#include "map/city_map.h"

namespace {

// The map files name their meshes relative to the data folder.
struct InDataFolder : WorkingFolderScope {
    InDataFolder() : WorkingFolderScope(VELBRISK_DATA_DIR) {}
};

void BM_ReadMapFiles(benchmark::State& state) {
    InDataFolder cwd;
    auto city = std::make_unique<CityMap>();
    const CityMap::MeshLoader noMesh = [](SceneObject&, Device*, const char*) {
        return std::int32_t{0};
    };
    for (auto _ : state) {
        if (city->readLibraryFile("maps/city.ldo", nullptr, nullptr, noMesh) != 0 ||
            city->readPlacementFile("maps/city.map") != 0) {
            state.SkipWithError("the default city's map files could not be read");
            break;
        }
        benchmark::DoNotOptimize(city->getPlacedCount());
    }
    state.counters["placed"] = city->getPlacedCount();
}
BENCHMARK(BM_ReadMapFiles)->Unit(benchmark::kMicrosecond);

void BM_LoadCityMeshes(benchmark::State& state) {
    InDataFolder cwd;
    auto city = std::make_unique<CityMap>();
    for (auto _ : state) {
        NullDevice device;  // a fresh one, so loaded meshes do not pile up
        if (city->readLibraryFile("maps/city.ldo", &device) != 0) {
            state.SkipWithError("the default city's library could not be read");
            break;
        }
        benchmark::DoNotOptimize(city->getLibraryCount());
    }
    state.counters["library"] = city->getLibraryCount();
}
BENCHMARK(BM_LoadCityMeshes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
