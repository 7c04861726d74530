#pragma once

#include <cstdint>

#include "platform/keyboard_and_mouse.h"

class Camera;
class Car;
class Walker;

// The mouse and the keyboard state of the current frame, beside the manager.
extern InputDevice* g_mouse;
extern std::uint8_t g_keyState[256];

// Owns the keyboard and the mouse and the control mode (driving or walking).
// The application hands it the platform's keyboard-and-mouse seam and what
// the keys drive: the car, the walker and the camera. Set up once at
// start-up; read once per frame by the frame routine.
class InputManager {
  public:
    InputManager(KeyboardAndMouse* devices, Car& car, Walker& walker, Camera& camera);

    // Creates and sets up both devices, reporting each failed step in a box
    // captioned "Erreur critique" (through report/); always returns 1.
    int createDevices();
    bool isDrivingCar() const { return drivingCar; }
    // Escape was down in the last keyboard read: the frame routine asks the
    // loop to end once the frame is over.
    bool quitRequested() const { return quitAsked; }

    // Reads the keyboard and applies the key tables of the current mode. A
    // read that fails leaves the last key state in place.
    void readKeyboard();
    // Reads every buffered mouse event and turns the walker with it.
    void readMouse();
    // The window has the focus again: hold the mouse again.
    void onFocusGained();

  private:
    void setUpKeyboard();
    void setUpMouse();
    void report(Result result, const char* text);
    void applyDrivingKeys();
    void applyWalkingKeys();

    std::int32_t cycleLimit = 0;
    bool drivingCar = true;
    bool quitAsked = false;
    KeyboardAndMouse* devices = nullptr;
    bool inputSystem = false;
    InputDevice* keyboard = nullptr;
    Car& car;
    Walker& walker;
    Camera& camera;
};
