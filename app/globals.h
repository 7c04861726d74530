#pragma once

#include "app/frame_observer.h"
#include "input/camera.h"
#include "input/input_manager.h"
#include "map/city_map.h"
#include "map/city_reloader.h"
#include "render/sky_dome.h"
#include "sim/car.h"
#include "sim/rescue_trail.h"
#include "sim/walker.h"

class Device;
class GameMenu;
class Graphics;
class Platform;

// The game's fixed cast, built before main in this order and destroyed in
// the reverse order after it returns.
extern Car g_car;
extern Walker g_walker;
extern SkyDome g_skyDome;
extern CityMap g_cityMap;
extern Camera g_camera;
// The car's recent path, for the rescue key; its start place is set with the car's.
extern RescueTrail g_rescueTrail;

// Reads the city again while the game runs (F9, --watch); its last result is
// what the HUD shows.
extern CityReloader g_cityReloader;

// Filled at start-up: the graphics object and its device (released at shut-
// down, device first), the input manager, and the platform the game runs on.
extern Graphics* g_graphics;
extern Device* g_device;
extern InputManager* g_input;
extern Platform* g_platform;

// The observers of this run, copied from its options by runGame; the
// observers themselves belong to whoever started the run. Numbered frames
// start again from 0 with each run.
extern FrameObservers g_observers;
// The run's pause menu, from its options (the game's own; replays and most
// tests have none): the frame steps nothing while it is open.
extern GameMenu* g_menu;

// Puts every global back to its state before start-up, so that tests and the
// replay tool can run the game more than once in one process.
void resetGlobals();
