#include "input/input_manager.h"

#include <cstring>

#include "input/camera.h"
#include "platform/key_codes.h"
#include "report/message_box.h"
#include "sim/car.h"
#include "sim/walker.h"

InputDevice* g_mouse = nullptr;
std::uint8_t g_keyState[256] = {};

namespace {

bool down(std::uint8_t code) {
    return (g_keyState[code] & kKeyDown) != 0;
}

}  // namespace

InputManager::InputManager(KeyboardAndMouse* p, Car& c, Walker& w, Camera& cam)
    : devices(p), car(c), walker(w), camera(cam) {}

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
}

void InputManager::readKeyboard() {
    if (keyboard) {
        // Read into a scratch state: a failed read keeps the last one whole.
        std::uint8_t state[256];
        Result r = keyboard->readKeyState(256, state);
        if (r == kInputLost && keyboard->acquire() == kInputOk) {
            r = keyboard->readKeyState(256, state);
        }
        if (r == kInputOk) std::memcpy(g_keyState, state, sizeof state);
    }
    if (drivingCar) {
        applyDrivingKeys();
    } else {
        applyWalkingKeys();
    }
    if (down(Key::P)) {
        // Leaving the car lets go of the handbrake: on foot nothing else would.
        if (drivingCar) car.applyHandbrake(false);
        drivingCar = !drivingCar;
    }
    quitAsked = down(Key::Escape);
}

void InputManager::applyDrivingKeys() {
    if (down(Key::Left)) {
        car.steer(-1.0f);
        car.setSteeringHeld(true);
    }
    if (down(Key::Right)) {
        car.steer(1.0f);
        car.setSteeringHeld(true);
    }
    if (down(Key::Up)) {
        car.adjustThrottle(1.0f);
        car.setThrottleHeld(true);
    }
    if (down(Key::Down)) car.adjustThrottle(-1.0f);
    // The handbrake acts while right Ctrl is held and lets go as soon as it is not.
    car.applyHandbrake(down(Key::RControl));
    for (int i = 0; i < 8; ++i) {
        if (down(static_cast<std::uint8_t>(Key::F1 + i))) camera.setMode(i);
    }
    if (down(Key::V)) {
        const int mode = camera.getMode();
        camera.setMode(mode < cycleLimit ? mode + 1 : 0);
    }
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
