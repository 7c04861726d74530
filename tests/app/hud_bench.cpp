// What the HUD and the minimap add to a drawn 800x600 frame: the game's
// real start-up on an offscreen OpenGL context, driving, the HUD among its
// observers. Frames alternate between HUD hidden and HUD shown; each is
// timed from its start until the driver has drawn it. Alternating frame by
// frame keeps the drift of a shared machine out of the difference; the
// figure is the median of the shown frames less the median of the hidden
// ones. The HUD's allocations over the run are counted too (none allowed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/game.h"
#include "app/globals.h"
#include "app/hud.h"
#include "gfx/device.h"
#include "gfx/gl/gl_finish.h"
#include "platform/scripted_platform.h"
#include "tests/app/test_support.h"
#include "tests/support/counting_allocator.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void BM_HudCostPerDrawnFrame(benchmark::State& state) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    InputScript script = *InputScript::parse("0-999999999 Up Left\n", error);
    ScriptedPlatform::Options po;
    po.frames = 1 << 30;
    po.glWindow = true;
    po.echoBoxes = false;
    ScriptedPlatform platform(script, po);
    resetGlobals();
    g_platform = &platform;
    GameOptions options;
    options.graphics = GraphicsKind::OpenGL;
    Hud hud;
    g_observers.add(hud);
    initWindow(options);
    if (!g_device || !g_device->overlay()) {
        shutdown();
        resetGlobals();
        return state.SkipWithError("no OpenGL device");
    }
    g_observers.afterStartUp(g_world);
    std::int64_t last = 0;
    float secondsPerTick = 0;
    initTimer(&last, &secondsPerTick);
    using Clock = std::chrono::steady_clock;
    auto drawnFrame = [&]() {
        const Clock::time_point start = Clock::now();
        platform.counterTicks();
        renderFrame(1.0f / 60.0f);
        waitForGlDrawing();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (int i = 0; i < 30; ++i) drawnFrame();  // warm up, and get the car moving

    std::vector<double> hidden, shown;
    hidden.reserve(1 << 16);
    shown.reserve(1 << 16);
    const long before = allocationCount();
    for (auto _ : state) {
        hud.show(false, false);
        hidden.push_back(drawnFrame());
        // 0 measures the noise (hidden against hidden); 1 the HUD, 2 the
        // minimap, 3 both.
        hud.show(state.range(0) & 1, state.range(0) & 2);
        shown.push_back(drawnFrame());
    }
    const long allocations = allocationCount() - before;
    const double off = median(hidden), on = median(shown);
    state.counters["hidden_ms"] = off;
    state.counters["shown_ms"] = on;
    state.counters["hud_ms"] = on - off;
    state.counters["allocations"] = static_cast<double>(allocations);
    shutdown();
    resetGlobals();
}

}  // namespace

BENCHMARK(BM_HudCostPerDrawnFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_MAIN();
