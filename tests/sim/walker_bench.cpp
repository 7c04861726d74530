// Cost of one walker step with the mouse turning it, and proof that it
// allocates nothing.
#include <benchmark/benchmark.h>

#include "sim/walker.h"
#include "tests/support/counting_allocator.h"

namespace {

// Walks forward and sideways in turn while the mouse swings the yaw and
// pitch, so every step goes through both inputs and the pitch clamp.
void BM_WalkerSimulate(benchmark::State& state) {
    Walker walker;
    walker.setPosition({0, 10, 0});
    long frame = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        walker.mouseLook(Walker::kHorizontalAxis, (frame & 32) ? -7 : 7);
        walker.mouseLook(Walker::kVerticalAxis, (frame & 128) ? -11 : 11);
        walker.setForwardInput((frame & 64) ? -1.0f : 1.0f);
        if (frame & 16) walker.setSideInput(1.0f);
        walker.simulate(1.0f / 60.0f);
        benchmark::DoNotOptimize(walker);
        ++frame;
    }
    const long allocations = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("Walker::simulate allocated memory");
}
BENCHMARK(BM_WalkerSimulate);

}  // namespace
