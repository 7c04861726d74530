#include "app/car_rescue.h"
#include "app/game.h"
#include "app/game_menu.h"
#include "app/globals.h"
#include "gfx/device.h"
#include "platform/platform.h"

namespace {

// Collisions, the car's and the walker's steps, the camera.
void stepWorld(float frameTime) {
    g_cityMap.collideWithCity(g_car);
    g_cityMap.collideWithCity(g_walker);
    g_observers.afterCollision();
    g_car.setScale(2, 2, 2);
    g_car.simulate(frameTime);
    g_walker.simulate(frameTime);
    noteCarPath();
    const bool driving = g_input ? g_input->isDrivingCar() : true;
    g_camera.update(g_device, driving ? static_cast<const SceneObject&>(g_car)
                                      : static_cast<const SceneObject&>(g_walker));
    g_observers.afterSimulation();
}

}  // namespace

void renderFrame(float frameTime) {
    // Paused for the whole frame when the menu is open as it begins; what
    // the menu does with this frame's keys counts from the next.
    const bool paused = g_menu && g_menu->isOpen();
    g_observers.beginFrame(frameTime, paused);
    if (g_input && paused) {
        // The keys alone: nothing the key tables drive may change.
        g_input->readKeyboardOnly();
        if (g_input->quitRequested()) g_platform->requestQuit(0);
    } else if (g_input) {
        g_input->readKeyboard();
        g_input->readMouse();
        g_input->lookWithPad(frameTime);
        // Escape: the loop ends once this frame is over.
        if (g_input->quitRequested()) g_platform->requestQuit(0);
        // Backspace acts with the keys, so observers see the car already put
        // back, and a hit is never confused with the jump. Nothing moves
        // without a device.
        if (g_input->takeRescueRequest() && g_device) rescueCar();
    }
    g_observers.afterInput();
    // Without a device (its start-up failed and was reported) there is
    // nothing to draw or simulate; the loop goes on until the window closes.
    if (!g_device) return;

    g_device->clear(0xFFC8C8C8u, 1.0f, 0);
    if (g_device->beginScene() >= 0) {
        // Paused, the scene is drawn as it stands, the camera where it was.
        if (!paused) stepWorld(frameTime);
        // A device that draws nothing (--no-render) gets no draw calls at
        // all: nothing the simulation reads comes out of drawing.
        if (g_device->drawsPixels()) {
            g_skyDome.drawSky(g_device);
            SceneObject* const drawnBeforeTown[] = {&g_car, &g_walker};
            g_cityMap.draw(g_camera.getView(), g_camera.getProjection(), drawnBeforeTown);
        }
        // Overlays land on the full-size picture whatever the render scale.
        g_device->beginOverlay();
        g_observers.beforePresent();
        g_device->endScene();
    }
    g_device->present();
}
