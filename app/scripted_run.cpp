#include "app/scripted_run.h"

#include <chrono>

#include "app/globals.h"

namespace {

using Clock = std::chrono::steady_clock;

struct RunState {
    const ScriptedRunOptions* options = nullptr;
    ScriptedPlatform* platform = nullptr;
    ScriptedRunResult* result = nullptr;
    Clock::time_point start;
    Clock::time_point lastFrameEnd;
    int frame = 0;
};

std::unique_ptr<Graphics> makeGraphics(void* context) {
    return static_cast<RunState*>(context)->options->makeGraphics();
}

void afterStartUp(void* context) {
    auto* s = static_cast<RunState*>(context);
    if (s->options->afterStartUp) s->options->afterStartUp(*s->platform);
    s->lastFrameEnd = Clock::now();
    s->result->startUpSeconds = std::chrono::duration<double>(s->lastFrameEnd - s->start).count();
}

void afterFrame(void* context, float frameTime) {
    auto* s = static_cast<RunState*>(context);
    const auto now = Clock::now();
    // Frame times are measured outside the callback, so a screenshot taken
    // there does not count toward the frame routine.
    s->result->frameSeconds.push_back(std::chrono::duration<double>(now - s->lastFrameEnd).count());
    if (s->options->afterFrame) s->options->afterFrame(s->frame, frameTime);
    ++s->frame;
    s->lastFrameEnd = Clock::now();
}

}  // namespace

ScriptedRunResult runScripted(const ScriptedRunOptions& options) {
    ScriptedRunResult result;
    // Room for the frame timings up front, so frames do not allocate; very
    // long runs (beyond four million frames) grow it now and then.
    const int reserved = options.frames < (1 << 22) ? options.frames : (1 << 22);
    result.frameSeconds.reserve(static_cast<std::size_t>(reserved > 0 ? reserved : 0));
    ScriptedPlatform::Options platformOptions;
    platformOptions.frames = options.frames;
    platformOptions.defaultFrameTime = options.frameTime;
    platformOptions.glWindow = options.graphics == GraphicsKind::OpenGL;
    platformOptions.visible = options.visibleWindow;
    platformOptions.echoBoxes = options.echoBoxes;
    platformOptions.failingSteps = options.failingInputSteps;
    platformOptions.failWindow = options.failWindow;
    platformOptions.performanceCounter = options.performanceCounter;
    ScriptedPlatform platform(options.script, platformOptions);

    RunState state;
    state.options = &options;
    state.platform = &platform;
    state.result = &result;
    state.start = Clock::now();

    GameOptions game;
    game.graphics = options.graphics;
    if (options.makeGraphics) {
        game.makeGraphics = makeGraphics;
        game.makeGraphicsContext = &state;
    }
    game.afterStartUp = afterStartUp;
    game.afterStartUpContext = &state;
    game.afterFrame = afterFrame;
    game.afterFrameContext = &state;

    resetGlobals();
    result.exitCode = runGame(platform, game);
    result.framesRun = state.frame;
    result.boxes = platform.boxes();
    resetGlobals();
    return result;
}
