#include "app/car_rescue.h"
#include "app/game.h"
#include "app/game_menu.h"
#include "app/globals.h"
#include "gfx/device.h"
#include "platform/platform.h"

void renderFrame(float frameTime) {
    // Paused for the whole frame when the menu is open as it begins; what
    // the menu does with this frame's keys counts from the next.
    const bool paused = g_menu && g_menu->isOpen();
    g_observers.beginFrame(frameTime, paused);
    if (g_input && paused) {
        // The keys alone: nothing the key tables drive may change.
        g_input->readKeyboardOnly();
    } else if (g_input) {
        g_input->readKeyboard();
        g_input->readMouse();
        g_input->lookWithPad(frameTime);
    }
    // The drivers' controls go to their cars with the keys, before anything
    // else looks at the cars.
    if (!paused) g_world.takeControls();
    if (g_input) {
        // Escape: the loop ends once this frame is over.
        if (g_input->quitRequested()) g_platform->requestQuit(0);
        // Backspace acts with the keys, so observers see the car already put
        // back, and a hit is never confused with the jump. Nothing moves
        // without a device.
        if (!paused && g_input->takeRescueRequest() && g_device) rescueCar(g_world);
    }
    g_observers.afterInput();
    // Without a device (its start-up failed and was reported) there is
    // nothing to draw or simulate; the loop goes on until the window closes.
    if (!g_device) return;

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
        // Overlays land on the full-size picture whatever the render scale.
        g_device->beginOverlay();
        g_observers.beforePresent();
        g_device->endScene();
    }
    g_device->present();
}
