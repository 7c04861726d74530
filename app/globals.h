#pragma once

#include "app/frame_observer.h"
#include "app/world.h"
#include "input/input_manager.h"
#include "map/city_reloader.h"

class Device;
class GameMenu;
class Graphics;
class Platform;

// The game's world, built before main and destroyed after it returns. Its
// fixed cast goes by the names it has always had, in the order it is built.
extern World g_world;
extern Car& g_car;
extern Walker& g_walker;
extern SkyDome& g_skyDome;
extern CityMap& g_cityMap;
extern Camera& g_camera;
// The car's recent path, for the rescue key; its start place is set with the car's.
extern RescueTrail& g_rescueTrail;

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
