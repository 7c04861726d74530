// Cost of one frame's collision pass (the car, then the walker, each against
// five city bodies), and proof that it allocates nothing.
#include <benchmark/benchmark.h>

#include "collision/collision_response.h"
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

}  // namespace
