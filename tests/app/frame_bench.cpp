// The frame routine's own cost: the game's real start-up on a scripted
// platform with a device that draws nothing, then renderFrame over and over.
// Reports nanoseconds per frame and the allocations made from the second
// frame on (a counting operator new), which must be zero. The default city is
// loaded and drawn (on the null device), so its pass counts too. With sound,
// the frame's sound is mixed after it through the loopback device, as a
// sound card's mixing thread would. The display keys' observer is there, as
// in the game.
#include <benchmark/benchmark.h>

#include "app/display_keys.h"
#include "app/game.h"
#include "app/game_sound.h"
#include "app/globals.h"
#include "app/hud.h"
#include "audio/audio_output.h"
#include "platform/scripted_platform.h"
#include "tests/app/test_support.h"
#include "tests/support/counting_allocator.h"

namespace {

void runFrames(benchmark::State& state, const char* scriptText, bool sound = false,
               bool hud = false) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    InputScript script = *InputScript::parse(scriptText, error);
    ScriptedPlatform::Options po;
    po.frames = 1 << 30;
    po.glWindow = false;
    po.echoBoxes = false;
    ScriptedPlatform platform(script, po);
    resetGlobals();
    g_platform = &platform;
    GameOptions options;
    options.graphics = GraphicsKind::Null;
    // The display keys follow every frame of the game (F12 saves nothing here).
    DisplayKeys displayKeys(nullptr);
    g_observers.add(displayKeys);
    std::unique_ptr<AudioOutput> audio;
    std::unique_ptr<GameSound> gameSound;
    if (sound) {
        audio = AudioOutput::openLoopback(44100);
        if (!audio) return state.SkipWithError("no loopback sound device");
        gameSound = std::make_unique<GameSound>(*audio);
        g_observers.add(*gameSound);
    }
    // The HUD's own work on the CPU: its shapes are built every frame (the
    // null device has no overlay to draw them on; the drawn cost is timed
    // by scripts/bench through the replay tool).
    std::unique_ptr<Hud> hudObserver;
    if (hud) {
        hudObserver = std::make_unique<Hud>();
        g_observers.add(*hudObserver);
    }
    float mixed[735];
    initWindow(options);
    g_observers.afterStartUp(g_world);
    std::int64_t last = 0;
    float secondsPerTick = 0;
    initTimer(&last, &secondsPerTick);
    platform.counterTicks();    // frame 0 begins
    renderFrame(1.0f / 60.0f);  // the first frame may warm things up
    if (audio) audio->render(mixed, 735);

    const long before = allocationCount();
    for (auto _ : state) {
        platform.counterTicks();  // next scripted frame: keys and mouse
        renderFrame(1.0f / 60.0f);
        if (audio) audio->render(mixed, 735);
        if (hudObserver) hudObserver->build(800, 600);
    }
    const long allocations = allocationCount() - before;
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations));
    state.counters["placed"] = g_cityMap.getPlacedCount();
    if (g_cityMap.getPlacedCount() == 0) state.SkipWithError("the default city did not load");
    if (allocations != 0) state.SkipWithError("a frame allocated memory");
    shutdown();
    resetGlobals();
}

void BM_FrameIdle(benchmark::State& state) {
    runFrames(state, "");
}
void BM_FrameDriving(benchmark::State& state) {
    runFrames(state, "0-999999999 Up Left mx=3 my=1\n");
}

void BM_FrameDrivingWithSound(benchmark::State& state) {
    runFrames(state, "0-999999999 Up Left mx=3 my=1\n", true);
}

void BM_FrameDrivingWithHud(benchmark::State& state) {
    runFrames(state, "0-999999999 Up Left mx=3 my=1\n", false, true);
}

}  // namespace

BENCHMARK(BM_FrameIdle);
BENCHMARK(BM_FrameDriving);
BENCHMARK(BM_FrameDrivingWithSound);
BENCHMARK(BM_FrameDrivingWithHud);
BENCHMARK_MAIN();
