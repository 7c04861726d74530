#include <memory>

#include "app/car_rescue.h"
#include "app/fixed_step_clock.h"
#include "app/game.h"
#include "app/game_menu.h"
#include "app/globals.h"
#include "gfx/device.h"
#include "platform/key_codes.h"
#include "platform/platform.h"

namespace {

// Keys, pad and mouse, their key tables, and the drivers' controls given to
// their cars: once a frame in the frame-time mode, once a step in the
// fixed-step mode. True when Escape asked the game to end.
bool readInput(float dt) {
    if (g_input) {
        g_input->readKeyboard();
        g_input->readMouse();
        g_input->lookWithPad(dt);
    }
    // The drivers' controls go to their cars with the keys, before anything
    // else looks at the cars.
    g_world.takeControls();
    bool quit = false;
    if (g_input) {
        // Escape: the loop ends once this frame is over.
        quit = g_input->quitRequested();
        if (quit) g_platform->requestQuit(0);
        // Backspace acts with the keys, so observers see the car already put
        // back, and a hit is never confused with the jump. Nothing moves
        // without a device.
        if (g_input->takeRescueRequest() && g_device) rescueCar(g_world);
        // Home, the same way; held, it keeps the car there.
        if ((g_keyState[Key::Home] & kKeyDown) && g_device) carBackToStart(g_world);
    }
    return quit;
}

// While the menu is open: the keys alone, no key table applied, so nothing
// they drive changes; Escape still ends the game.
void readPausedInput() {
    if (!g_input) return;
    g_input->readKeyboardOnly();
    if (g_input->quitRequested()) g_platform->requestQuit(0);
}

// Paused for the whole frame when the menu is open as it begins; what the
// menu does with this frame's keys counts from the next.
bool pausedNow() {
    return g_menu && g_menu->isOpen();
}

// Overlays land on the full-size picture whatever the render scale.
void drawOverlaysAndEnd() {
    g_device->beginOverlay();
    g_observers.beforePresent();
    g_device->endScene();
}

// Where the player's car, the walker and the camera stood at the end of a step.
struct Poses {
    Vector3 carPosition, carRotation, walkerPosition, walkerRotation, eye, target;
};

Poses currentPoses() {
    return {g_car.getPosition(),    g_car.getRotation(), g_walker.getPosition(),
            g_walker.getRotation(), g_camera.getEye(),   g_camera.getTarget()};
}

Vector3 between(const Vector3& a, const Vector3& b, float t) {
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

void placeCarAndWalker(const Poses& p) {
    g_car.setPosition(p.carPosition);
    g_car.setRotation(p.carRotation);
    g_walker.setPosition(p.walkerPosition);
    g_walker.setRotation(p.walkerRotation);
}

}  // namespace

void renderFrame(float frameTime) {
    const bool paused = pausedNow();
    g_observers.beginFrame(frameTime, paused);
    if (paused) {
        readPausedInput();
    } else {
        readInput(frameTime);
    }
    g_observers.afterInput();
    // Without a device (its start-up failed and was reported) there is
    // nothing to draw or simulate; the loop goes on until the window closes.
    if (g_device) {
        g_device->clear(0xFFC8C8C8u, 1.0f, 0);
        if (g_device->beginScene() >= 0) {
            // Paused, the world is drawn as it stands, the camera where it was.
            if (!paused) {
                g_world.step(frameTime, g_observers);
                g_world.placeCamera(g_device);
                g_observers.afterSimulation();
            }
            // A device that draws nothing (--no-render) gets no draw calls at
            // all: nothing the simulation reads comes out of drawing.
            if (g_device->drawsPixels()) g_world.draw(g_device);
            drawOverlaysAndEnd();
        }
        g_observers.frameFinished();
        g_device->present();
    }
    g_observers.afterStep();
}

struct FixedStepFrames::State {
    FixedStepClock clock;
    Poses previous;
    bool stepped = false;
    bool drawBetweenSteps = true;
};

FixedStepFrames::FixedStepFrames(bool drawBetweenSteps) : state_(std::make_unique<State>()) {
    state_->drawBetweenSteps = drawBetweenSteps;
}
FixedStepFrames::~FixedStepFrames() = default;

void FixedStepFrames::run(float frameTime) {
    State& s = *state_;
    const bool paused = pausedNow();
    g_observers.beginFrame(frameTime, paused);
    // Paused, the clock takes no time: the steps go on from where they
    // stopped, none owed for the pause, and the drawing stays where it was.
    const int steps = paused ? 0 : s.clock.addFrame(frameTime);
    if (paused) {
        readPausedInput();
        g_observers.afterInput();
    }
    for (int i = 0; i < steps; ++i) {
        // A scripted run may end between two steps of one frame.
        if (!g_platform->beginStep()) break;
        constexpr float dt = FixedStepClock::kStepSeconds;
        g_observers.beginStep(dt);
        const bool quit = readInput(dt);
        g_observers.afterInput();
        // Nothing moves without a device, as in the frame-time mode.
        if (g_device) {
            s.previous = currentPoses();
            s.stepped = true;
            g_world.step(dt, g_observers);
            g_world.placeCamera(g_device);
            g_observers.afterSimulation();
        }
        g_observers.afterStep();
        // The step that read Escape is the last, however many the frame
        // had left: a replay of the drive ends on the same step.
        if (quit) break;
    }
    if (!g_device) return;

    g_device->clear(0xFFC8C8C8u, 1.0f, 0);
    if (g_device->beginScene() >= 0) {
        if (g_device->drawsPixels() && !s.drawBetweenSteps) {
            g_world.draw(g_device, g_camera.getView());
        } else if (g_device->drawsPixels()) {
            // The car, the walker and the camera are drawn between the last
            // two steps, as far as the frame lies past the last; what the
            // steps left is put back before anything else reads it.
            const Poses stepped = currentPoses();
            const Poses& before = s.stepped ? s.previous : stepped;
            const float t = s.clock.blend();
            const Poses drawn = {between(before.carPosition, stepped.carPosition, t),
                                 between(before.carRotation, stepped.carRotation, t),
                                 between(before.walkerPosition, stepped.walkerPosition, t),
                                 between(before.walkerRotation, stepped.walkerRotation, t),
                                 between(before.eye, stepped.eye, t),
                                 between(before.target, stepped.target, t)};
            placeCarAndWalker(drawn);
            g_world.draw(g_device, g_camera.viewFrom(drawn.eye, drawn.target));
            placeCarAndWalker(stepped);
        }
        drawOverlaysAndEnd();
    }
    g_observers.frameFinished();
    g_device->present();
}
