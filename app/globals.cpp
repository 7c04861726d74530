#include "app/globals.h"

#include <cstring>

// One translation unit, so the construction order is the order written here.
Car g_car;
Walker g_walker;
SkyDome g_skyDome;
CityMap g_cityMap;
Camera g_camera;
RescueTrail g_rescueTrail;
CityReloader g_cityReloader;

Graphics* g_graphics = nullptr;
Device* g_device = nullptr;
InputManager* g_input = nullptr;
Platform* g_platform = nullptr;
FrameObservers g_observers;
GameMenu* g_menu = nullptr;

void resetGlobals() {
    g_car = Car();
    g_walker = Walker();
    g_skyDome = SkyDome();
    g_cityMap = CityMap();
    g_camera = Camera();
    g_rescueTrail = RescueTrail();
    g_cityReloader = CityReloader();
    delete g_input;
    g_input = nullptr;
    g_mouse = nullptr;
    std::memset(g_keyState, 0, sizeof g_keyState);
    g_graphics = nullptr;
    g_device = nullptr;
    g_platform = nullptr;
    g_observers = FrameObservers();
    g_menu = nullptr;
}
