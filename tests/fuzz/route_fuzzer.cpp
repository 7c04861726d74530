// libFuzzer harness for the route reader and the trial record's header: any
// bytes must read without a crash, and what was kept must be safe to drive
// through: at most 64 gates with finite ends, laps in their range, and a run
// through them that counts each gate once, in order.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "trial/gate_progress.h"
#include "trial/route.h"
#include "trial/trial_record.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MapProblems problems;
    BufferTextSource source(text);
    const Route route = readRouteText(source, "fuzz", "maps/routes/fuzz.route", &problems);
    require(route.gateCount >= 0 && route.gateCount <= Route::kMaxGates);
    require(route.laps >= 1 && route.laps <= Route::kMaxLaps);
    require(!route.title.empty());
    for (int i = 0; i < route.gateCount; ++i) {
        const RouteGate& g = route.gates[static_cast<std::size_t>(i)];
        require(std::isfinite(g.x1) && std::isfinite(g.z1) && std::isfinite(g.x2) &&
                std::isfinite(g.z2));
        require(g.line >= 1);
    }
    for (const MapProblem& p : problems) require(p.line >= 0 && !p.message.empty());

    // Back and forth through every gate's middle, twice per lap.
    GateProgress progress(route);
    int step = 0, crossed = 0;
    for (int lap = 0; lap < 2 * route.laps; ++lap) {
        for (int i = 0; i < route.gateCount; ++i) {
            const RouteGate& g = route.gates[static_cast<std::size_t>(i)];
            const float mx = (g.x1 + g.x2) / 2, mz = (g.z1 + g.z2) / 2;
            const float nx = g.z1 - g.z2, nz = g.x2 - g.x1;
            if (progress.move(mx - nx, mz - nz, mx + nx, mz + nz, ++step)) ++crossed;
            require(progress.crossed() == crossed);
            require(progress.nextGate() >= 0 && progress.nextGate() < std::max(1, route.gateCount));
        }
    }
    require(crossed <= route.gatesToFinish());
    require(!progress.finished() || progress.finishStep() > 0);

    TrialRecord record;
    if (parseRecord(text, record)) require(record.steps >= 1 && record.simulation >= 1);
    return 0;
}
