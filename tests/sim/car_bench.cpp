// Cost of one car dynamics step, and proof that it allocates nothing.
#include <benchmark/benchmark.h>

#include "sim/car.h"
#include "tests/support/counting_allocator.h"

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
    const long before = allocationCount();
    for (auto _ : state) {
        car.adjustThrottle((frame & 64) ? -1.0f : 1.0f);
        car.setThrottleHeld(true);
        car.steer((frame & 32) ? -1.0f : 1.0f);
        car.setSteeringHeld(true);
        car.simulate(1.0f / 60.0f);
        benchmark::DoNotOptimize(car);
        ++frame;
    }
    const long allocations = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["speed"] = car.getSpeed();
    if (allocations != 0) state.SkipWithError("Car::simulate allocated memory");
}
BENCHMARK(BM_CarSimulate);

// The same with the brake: a cycle of throttle, the brake to a stop and on
// into reverse, so steps go through the anti-lock and the reverse drive.
void BM_CarSimulateBrakingAndReversing(benchmark::State& state) {
    Car car;
    long frame = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        const long phase = frame % 600;
        if (phase < 240) {
            car.adjustThrottle(+1);
            car.setThrottleHeld(true);
            car.setBrake(0.0f);
        } else {
            car.setBrake(phase < 420 ? 1.0f : 0.6f);
        }
        car.steer((frame & 32) ? -1.0f : 1.0f);
        car.setSteeringHeld(true);
        car.simulate(1.0f / 60.0f);
        benchmark::DoNotOptimize(car);
        ++frame;
    }
    const long allocations = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("Car::simulate allocated memory");
}
BENCHMARK(BM_CarSimulateBrakingAndReversing);

}  // namespace
