#pragma once

#include <cstdint>
#include <memory>

#include "input/controls.h"
#include "platform/game_controllers.h"
#include "platform/keyboard_and_mouse.h"
#include "sim/car_controls.h"

class Camera;
class ScaledMouse;
class Walker;

// The mouse and the keyboard state of the current frame, beside the manager.
extern InputDevice* g_mouse;
extern std::uint8_t g_keyState[256];

// Owns the keyboard, the mouse, the pad and the control mode (driving or
// walking). The application hands it the platform's keyboard-and-mouse and
// game-controller seams (the pads may be null), the player's controls, and
// what they move directly: the walker and the camera. The car is not its
// own: it is the driver of the player's car, and gives that car controls
// made from the keys and the pad when asked. Set up once at start-up; read
// once per frame by the frame routine.
class InputManager : public Driver {
  public:
    // What the pad did this frame that the key state cannot show: the axis
    // values that acted (after the bindings and the dead zone), each only
    // when it acted. Recordings write these.
    struct PadReading {
        bool steering = false, throttling = false, looking[2] = {false, false};
        float steer = 0, throttle = 0, look[2] = {0, 0};  // look: x, y
        // The brake's depth from a pad axis bound to it, while driving.
        bool braking = false;
        float brake = 0;
    };

    InputManager(KeyboardAndMouse* devices, Walker& walker, Camera& camera,
                 GameControllers* pads = nullptr, const Controls& controls = Controls::defaults());
    ~InputManager() override;
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Creates and sets up both devices, reporting each failed step in a box
    // captioned "Erreur critique" (through report/); always returns 1.
    int createDevices();
    bool isDrivingCar() const { return drivingCar; }
    // The keyboard as read this frame, before the bindings: for keys that
    // are no action (F11, F12), which g_keyState leaves out.
    const std::uint8_t* rawKeyState() const { return rawKeys_; }
    // Escape was down in the last keyboard read: the frame routine asks the
    // loop to end once the frame is over.
    bool quitRequested() const { return quitAsked; }
    // True once for each press of the rescue key; asking clears it.
    bool takeRescueRequest();

    // Reads the keyboard and applies the key tables of the current mode. A
    // read that fails leaves the last key state in place.
    void readKeyboard();
    // The car's controls from the last keyboard read: what the driving keys
    // and the pad make of the car as it stands (the arrows step from where
    // the wheels and the throttle are). None in a read made on foot.
    bool drive(const Car& car, CarControls& controls) override;
    bool seated() const override { return drivingCar; }
    // Reads every buffered mouse event and turns the walker with it.
    void readMouse();
    // On foot, the pad's look stick turns the walker as the mouse does, at a
    // rate per second.
    void lookWithPad(float frameTime);
    const PadReading& padReading() const { return padReading_; }
    // While the game is paused: the keyboard and the pad read into the raw
    // and action states (and Escape noted), but no key table applied, so
    // nothing in the game moves or changes.
    void readKeyboardOnly();
    // The pad as last read, plugged in or at rest.
    const PadState& padState() const { return pad_; }
    // The menu's settings for the mouse look (see Controls), from the next
    // mouse event on; only when the controls kept the scaling adjustable.
    void setMouseLook(float settingsSensitivity, bool invert);
    const Controls& controls() const { return controls_; }
    // The window has the focus again: hold the mouse again.
    void onFocusGained();
    // When set, a key giving get-in-or-out or the next camera acts in the
    // frame it goes down only (the live keyboard); otherwise in every frame
    // it is held (scripts and replays).
    void setTogglesOncePerPress(bool on) { togglesOncePerPress_ = on; }

  private:
    void setUpKeyboard();
    void readRawKeys();
    void setUpMouse();
    void report(Result result, const char* text);
    void applyDrivingKeys();
    void applyWalkingKeys();
    void readPad();
    void buildActionState();
    bool padInputDown(const BoundInput& input) const;
    float padInputDepth(const BoundInput& input) const;
    float padAxis(AxisAction action) const;

    Controls controls_;
    // The keyboard as last read, before the bindings turn it into actions.
    std::uint8_t rawKeys_[256] = {};
    GameControllers* pads_ = nullptr;
    PadState pad_;
    bool padPlugged_ = false;
    bool padActionHeld_[kActionCount] = {};
    bool keyActionHeld_[kActionCount] = {};
    bool togglesOncePerPress_ = false;
    PadReading padReading_;
    float lookCarried_[2] = {0, 0};
    std::unique_ptr<ScaledMouse> scaledMouse_;
    // The rescue and the previous camera act once per press, not in every
    // frame their key is held.
    bool rescueHeld = false;
    bool rescueRequested = false;
    bool previousCameraHeld = false;
    std::int32_t cycleLimit = 0;
    bool drivingCar = true;
    bool quitAsked = false;
    KeyboardAndMouse* devices = nullptr;
    bool inputSystem = false;
    InputDevice* keyboard = nullptr;
    // The driving keys and pad of the last read, for drive().
    struct DrivingInput {
        bool active = false;
        bool left = false, right = false, up = false, down = false, handbrake = false;
        bool brake = false;
    };
    DrivingInput driving_;
    Walker& walker;
    Camera& camera;
};
