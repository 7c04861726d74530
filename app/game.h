#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/city_reload_trigger.h"
#include "app/frame_observer.h"
#include "gfx/graphics.h"

class Platform;
struct Controls;

// How one run of the game is put together. The game itself uses the
// defaults; tests and the replay tool swap the graphics and add observers.
struct GameOptions {
    GraphicsKind graphics = GraphicsKind::OpenGL;
    // When set, makes the graphics object instead of `graphics` (tests use it
    // to make start-up fail or to watch the order of release).
    std::function<std::unique_ptr<Graphics>()> makeGraphics;
    // Called at the fixed points of the run (see FrameObserver); the caller
    // keeps them alive until runGame returns.
    FrameObservers observers;
    // The window's size in pixels; the picture is drawn at whatever size the
    // window has, this is only where it starts.
    int windowWidth = 800;
    int windowHeight = 600;
    // Borderless fullscreen from the start (the window size above is where
    // leaving it goes back to).
    bool fullscreen = false;
    // Wait for the display's refresh at each present: no tearing, and no
    // core spinning for frames nobody sees. Scripted runs never wait.
    bool vsync = true;
    // The scene's pixels per window pixel in each direction, 0.25 to 1.
    float renderScale = 1.0f;
    // The player's keys and pad; the defaults when null.
    const Controls* controls = nullptr;
    // The game reloads its city on F9 and, when asked, by itself; replays
    // and tests leave both off.
    CityReloadOptions cityReload;
    // The player's keyboard: a press of P or V acts once, however many
    // frames it is held. Scripts hold them frame by frame, as they always
    // have, and a recording holds them in the frames they acted.
    bool togglesOncePerPress = false;
};

// The whole run: window, graphics and scene, input, timer, the message loop
// and shut-down. Returns the process's exit status: 0, or 1 when there is no
// window (nothing could ever close the game).
int runGame(Platform& platform, const GameOptions& options = {});

// Start-up pieces, in the order they run.
void initWindow(const GameOptions& options);
Result initGraphics(const GameOptions& options);
void loadScene();
void setupLight();
void createInput(const Controls* controls = nullptr, bool togglesOncePerPress = false);
int initTimer(std::int64_t* lastCount, float* secondsPerTick);
void renderFrame(float frameTime);
void shutdown();
