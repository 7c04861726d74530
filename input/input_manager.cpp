#include "input/input_manager.h"

#include <cmath>
#include <cstring>

#include "input/camera.h"
#include "input/scaled_mouse.h"
#include "platform/key_codes.h"
#include "report/message_box.h"
#include "sim/car.h"
#include "sim/car_controls.h"
#include "sim/walker.h"

InputDevice* g_mouse = nullptr;
std::uint8_t g_keyState[256] = {};

namespace {

bool down(std::uint8_t code) {
    return (g_keyState[code] & kKeyDown) != 0;
}

// The keys that flip a state each frame they are given: a tap of a few
// frames would leave it anywhere. The camera keys F1-F8 set a mode, so
// holding them does no harm.
bool isToggle(std::uint8_t key) {
    return key == Key::P || key == Key::V;
}

// At full deflection the pad's stick steers to the lock and looks around
// at two radians a second (the walker turns a radian per 500 counts).
constexpr float kFullLockDegrees = 45.0f;
constexpr float kLookCountsPerSecond = 1000.0f;

}  // namespace

InputManager::InputManager(KeyboardAndMouse* p, Walker& w, Camera& cam, GameControllers* pads,
                           const Controls& controls)
    : controls_(controls), pads_(pads), devices(p), walker(w), camera(cam) {}

InputManager::~InputManager() {
    if (scaledMouse_ && g_mouse == scaledMouse_.get()) g_mouse = nullptr;
}

void InputManager::report(Result result, const char* text) {
    if (result != kInputOk) showMessageBox(true, text, "Erreur critique");
}

// Steps that need a device whose creation failed are skipped: the device does
// not exist, and its failure has already been reported.
int InputManager::createDevices() {
    const Result created = devices->openInput();
    report(created, "Impossible de créer objet DirectInput");
    inputSystem = created == kInputOk;
    setUpKeyboard();
    setUpMouse();
    return 1;
}

void InputManager::setUpKeyboard() {
    if (inputSystem) {
        keyboard = devices->createInputDevice(InputDeviceKind::Keyboard);
        report(keyboard ? kInputOk : kInputGenericFailure,
               "Impossible d'obtenir le device clavier");
    }
    if (keyboard) {
        report(keyboard->setDataFormat(), "Impossible de définir le format de donnée");
        report(keyboard->setAccess(InputAccess::SharedInBackground),
               "Impossible de spécifié le niveau de coopération");
        report(keyboard->acquire(), "Impossible d'acquirir le clavier");
    }
    cycleLimit = camera.getCycleLimit();
}

void InputManager::setUpMouse() {
    if (inputSystem) {
        g_mouse = devices->createInputDevice(InputDeviceKind::Mouse);
        report(g_mouse ? kInputOk : kInputGenericFailure,
               "Impossible d'obtenir le device de la souris");
    }
    if (!g_mouse) return;
    report(g_mouse->setDataFormat(), "Impossible de définir le format de donnée de la souris");
    report(g_mouse->setAccess(InputAccess::ExclusiveInForeground),
           "Impossible  de définir le niveau de coopération de la souris");
    report(g_mouse->setEventNotification(), "Impossible  de notifier l'événement ");
    report(g_mouse->setBufferSize(kMouseBufferSize),
           "Impossible  de notifier les propriétés de la souris ");
    report(g_mouse->acquire(), "Impossible  d'acquirir la souris ");
    const float sensitivity = controls_.mouseSensitivity * controls_.settingsSensitivity;
    if (sensitivity != 1.0f || controls_.invertMouseLook || controls_.lookAdjustable) {
        scaledMouse_ =
            std::make_unique<ScaledMouse>(*g_mouse, sensitivity, controls_.invertMouseLook);
        g_mouse = scaledMouse_.get();
    }
}

void InputManager::setMouseLook(float settingsSensitivity, bool invert) {
    controls_.settingsSensitivity = settingsSensitivity;
    controls_.invertMouseLook = invert;
    if (scaledMouse_) scaledMouse_->set(controls_.mouseSensitivity * settingsSensitivity, invert);
}

void InputManager::readKeyboardOnly() {
    readRawKeys();
    readPad();
    buildActionState();
    quitAsked = down(Key::Escape);
    // What the mouse did meanwhile turns nothing, now or after.
    if (!g_mouse) return;
    MouseEvent events[kMouseBufferSize];
    std::uint32_t count = kMouseBufferSize;
    while (g_mouse->readEvents(events, count) == kInputOk && count == kMouseBufferSize) {
        count = kMouseBufferSize;
    }
}

void InputManager::readRawKeys() {
    if (keyboard) {
        // Read into a scratch state: a failed read keeps the last one whole.
        std::uint8_t state[256];
        Result r = keyboard->readKeyState(256, state);
        if (r == kInputLost && keyboard->acquire() == kInputOk) {
            r = keyboard->readKeyState(256, state);
        }
        if (r == kInputOk) std::memcpy(rawKeys_, state, sizeof state);
    }
}

void InputManager::readKeyboard() {
    readRawKeys();
    readPad();
    buildActionState();
    driving_ = DrivingInput{};
    if (drivingCar) {
        applyDrivingKeys();
    } else {
        applyWalkingKeys();
    }
    if (down(Key::P)) drivingCar = !drivingCar;
    quitAsked = down(Key::Escape);
    const bool rescue = down(Key::Backspace);
    if (rescue && !rescueHeld) rescueRequested = true;
    rescueHeld = rescue;
}

bool InputManager::takeRescueRequest() {
    const bool requested = rescueRequested;
    rescueRequested = false;
    return requested;
}

void InputManager::applyDrivingKeys() {
    driving_.active = true;
    driving_.left = down(Key::Left);
    driving_.right = down(Key::Right);
    driving_.up = down(Key::Up);
    driving_.down = down(Key::Down);
    // The handbrake acts while right Ctrl is held and lets go as soon as it is not.
    driving_.handbrake = down(Key::RControl);
    driving_.brake = down(Key::Space);
    for (int i = 0; i < 8; ++i) {
        if (down(static_cast<std::uint8_t>(Key::F1 + i))) camera.setMode(i);
    }
    if (down(Key::V)) {
        const int mode = camera.getMode();
        camera.setMode(mode < cycleLimit ? mode + 1 : 0);
    }
    // Only bindings give this one, and it acts once per press from any of them.
    const bool previous = down(Key::PreviousCamera);
    if (previous && !previousCameraHeld) {
        const int mode = camera.getMode();
        camera.setMode(mode > 0 && mode <= cycleLimit ? mode - 1 : cycleLimit);
    }
    previousCameraHeld = previous;
}

// Each arrow steps the wheels or the throttle from where they stand, the
// two of a pair one after the other; the pad's stick and trigger set
// targets the car moves toward at the same rates, and a held key has the
// last word. The steps are worked out here, so the targets handed on are
// exactly where the keys take the car.
bool InputManager::drive(const Car& car, CarControls& out) {
    if (!driving_.active) return false;
    out = CarControls{};
    float steering = car.getSteeringAngle();
    if (driving_.left) steering = steppedSteering(steering, -1.0f);
    if (driving_.right) steering = steppedSteering(steering, 1.0f);
    out.steering = driving_.left || driving_.right;
    out.steeringTarget = steering;
    if (padReading_.steering && !out.steering) {
        out.steering = true;
        out.steeringTarget = padReading_.steer * kFullLockDegrees;
    }
    float throttle = car.getThrottle();
    if (driving_.up) throttle = steppedThrottle(throttle, 1.0f);
    if (driving_.down) throttle = steppedThrottle(throttle, -1.0f);
    out.throttleHeld = driving_.up;
    if (padReading_.throttling && !driving_.up) {
        throttle = throttleMovedToward(throttle, padReading_.throttle);
        out.throttleHeld = true;
    }
    out.throttle = throttle;
    out.handbrake = driving_.handbrake;
    // The brake's key (or a pad button given it) brakes in full; the pad's
    // trigger by its depth.
    out.brake = driving_.brake ? 1.0f : padReading_.brake;
    return true;
}

void InputManager::applyWalkingKeys() {
    if (down(Key::Left)) walker.setSideInput(1.0f);
    if (down(Key::Right)) walker.setSideInput(-1.0f);
    if (down(Key::Up)) walker.setForwardInput(1.0f);
    if (down(Key::Down)) walker.setForwardInput(-1.0f);
    if (down(Key::F1)) camera.setMode(0);
    if (down(Key::F2)) camera.setMode(8);
}

void InputManager::readMouse() {
    if (!g_mouse) return;
    MouseEvent event{};
    for (;;) {
        std::uint32_t count = 1;
        Result r = g_mouse->readEvents(&event, count);
        if (r == kInputLost && g_mouse->acquire() == kInputOk) {
            count = 1;
            r = g_mouse->readEvents(&event, count);
        }
        if (r != kInputOk || count == 0) return;
        if (event.input == MouseInput::MoveX) {
            walker.mouseLook(2.0f, event.data);
        } else if (event.input == MouseInput::MoveY) {
            walker.mouseLook(1.0f, event.data);
        }
    }
}

void InputManager::onFocusGained() {
    if (g_mouse) g_mouse->acquire();
}
void InputManager::readPad() {
    padPlugged_ = pads_ && pads_->readPad(pad_);
    if (!padPlugged_) pad_ = PadState{};
}

bool InputManager::padInputDown(const BoundInput& input) const {
    const float dz = controls_.padDeadZone;
    if (input.kind == BoundInput::Kind::PadButton)
        return input.code < kPadButtonCount && pad_.held(PadButton(input.code));
    if (input.kind != BoundInput::Kind::PadAxis || input.code >= kPadAxisCount) return false;
    const float v = pad_.axes[input.code];
    return input.negative ? v < -dz : v > dz;
}

// How far a pad axis is pushed towards the end it is bound by, once past the
// dead zone (0 before it); a button gives 1 while held.
float InputManager::padInputDepth(const BoundInput& input) const {
    if (input.kind != BoundInput::Kind::PadAxis) return padInputDown(input) ? 1.0f : 0.0f;
    if (!padInputDown(input)) return 0.0f;
    const float v = pad_.axes[input.code];
    return input.negative ? -v : v;
}

float InputManager::padAxis(AxisAction action) const {
    const Controls::AxisBinding& b = controls_.axes[static_cast<int>(action)];
    if (!b.bound) return 0.0f;
    const float v = pad_.axis(b.axis);
    return b.inverted ? -v : v;
}

// The frame's action state, under the default keys: a bound key counts while
// it is held, as keys always have (the live keyboard's P and V only in the
// frame they go down); a pad button for an action the game repeats every
// frame (getting in, the cameras...) counts only in the frame it goes down,
// so holding it does not toggle the car every frame.
void InputManager::buildActionState() {
    std::memset(g_keyState, 0, sizeof g_keyState);
    float brakeDepth = 0;
    for (int a = 0; a < kActionCount; ++a) {
        const Controls::Binding& b = controls_.actions[a];
        const std::uint8_t key = kActions[a].key;
        const bool byDepth = kActions[a].repeat == Repeat::ByDepth;
        // A code no keyboard sends comes only from a replay: it stands for
        // its action whatever the bindings.
        bool keyHeld = !isKeyboardKey(key) && (rawKeys_[key] & kKeyDown) != 0;
        bool padHeld = false;
        float depth = 0;
        for (int i = 0; i < b.count; ++i) {
            if (b.inputs[i].kind == BoundInput::Kind::Key) {
                keyHeld = keyHeld || (rawKeys_[b.inputs[i].code] & kKeyDown) != 0;
            } else if (byDepth && b.inputs[i].kind == BoundInput::Kind::PadAxis) {
                depth = std::fmax(depth, padInputDepth(b.inputs[i]));
            } else {
                padHeld = padHeld || padInputDown(b.inputs[i]);
            }
        }
        if (key == Key::Space) brakeDepth = depth;
        const bool oncePerPress = kActions[a].repeat == Repeat::OncePerPress;
        const bool padActs = oncePerPress ? padHeld && !padActionHeld_[a] : padHeld;
        padActionHeld_[a] = padHeld;
        const bool keyActs =
            togglesOncePerPress_ && isToggle(key) ? keyHeld && !keyActionHeld_[a] : keyHeld;
        keyActionHeld_[a] = keyHeld;
        if (keyActs || padActs) g_keyState[key] = kKeyDown;
    }

    padReading_ = PadReading{};
    if (!padPlugged_) return;
    const float dz = controls_.padDeadZone;
    if (drivingCar) {
        const float steer = padAxis(AxisAction::Steer);
        const float throttle = padAxis(AxisAction::Throttle);
        padReading_.steering = std::fabs(steer) > dz;
        padReading_.steer = padReading_.steering ? steer : 0.0f;
        padReading_.throttling = throttle > dz;
        padReading_.throttle = padReading_.throttling ? throttle : 0.0f;
        padReading_.braking = brakeDepth > 0.0f;
        padReading_.brake = brakeDepth;
        return;
    }
    // On foot the left stick walks as the arrows do.
    const float walk = padAxis(AxisAction::Walk);
    const float step = padAxis(AxisAction::Step);
    if (walk > dz) g_keyState[Key::Up] = kKeyDown;
    if (walk < -dz) g_keyState[Key::Down] = kKeyDown;
    if (step > dz) g_keyState[Key::Left] = kKeyDown;
    if (step < -dz) g_keyState[Key::Right] = kKeyDown;
    const float look[2] = {padAxis(AxisAction::LookX), padAxis(AxisAction::LookY)};
    for (int i = 0; i < 2; ++i) {
        padReading_.looking[i] = std::fabs(look[i]) > dz;
        padReading_.look[i] = padReading_.looking[i] ? look[i] : 0.0f;
    }
}

void InputManager::lookWithPad(float frameTime) {
    const float axis[2] = {Walker::kHorizontalAxis, Walker::kVerticalAxis};
    for (int i = 0; i < 2; ++i) {
        if (!padReading_.looking[i] || !std::isfinite(frameTime)) {
            lookCarried_[i] = 0.0f;
            continue;
        }
        // Fractions of a count are carried, so a light push still turns.
        const float wanted =
            padReading_.look[i] * kLookCountsPerSecond * frameTime + lookCarried_[i];
        const float limit = 1.0e6f;  // a frame of minutes at most
        const float clamped = wanted > limit ? limit : (wanted < -limit ? -limit : wanted);
        const float whole = std::trunc(clamped);
        lookCarried_[i] = clamped - whole;
        if (whole != 0.0f) walker.mouseLook(axis[i], static_cast<std::int32_t>(whole));
    }
}
