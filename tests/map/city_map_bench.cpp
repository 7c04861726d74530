// Reading the default city: its two map files alone (meshes stubbed), the
// library with every mesh and texture loaded onto a device that draws nothing,
// and the reload F9 asks for (models unchanged, and every model read again).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/data_folder.h"
#include "gfx/headless/null_device.h"
#include "map/city_map.h"
#include "map/city_reloader.h"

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

// F9 in the running game: both map files and their checks, the new city
// built aside and put in place. `range(0)` 1 reads every model again, as
// when every file has changed; 0 keeps them, as when none has.
void BM_ReloadDefaultTown(benchmark::State& state) {
    InDataFolder cwd;
    NullDevice device;
    auto city = std::make_unique<CityMap>();
    city->loadMap(&device);
    CityReloader reloader;
    std::FILE* report = std::fopen("/dev/null", "w");
    const bool everyModel = state.range(0) != 0;
    reloader.noteLoaded(*city);
    for (auto _ : state) {
        if (everyModel) {
            state.PauseTiming();
            reloader = CityReloader();  // nothing noted: nothing kept
            state.ResumeTiming();
        }
        if (!reloader.reload(*city, &device, report).replaced) {
            state.SkipWithError("the default town could not be reloaded");
            break;
        }
    }
    std::fclose(report);
    state.counters["modelsRead"] = reloader.lastResult().modelsRead;
    state.counters["liveResources"] = static_cast<double>(device.liveResources());
}
BENCHMARK(BM_ReloadDefaultTown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
