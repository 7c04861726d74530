// Cost of one frame's collision pass (the car, then the walker, each against
// five city bodies, and then against the default town's solid entries), and
// proof that it allocates nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iterator>
#include <memory>

#include "collision/collision_response.h"
#include "map/city_map.h"
#include "tests/collision/bodies.h"
#include "tests/support/counting_allocator.h"

namespace {

CollisionBody block(Vector3 position, float yaw, float length, float width, float radius) {
    return makeBody(position, yaw, length, width, radius);
}

// Two blocks the car drives into (one head-on on the wall face, one whose
// corner catches it from beside), one block the walker stands against, and
// two far away that the circle test rejects.
void BM_CollisionPass(benchmark::State& state) {
    CollisionBody city[5] = {
        block({0, 0, 0}, 1.5707964f, 20, 10, 12), block({2, 0, 1}, 1.5707964f, 17, 10, 12),
        block({-40, 0, 30}, 0.3f, 16, 12, 11),    block({300, 0, -120}, 0.0f, 30, 30, 22),
        block({-250, 0, 400}, 2.0f, 12, 40, 21),
    };
    CollisionBody* list[5] = {&city[0], &city[1], &city[2], &city[3], &city[4]};

    CollisionBody carStart = block({15.5f, 1, 0}, 1.5707964f, 11.4f, 4.8f, 6.5f);
    carStart.velocity = {-20, 0, 0};
    carStart.speed = 20;
    CollisionBody walkerStart = block({-33, 1, 31}, 0.9f, 3.5f, 3.5f, 3.5f);
    walkerStart.velocity = {-2, 0, -1};

    long moved = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        // Every pass starts from the same overlap, as a car held against a
        // wall does frame after frame.
        CollisionBody car = carStart;
        CollisionBody walker = walkerStart;
        collideWithBodies(car, list);
        collideWithBodies(walker, list);
        // The pass's result is the last pair's, a far block here: count
        // the pushes by the moves instead.
        moved += !(car.position == carStart.position);
        moved += !(walker.position == walkerStart.position);
        benchmark::DoNotOptimize(car);
        benchmark::DoNotOptimize(walker);
    }
    const long allocations = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["moved/pass"] =
        benchmark::Counter(static_cast<double>(moved), benchmark::Counter::kAvgIterations);
    if (allocations != 0) state.SkipWithError("the collision pass allocated memory");
}
BENCHMARK(BM_CollisionPass);

// The pass in the default town, as the game runs it: the car, then the
// walker, against the city's solid entries, from a round of places (the
// start, a building's wall, among the park's trees, beside a lamp post,
// out in the fields).
struct TownPlace {
    Vector3 car;
    float carYaw, carSpeed;
    Vector3 walker;
    float walkerYaw;
};
constexpr TownPlace kTownPlaces[] = {
    {{0, 2, 2}, 0, 0, {0, 10, 0}, 0},
    {{9.8f, 2, -13}, -1.5707964f, 20, {14.9f, 10, -20}, -1.5707964f},
    {{-10, 2, 80}, 1.5707964f, 12, {-40, 10, 80}, 0.5f},
    {{12, 2, -14}, 0, 15, {12, 10, 22}, 0},
    {{180, 2, 200}, 2, 25, {-200, 10, -210}, 1},
};

std::unique_ptr<CityMap> loadTown(bool everyBuilding) {
    auto city = std::make_unique<CityMap>();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(VELBRISK_DATA_DIR);
    const CityMap::MeshLoader noMesh = [](SceneObject&, Device*, const char*) {
        return std::int32_t{0};
    };
    city->readLibraryFile("maps/city.ldo", nullptr, nullptr, noMesh);
    city->readPlacementFile("maps/city.map");
    // Without the solid-entry file the town is what it was before it had
    // one: five solid buildings.
    if (everyBuilding) city->readSolidFile("maps/city.solid");
    std::filesystem::current_path(previous);
    return city;
}

void BM_TownCollisionPass(benchmark::State& state) {
    auto city = loadTown(state.range(0) != 0);
    state.SetLabel(state.range(0) ? "every building solid" : "five solid buildings");
    SceneObject car, walker;
    car.boundingRadius = 6.5f;
    car.footprintLength = 11.4f;
    car.footprintWidth = 4.8f;
    walker.boundingRadius = walker.footprintLength = walker.footprintWidth = 3.5f;

    std::size_t next = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        const TownPlace& p = kTownPlaces[next];
        next = (next + 1) % std::size(kTownPlaces);
        car.position = p.car;
        car.rotation.y = p.carYaw;
        car.speed = p.carSpeed;
        car.velocity = {0, 0, 0};
        walker.position = p.walker;
        walker.rotation.y = p.walkerYaw;
        city->collideWithCity(car);
        city->collideWithCity(walker);
        benchmark::DoNotOptimize(car.position);
        benchmark::DoNotOptimize(walker.position);
    }
    const long allocations = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the collision pass allocated memory");
}
BENCHMARK(BM_TownCollisionPass)->Arg(0)->Arg(1);

}  // namespace
