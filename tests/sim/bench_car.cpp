// Cost of one car dynamics step, and proof that it allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "sim/car.h"

namespace {
std::atomic<long> allocationCount{0};
}  // namespace

// Every allocation of this program passes through here and is counted. GCC
// takes the free() in the matching delete for a mismatch with new; it is the
// pair replaced together here, so the warning does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Drives in slow S-bends with the throttle open, so every step goes through
// slipping tyres, the friction circle and the steered-wheel rotation.
void BM_CarSimulate(benchmark::State& state) {
    Car car;
    for (int n = 0; n < 120; ++n) {
        car.adjustThrottle(+1);
        car.setThrottleHeld(true);
        car.simulate(1.0f / 60.0f);
    }
    long frame = 0;
    const long before = allocationCount.load();
    for (auto _ : state) {
        car.adjustThrottle((frame & 64) ? -1.0f : 1.0f);
        car.setThrottleHeld(true);
        car.steer((frame & 32) ? -1.0f : 1.0f);
        car.setSteeringHeld(true);
        car.simulate(1.0f / 60.0f);
        benchmark::DoNotOptimize(car);
        ++frame;
    }
    const long allocations = allocationCount.load() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["speed"] = car.getSpeed();
    if (allocations != 0) state.SkipWithError("Car::simulate allocated memory");
}
BENCHMARK(BM_CarSimulate);

}  // namespace
