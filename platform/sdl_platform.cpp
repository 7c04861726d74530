#include "platform/sdl_platform.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/sdl_key_map.h"

// Keyboard: the window's own key state. A desktop does not let a window read
// keys meant for another, so while the window lacks the focus every key reads
// as up (the old game could read the keyboard in the background). A key that
// went down since the last read counts as down in this read even when it is
// already up again: a tap shorter than a frame is not lost.
class SdlPlatform::Keyboard : public InputDevice {
  public:
    explicit Keyboard(SdlWindow& window) : window_(window) {}
    Result setDataFormat() override { return kInputOk; }
    Result setAccess(InputAccess) override { return kInputOk; }
    Result setEventNotification() override { return kInputOk; }
    Result setBufferSize(std::uint32_t) override { return kInputOk; }
    Result acquire() override {
        acquired_ = true;
        return kInputOk;
    }
    Result unacquire() override {
        acquired_ = false;
        return kInputOk;
    }
    Result readKeyState(std::uint32_t size, std::uint8_t* state) override {
        if (!acquired_) return kInputNotAcquired;
        std::memset(state, 0, size);
        if (!window_.hasInputFocus()) {
            pressed_.fill(0);
            return kInputOk;
        }
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        for (int sc = 0; sc < count; ++sc) {
            if (!keys[sc]) continue;
            const std::uint8_t code = keyCodeForSdlScancode(sc);
            if (code != 0 && code < size) state[code] = 0x80;
        }
        for (std::uint32_t code = 0; code < size && code < pressed_.size(); ++code)
            state[code] |= pressed_[code];
        pressed_.fill(0);
        return kInputOk;
    }
    // A key-down event from the queue, held until the next read.
    void onKeyDown(int scancode) {
        const std::uint8_t code = keyCodeForSdlScancode(scancode);
        if (code != 0) pressed_[code] = 0x80;
    }
    Result readEvents(MouseEvent*, std::uint32_t& count) override {
        count = 0;
        return kInputGenericFailure;
    }

  private:
    SdlWindow& window_;
    bool acquired_ = false;
    std::array<std::uint8_t, 256> pressed_{};
};

// Mouse: relative motion held exclusively (hidden cursor, relative mode)
// while acquired. Losing the focus drops the hold; the next read reports the
// device lost once, then not acquired until the game acquires it again.
class SdlPlatform::Mouse : public InputDevice {
  public:
    explicit Mouse(SdlWindow& window) : window_(window) {}
    Result setDataFormat() override { return kInputOk; }
    Result setAccess(InputAccess) override { return kInputOk; }
    Result setEventNotification() override { return kInputOk; }
    Result setBufferSize(std::uint32_t) override { return kInputOk; }
    Result acquire() override {
        if (acquired_) return kInputOk;
        if (!window_.hasInputFocus()) return kInputGenericFailure;
        acquired_ = true;
        lostPending_ = false;
        buffer_.clear();
        window_.setRelativeMouse(true);
        return kInputOk;
    }
    Result unacquire() override {
        if (acquired_) window_.setRelativeMouse(false);
        acquired_ = false;
        return kInputOk;
    }
    Result readKeyState(std::uint32_t, std::uint8_t*) override { return kInputGenericFailure; }
    Result readEvents(MouseEvent* events, std::uint32_t& count) override {
        if (lostPending_) {
            lostPending_ = false;
            count = 0;
            return kInputLost;
        }
        if (!acquired_) {
            count = 0;
            return kInputNotAcquired;
        }
        std::uint32_t taken = 0;
        while (taken < count && buffer_.pop(events[taken])) ++taken;
        count = taken;
        return kInputOk;
    }

    void onMotion(int dx, int dy) {
        if (!acquired_) return;
        if (dx != 0) buffer_.push({MouseInput::MoveX, 0, dx});
        if (dy != 0) buffer_.push({MouseInput::MoveY, 0, dy});
    }
    void onButton(int index, bool down) {
        if (acquired_)
            buffer_.push({MouseInput::Button, static_cast<std::uint8_t>(index), down ? 0x80 : 0});
    }
    void onFocusLost() {
        if (!acquired_) return;
        unacquire();
        lostPending_ = true;
    }

  private:
    SdlWindow& window_;
    MouseBuffer buffer_;
    bool acquired_ = false;
    bool lostPending_ = false;
};

SdlPlatform::SdlPlatform(bool boxesToStderr) : boxesToStderr_(boxesToStderr) {}

SdlPlatform::~SdlPlatform() {
    stopUi();
    pads_.close();
    mouse_.reset();
    keyboard_.reset();
    window_.destroy();
    SDL_Quit();
}

bool SdlPlatform::createWindow(const char* title, int x, int y, int outerWidth, int outerHeight) {
    if (!SdlWindow::initVideo(false)) return false;
    // With no display SDL falls back on a driver that shows nothing: the game
    // would run where no one can see it or close it. Only when asked for by
    // name (SDL_VIDEODRIVER) is such a driver taken.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        std::fprintf(stderr, "SDL: no display to open a window on\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return window_.create(title, x, y, outerWidth, outerHeight, true);
}

bool SdlPlatform::hasWindow() const {
    return window_.exists();
}
bool SdlPlatform::isOnDisplay() const {
    return window_.isOnDisplay();
}
void SdlPlatform::clientSize(int& width, int& height) const {
    window_.clientSize(width, height);
}
void SdlPlatform::destroyWindow() {
    window_.destroy();
}
bool SdlPlatform::setFullscreen(bool on) {
    return window_.setFullscreen(on);
}
bool SdlPlatform::isFullscreen() const {
    return window_.isFullscreen();
}
bool SdlPlatform::createGLContext() {
    return window_.createGLContext();
}
void SdlPlatform::destroyGLContext() {
    window_.destroyGLContext();
}
void SdlPlatform::drawableSize(int& width, int& height) const {
    window_.drawableSize(width, height);
}
void SdlPlatform::setSwapInterval(int interval) {
    window_.setSwapInterval(interval);
}
void SdlPlatform::swapBuffers() {
    window_.swapBuffers();
}

bool SdlPlatform::pollEvent(WindowEvent& out) {
    if (!posted_.empty()) {
        out = posted_.front();
        posted_.pop_front();
        return true;
    }
    SDL_Event e;
    if (SDL_PollEvent(&e) == 0) return false;
    // The menu's toolkit sees every event too, while it is drawn.
    if (uiStarted_) window_.uiEvent(&e);
    out = WindowEvent{};
    switch (e.type) {
        case SDL_QUIT:
            out.kind = EventKind::Close;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.kind = EventKind::Close;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.kind = EventKind::FocusGained;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.kind = EventKind::FocusLost;
                if (mouse_) mouse_->onFocusLost();
            }
            break;
        case SDL_KEYDOWN:
            if (keyboard_) keyboard_->onKeyDown(e.key.keysym.scancode);
            break;
        case SDL_MOUSEMOTION:
            if (mouse_) mouse_->onMotion(e.motion.xrel, e.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (mouse_) mouse_->onButton(e.button.button - 1, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        default:
            break;
    }
    return true;
}

bool SdlPlatform::startUi() {
    uiStarted_ = window_.startUi();
    return uiStarted_;
}

void SdlPlatform::stopUi() {
    window_.stopUi();
    uiStarted_ = false;
}

// ImGui's SDL backend measures the time itself.
void SdlPlatform::newUiFrame(float) {
    window_.newUiFrame();
}

void SdlPlatform::requestQuit(int exitCode) {
    posted_.push_back(WindowEvent{EventKind::Quit, exitCode});
}

bool SdlPlatform::counterFrequency(std::int64_t& frequency) {
    frequency = static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
    return frequency != 0;
}

std::int64_t SdlPlatform::counterTicks() {
    return static_cast<std::int64_t>(SDL_GetPerformanceCounter());
}

std::uint32_t SdlPlatform::milliseconds() {
    return SDL_GetTicks();
}

void SdlPlatform::messageBox(bool ownedByWindow, const char* text, const char* caption) {
    if (boxesToStderr_ || !window_.showMessageBox(ownedByWindow, text, caption)) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}

Result SdlPlatform::openInput() {
    return kInputOk;
}

InputDevice* SdlPlatform::createInputDevice(InputDeviceKind kind) {
    if (kind == InputDeviceKind::Keyboard) {
        if (!keyboard_) keyboard_ = std::make_unique<Keyboard>(window_);
        return keyboard_.get();
    }
    if (!mouse_) mouse_ = std::make_unique<Mouse>(window_);
    return mouse_.get();
}
