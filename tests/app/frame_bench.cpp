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
#include "gfx/graphics.h"
#include "gfx/headless/null_device.h"
#include "gfx/math/step_maths.h"
#include "gfx/render_window.h"
#include "audio/audio_output.h"
#include "platform/scripted_platform.h"
#include "tests/app/test_support.h"
#include "tests/support/counting_allocator.h"

namespace {

// A device that takes every draw call and draws nothing: the frame's whole
// CPU side of drawing (culling, the town's order, the draw calls) without a
// rasterizer's time, so what the drawing between two steps adds shows.
class DrawCallsOnlyDevice : public NullDevice {
  public:
    bool drawsPixels() const override { return true; }
};

class DrawCallsOnlyGraphics : public Graphics {
  public:
    Result createDevice(RenderWindow& window, Device** device) override {
        *device = nullptr;
        if (!window.hasWindow()) return kFail;
        device_ = std::make_unique<DrawCallsOnlyDevice>();
        *device = device_.get();
        return kOk;
    }
    void release() override { device_.reset(); }

  private:
    std::unique_ptr<DrawCallsOnlyDevice> device_;
};

struct FixedStepRun {
    bool on = false;
    bool drawn = false;            // every draw call made, on DrawCallsOnlyDevice
    bool betweenSteps = true;      // the drawing placed between the last two steps
    float frameTime = 1.0f / 60.0f;
};

void runFrames(benchmark::State& state, const char* scriptText, bool sound = false,
               bool hud = false, FixedStepRun fixed = {}) {
    const bool fixedStep = fixed.on;
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    InputScript script = *InputScript::parse(scriptText, error);
    ScriptedPlatform::Options po;
    po.frames = 1 << 30;
    po.glWindow = false;
    po.echoBoxes = false;
    po.fixedStep = fixedStep;
    ScriptedPlatform platform(script, po);
    resetGlobals();
    g_platform = &platform;
    GameOptions options;
    options.graphics = GraphicsKind::Null;
    options.fixedStep = fixedStep;
    if (fixed.drawn) options.makeGraphics = [] { return std::make_unique<DrawCallsOnlyGraphics>(); };
    g_portableStepMaths = fixedStep;
    FixedStepFrames fixedStepFrames(fixed.betweenSteps);
    auto frame = [&] {
        if (fixedStep)
            fixedStepFrames.run(fixed.frameTime);
        else
            renderFrame(fixed.frameTime);
    };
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
    platform.counterTicks();  // frame 0 begins
    frame();                  // the first frame may warm things up
    if (audio) audio->render(mixed, 735);

    const long before = allocationCount();
    for (auto _ : state) {
        platform.counterTicks();  // next scripted frame: keys and mouse
        frame();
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

// The same drive in fixed steps, one 1/60 s step a frame: the step's own
// cost with the portable maths, beside BM_FrameDriving's.
void BM_FixedStepFrameDriving(benchmark::State& state) {
    runFrames(state, "0-999999999 Up Left mx=3 my=1\n", false, false, {.on = true});
}

// A 144 Hz drawn frame in fixed steps with every draw call made, drawn
// between the last two steps or where the last step left everything: the
// difference is what the drawing between steps costs a frame.
void BM_FixedStepDrawn144BetweenSteps(benchmark::State& state) {
    runFrames(state, "0-999999999 Up Left\n", false, false,
              {.on = true, .drawn = true, .betweenSteps = true, .frameTime = 1.0f / 144.0f});
}
void BM_FixedStepDrawn144AtSteps(benchmark::State& state) {
    runFrames(state, "0-999999999 Up Left\n", false, false,
              {.on = true, .drawn = true, .betweenSteps = false, .frameTime = 1.0f / 144.0f});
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
BENCHMARK(BM_FixedStepFrameDriving);
BENCHMARK(BM_FixedStepDrawn144BetweenSteps);
BENCHMARK(BM_FixedStepDrawn144AtSteps);
BENCHMARK_MAIN();
