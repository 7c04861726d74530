// What the open menu costs a drawn 800x600 frame: the game's real start-up on
// an offscreen OpenGL context with the HUD and the menu among its observers.
// Frames alternate between the menu closed and open (on its main page and on
// the settings page, the fullest); each is timed from its start until the
// driver has drawn it, and the figure is the median of the open frames less
// the median of the closed ones. Allocations while closed are counted too
// (none allowed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/game.h"
#include "app/game_menu.h"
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

void BM_MenuCostPerDrawnFrame(benchmark::State& state) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    // Keys only on the settings run: Down twice and Return reach the page.
    const bool settingsPage = state.range(0) == 1;
    InputScript script = *InputScript::parse("", error);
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
    GameMenu menu(GameMenu::Setup{}, nullptr, &hud);
    g_observers.add(hud);
    g_observers.add(menu);
    g_menu = &menu;
    initWindow(options);
    if (!g_device || !g_device->uiRenderer()) {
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
    // Warm up both ways: the first open frame builds the font and the shader.
    for (int i = 0; i < 10; ++i) {
        menu.open();
        drawnFrame();
        menu.close();
        drawnFrame();
    }
    if (settingsPage) menu.showSettingsPage();

    std::vector<double> closed, open;
    closed.reserve(1 << 16);
    open.reserve(1 << 16);
    long closedAllocations = 0;
    for (auto _ : state) {
        menu.close();
        const long before = allocationCount();
        closed.push_back(drawnFrame());
        closedAllocations += allocationCount() - before;
        menu.open();
        if (settingsPage) menu.showSettingsPage();
        open.push_back(drawnFrame());
    }
    const double off = median(closed), on = median(open);
    state.counters["closed_ms"] = off;
    state.counters["open_ms"] = on;
    state.counters["menu_ms"] = on - off;
    state.counters["closed_allocations"] = static_cast<double>(closedAllocations);
    if (closedAllocations != 0) state.SkipWithError("a frame with the menu closed allocated");
    shutdown();
    resetGlobals();
}

}  // namespace

// 0: the main page; 1: the settings page.
BENCHMARK(BM_MenuCostPerDrawnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_MAIN();
