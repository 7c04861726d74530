/*
 * Defines the game's shared state and puts it back to its starting values between runs. The
 * references name members of g_world, so a change through either is seen by both.
 */
#include "app/globals.h"

#include <cstring>

#include "gfx/math/step_maths.h"

// One translation unit, so the construction order is the order written here
// (the world's members in the order World declares them).
World g_world;
Car& g_car = g_world.car;
Walker& g_walker = g_world.walker;
SkyDome& g_skyDome = g_world.skyDome;
CityMap& g_cityMap = g_world.cityMap;
Camera& g_camera = g_world.camera;
RescueTrail& g_rescueTrail = g_world.rescueTrail;
CityReloader g_cityReloader;

Graphics* g_graphics = nullptr;
Device* g_device = nullptr;
InputManager* g_input = nullptr;
Platform* g_platform = nullptr;
FrameObservers g_observers;
GameMenu* g_menu = nullptr;

void resetGlobals() {
    // Assigning through a reference overwrites the world's member in place; the reference stays
    // bound to it.
    g_car = Car();
    g_walker = Walker();
    g_skyDome = SkyDome();
    g_cityMap = CityMap();
    g_camera = Camera();
    g_rescueTrail = RescueTrail();
    g_world.playerDriver = nullptr;
    g_world.clearVehicles();
    g_world.forgetVehicleModel();
    g_cityReloader = CityReloader();
    // The input manager is the one object deleted here, and deleting null does nothing. The
    // graphics, device, platform and menu pointers are just cleared, so their objects must be
    // released elsewhere.
    delete g_input;
    g_input = nullptr;
    g_mouse = nullptr;
    std::memset(g_keyState, 0, sizeof g_keyState);
    g_graphics = nullptr;
    g_device = nullptr;
    g_platform = nullptr;
    g_observers = FrameObservers();
    g_menu = nullptr;
    g_portableStepMaths = false;
}
