#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/city_reload_trigger.h"
#include "app/frame_observer.h"
#include "app/run_options.h"
#include "gfx/graphics.h"

class GameMenu;
class Platform;
struct Controls;

// How one run of the game is put together. The game itself uses the
// defaults; tests and the replay tool swap the graphics and add observers.
struct GameOptions : RunOptions {
    GraphicsKind graphics = GraphicsKind::OpenGL;
    // When set, makes the graphics object instead of `graphics` (tests use it
    // to make start-up fail or to watch the order of release).
    std::function<std::unique_ptr<Graphics>()> makeGraphics;
    // Called at the fixed points of the run (see FrameObserver); the caller
    // keeps them alive until runGame returns.
    FrameObservers observers;
    // The player's keys and pad; the defaults when null.
    const Controls* controls = nullptr;
    // The game reloads its city on F9 and, when asked, by itself; replays
    // and tests leave both off.
    CityReloadOptions cityReload;
    // The pause menu, also one of the observers (the caller keeps it alive);
    // null: Tab does nothing and the game never pauses, as in replays.
    GameMenu* menu = nullptr;
    // The player's keyboard: a press of P or V acts once, however many
    // frames it is held. Scripts hold them frame by frame, as they always
    // have, and a recording holds them in the frames they acted.
    bool togglesOncePerPress = false;
    // Where start-up writes every problem of the city's files and of the
    // models it loads, as `velbrisk-tool check` does, then how many there
    // were; the game gives standard error, replays and tests nothing.
    std::FILE* startUpReport = nullptr;
};

// The whole run: window, graphics and scene, input, timer, the message loop
// and shut-down. Returns the process's exit status: 0, or 1 when there is no
// window (nothing could ever close the game).
int runGame(Platform& platform, const GameOptions& options = {});

// Start-up pieces, in the order they run.
void initWindow(const GameOptions& options);
Result initGraphics(const GameOptions& options);
void loadScene(std::FILE* report = nullptr);
void setupLight();
void createInput(const Controls* controls = nullptr, bool togglesOncePerPress = false);
int initTimer(std::int64_t* lastCount, float* secondsPerTick);
// One frame of the frame-time mode: input, one step of `frameTime`, drawing.
void renderFrame(float frameTime);

// The frames of the fixed-step mode. Each drawn frame adds its time to an
// accumulator and runs the whole 1/60 s steps it holds (at most 15, the rest
// dropped); each step reads the keys, the pad and the mouse and applies the
// key tables, then does the collision pass, the car's and the walker's steps
// and the camera, as a frame of the frame-time mode does. The frame then
// draws the car, the walker and the camera between the last two steps.
class FixedStepFrames {
  public:
    // drawBetweenSteps false: each frame is drawn where the last step left
    // everything (a fast display then shows each step several times).
    explicit FixedStepFrames(bool drawBetweenSteps = true);
    ~FixedStepFrames();
    FixedStepFrames(const FixedStepFrames&) = delete;
    FixedStepFrames& operator=(const FixedStepFrames&) = delete;
    void run(float frameTime);

  private:
    struct State;
    std::unique_ptr<State> state_;
};
void shutdown();
