#include "app/display_keys.h"

#include <ctime>

#include "app/globals.h"
#include "app/screenshot_saver.h"
#include "gfx/device.h"
#include "platform/key_codes.h"
#include "platform/platform.h"

namespace {

// Down in the actions' state or on the keyboard itself (keys bound to no
// action reach only the latter).
bool keyDown(std::uint8_t key) {
    const std::uint8_t raw = g_input ? g_input->rawKeyState()[key] : 0;
    return ((g_keyState[key] | raw) & kKeyDown) != 0;
}

}  // namespace

bool DisplayKeys::pressed(std::uint8_t key) {
    const bool down = keyDown(key);
    const bool wentDown = down && !wasDown_[key];
    wasDown_[key] = down;
    return wentDown;
}

void DisplayKeys::afterStartUp() {
    if (!screenshots_ || !g_device) return;
    int width = 0, height = 0;
    g_device->backBufferSize(width, height);
    screenshots_->reserve(width, height);
}

void DisplayKeys::afterInput(const FrameInfo&) {
    // Every key is read every frame, so a press is never seen twice.
    const bool f11 = pressed(Key::F11);
    const bool enter = pressed(Key::Return);
    const bool keypadEnter = pressed(Key::NumpadEnter);
    // Alt counts when it was down in this frame or the last: a quick Alt+Enter
    // can let go of Alt before the frame that sees Enter.
    const bool altNow = keyDown(Key::LAlt) || keyDown(Key::RAlt);
    const bool alt = altNow || altWasDown_;
    altWasDown_ = altNow;
    if ((f11 || (alt && (enter || keypadEnter))) && g_platform)
        g_platform->setFullscreen(!g_platform->isFullscreen());
    if (pressed(Key::F12)) screenshotAsked_ = true;
}

void DisplayKeys::frameFinished(const FrameInfo&) {
    if (!screenshotAsked_) return;
    screenshotAsked_ = false;
    if (screenshots_ && g_device) screenshots_->capture(*g_device, std::time(nullptr));
}
