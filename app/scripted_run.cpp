#include "app/scripted_run.h"

#include <chrono>
#include <stdexcept>

#include "app/globals.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time of start-up and of each frame routine. The clock stops before
// the other observers see a frame and starts again after them, so that what
// they do (telemetry, screenshots) does not count toward the frame: the
// stop is the first observer, the restart the last.
class FrameTimer {
  public:
    FrameTimer(ScriptedRunResult& result, Clock::time_point start)
        : result_(result), start_(start) {}
    FrameObserver& stop() { return stop_; }
    FrameObserver& restart() { return restart_; }

  private:
    struct Stop : FrameObserver {
        FrameTimer* timer;
        explicit Stop(FrameTimer* t) : timer(t) {}
        void afterFrame(const FrameInfo&) override {
            const auto seconds = std::chrono::duration<double>(Clock::now() - timer->lastFrameEnd_);
            timer->result_.frameSeconds.push_back(seconds.count());
        }
    };
    struct Restart : FrameObserver {
        FrameTimer* timer;
        explicit Restart(FrameTimer* t) : timer(t) {}
        void afterStartUp() override {
            timer->lastFrameEnd_ = Clock::now();
            timer->result_.startUpSeconds =
                std::chrono::duration<double>(timer->lastFrameEnd_ - timer->start_).count();
        }
        void afterFrame(const FrameInfo&) override {
            ++timer->result_.framesRun;
            timer->lastFrameEnd_ = Clock::now();
        }
    };

    ScriptedRunResult& result_;
    Clock::time_point start_;
    Clock::time_point lastFrameEnd_;
    Stop stop_{this};
    Restart restart_{this};
};

// The options' two shorthand callbacks, as one observer.
class CallbackObserver : public FrameObserver {
  public:
    CallbackObserver(const ScriptedRunOptions& options, ScriptedPlatform& platform)
        : options_(options), platform_(platform) {}
    void afterStartUp() override {
        if (options_.afterStartUp) options_.afterStartUp(platform_);
    }
    void afterFrame(const FrameInfo& frame) override {
        if (options_.afterFrame) options_.afterFrame(frame.number, frame.frameTime);
    }

  private:
    const ScriptedRunOptions& options_;
    ScriptedPlatform& platform_;
};

void addObserver(GameOptions& game, FrameObserver& observer) {
    if (!game.observers.add(observer)) throw std::length_error("too many frame observers");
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
    platformOptions.pads = options.pads;
    platformOptions.fixedStep = options.fixedStep;
    ScriptedPlatform platform(options.script, platformOptions);
    const Clock::time_point start = Clock::now();

    GameOptions game;
    game.graphics = options.graphics;
    game.makeGraphics = options.makeGraphics;
    game.controls = &options.controls;
    static_cast<RunOptions&>(game) = options;
    // Replays and benchmarks run flat out: a frame never waits for the display.
    game.vsync = false;
    FrameTimer timer(result, start);
    CallbackObserver callbacks(options, platform);
    addObserver(game, timer.stop());
    for (FrameObserver* observer : options.observers) addObserver(game, *observer);
    game.menu = options.menu;
    addObserver(game, callbacks);
    addObserver(game, timer.restart());

    resetGlobals();
    result.exitCode = runGame(platform, game);
    result.boxes = platform.boxes();
    resetGlobals();
    return result;
}
