#include "platform/scripted_platform.h"

#if !VELBRISK_HEADLESS
#include <imgui.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A fixed-step run whose frames have taken no step for this long ends.
constexpr int kMostFramesWithoutStep = 100000;

}  // namespace

// One scripted input device; the keyboard reads the frame's key state, the
// mouse the frame's buffered events.
class ScriptedPlatform::Device : public InputDevice {
  public:
    Device(ScriptedPlatform& owner, InputDeviceKind kind) : owner_(owner), kind_(kind) {}

    Result setDataFormat() override { return step("format"); }
    Result setAccess(InputAccess) override { return step("coop"); }
    Result setEventNotification() override { return step("event"); }
    Result setBufferSize(std::uint32_t) override { return step("buffer"); }
    Result acquire() override {
        const Result r = step("acquire");
        if (r == kInputOk) acquired_ = true;
        return r;
    }
    Result unacquire() override {
        acquired_ = false;
        return kInputOk;
    }
    Result readKeyState(std::uint32_t size, std::uint8_t* state) override {
        if (kind_ != InputDeviceKind::Keyboard) return kInputGenericFailure;
        if (!acquired_) return kInputNotAcquired;
        // Copies at most the 256 bytes held; a larger `size` leaves the rest of `state` untouched.
        std::memcpy(state, owner_.keys_.data(), size < 256 ? size : 256);
        return kInputOk;
    }
    Result readEvents(MouseEvent* events, std::uint32_t& count) override {
        if (kind_ != InputDeviceKind::Mouse) return kInputGenericFailure;
        if (!acquired_) {
            count = 0;
            return kInputNotAcquired;
        }
        // Room is tested before popping, so an event that does not fit stays buffered: with 5
        // waiting and `count` 3, three are taken and two are left for the next call.
        std::uint32_t taken = 0;
        while (taken < count && owner_.mouseBuffer_.pop(events[taken])) ++taken;
        count = taken;
        return kInputOk;
    }
    bool acquired() const { return acquired_; }

  private:
    // Builds the name looked up in failingSteps, such as "mouse.buffer" for the mouse's
    // setBufferSize. A listed step fails on every call, not just the first.
    Result step(const char* name) {
        const std::string prefix = kind_ == InputDeviceKind::Keyboard ? "keyboard." : "mouse.";
        return owner_.stepFails(prefix + name) ? kInputGenericFailure : kInputOk;
    }

    ScriptedPlatform& owner_;
    InputDeviceKind kind_;
    bool acquired_ = false;
};

ScriptedPlatform::ScriptedPlatform(InputScript script, Options options)
    : script_(std::move(script)), options_(std::move(options)) {}

// Defined here because the header only declares Device, and destroying the unique_ptr members
// needs the complete type.
ScriptedPlatform::~ScriptedPlatform() {
    keyboard_.reset();
    mouse_.reset();
    window_.reset();
}

bool ScriptedPlatform::createWindow(const char* title, int x, int y, int outerWidth,
                                    int outerHeight) {
    if (options_.failWindow) return false;
    if (options_.glWindow) {
        if (!SdlWindow::initVideo(!options_.visible)) return false;
        window_ = std::make_unique<SdlWindow>();
        if (!window_->create(title, x, y, outerWidth, outerHeight, options_.visible)) {
            window_.reset();
            return false;
        }
    }
    // Reached only on success. With glWindow off, window_ stays null but this flag still makes
    // hasWindow true, and clientSize reports the requested outer size.
    windowOpen_ = true;
    windowWidth_ = outerWidth;
    windowHeight_ = outerHeight;
    return true;
}

bool ScriptedPlatform::hasWindow() const {
    return windowOpen_;
}

// Only a visible run's window is a real one; the others draw on SDL's
// offscreen driver, or on nothing at all.
bool ScriptedPlatform::isOnDisplay() const {
    return window_ && window_->isOnDisplay();
}

void ScriptedPlatform::clientSize(int& width, int& height) const {
    if (window_) {
        window_->clientSize(width, height);
    } else {
        width = windowOpen_ ? windowWidth_ : 0;
        height = windowOpen_ ? windowHeight_ : 0;
    }
}

void ScriptedPlatform::destroyWindow() {
    if (window_) window_->destroy();
    window_.reset();
    windowOpen_ = false;
    fullscreen_ = false;
}

// Fullscreen here is the window taking the scripted desktop's size, and
// giving it back: what the device and the camera see of the real thing.
bool ScriptedPlatform::setFullscreen(bool on) {
    if (!windowOpen_) return false;
    if (on == fullscreen_) return true;
    if (on) clientSize(windowedWidth_, windowedHeight_);
    windowWidth_ = on ? options_.desktopWidth : windowedWidth_;
    windowHeight_ = on ? options_.desktopHeight : windowedHeight_;
    if (window_) window_->resize(windowWidth_, windowHeight_);
    fullscreen_ = on;
    return true;
}

bool ScriptedPlatform::isFullscreen() const {
    return fullscreen_;
}

bool ScriptedPlatform::createGLContext() {
    return window_ && window_->createGLContext();
}
void ScriptedPlatform::destroyGLContext() {
    if (window_) window_->destroyGLContext();
}
void ScriptedPlatform::drawableSize(int& width, int& height) const {
    clientSize(width, height);
}
void ScriptedPlatform::setSwapInterval(int interval) {
    // Offscreen there is nothing to wait for; a visible replay runs flat out too.
    if (window_) window_->setSwapInterval(options_.visible ? 0 : interval);
}
void ScriptedPlatform::swapBuffers() {
    if (window_) window_->swapBuffers();
}

bool ScriptedPlatform::pollEvent(WindowEvent& out) {
    if (!posted_.empty()) {
        out = posted_.front();
        posted_.pop_front();
        return true;
    }
    if (!injected_.empty()) {
        out = injected_.front();
        injected_.pop_front();
        if (out.kind == EventKind::FocusLost && mouse_ && mouse_->acquired()) {
            mouse_->unacquire();
        }
        return true;
    }
    const int started = options_.fixedStep ? stepsStarted_ : framesStarted_;
    // Frames of no time never reach the next step: end rather than spin.
    const bool stalled = options_.fixedStep && framesWithoutStep_ > kMostFramesWithoutStep;
    if ((started >= options_.frames || stalled) && !closeSent_) {
        if (stalled) messageBox(false, "the script's frames hold no time: no step was reached", "replay");
        closeSent_ = true;
        out = WindowEvent{EventKind::Close, 0};
        return true;
    }
    return false;
}

void ScriptedPlatform::requestQuit(int exitCode) {
    posted_.push_back(WindowEvent{EventKind::Quit, exitCode});
}

bool ScriptedPlatform::counterFrequency(std::int64_t& frequency) {
    frequency = options_.performanceCounter ? kTicksPerSecond : 0;
    return options_.performanceCounter;
}

float ScriptedPlatform::scriptedFrameTime(int frame) const {
    return script_.frameTime(frame, options_.defaultFrameTime);
}

// The first clock read is the timer's start; every later read begins a frame
// and advances the clock by exactly that frame's scripted time.
void ScriptedPlatform::readClock() {
    if (counterReads_++ > 0) {
        const int frame = options_.fixedStep ? stepsStarted_ : framesStarted_;
        const double ticks =
            static_cast<double>(scriptedFrameTime(frame)) * static_cast<double>(kTicksPerSecond);
        counter_ += static_cast<std::int64_t>(std::llround(ticks));
        beginFrame(frame);
    }
}

std::int64_t ScriptedPlatform::counterTicks() {
    readClock();
    return counter_;
}

// Without the counter the game reads this millisecond clock instead: it
// moves in whole milliseconds, so short frames come out as 0 or 0.001 s.
std::uint32_t ScriptedPlatform::milliseconds() {
    // With the counter in use, this clock must not advance time, or reading it would begin an
    // extra frame.
    if (!options_.performanceCounter) readClock();
    // Dividing the running total keeps fractions from being lost: frames of 1/60 s read 16, 33,
    // 50.
    return static_cast<std::uint32_t>(counter_ / (kTicksPerSecond / 1000));
}

void ScriptedPlatform::beginFrame(int frame) {
    ++framesStarted_;
    if (options_.fixedStep) {
        ++framesWithoutStep_;
        return;
    }
    takeInput(frame);
}

bool ScriptedPlatform::beginStep() {
    if (!options_.fixedStep) return true;
    if (stepsStarted_ >= options_.frames) return false;
    framesWithoutStep_ = 0;
    takeInput(stepsStarted_++);
    return true;
}

void ScriptedPlatform::takeInput(int frame) {
    script_.keyState(frame, keys_.data());
    padPlugged_ = script_.padState(frame, padState_);
    MouseEvent events[kMouseBufferSize * 4];
    const std::size_t n = script_.mouseEvents(frame, events, std::size(events));
    if (mouse_ && mouse_->acquired()) {
        for (std::size_t i = 0; i < n; ++i) mouseBuffer_.push(events[i]);
    }
}

void ScriptedPlatform::messageBox(bool ownedByWindow, const char* text, const char* caption) {
    boxes_.push_back(Box{ownedByWindow, text, caption});
    if (options_.echoBoxes) std::fprintf(stderr, "%s: %s\n", caption, text);
}

Result ScriptedPlatform::openInput() {
    return stepFails("input") ? kInputGenericFailure : kInputOk;
}

InputDevice* ScriptedPlatform::createInputDevice(InputDeviceKind kind) {
    if (kind == InputDeviceKind::Keyboard) {
        if (stepFails("keyboard")) return nullptr;
        // Replaces any earlier keyboard device, which invalidates the pointer returned for it. The
        // new one starts unacquired.
        keyboard_ = std::make_unique<Device>(*this, kind);
        return keyboard_.get();
    }
    if (stepFails("mouse")) return nullptr;
    mouse_ = std::make_unique<Device>(*this, kind);
    return mouse_.get();
}

bool ScriptedPlatform::readPad(PadState& out) {
    // Substitute pads take over completely, so the script's pad lines are ignored. They are not
    // owned and must outlive their use here.
    if (options_.pads) return options_.pads->readPad(out);
    out = padPlugged_ ? padState_ : PadState{};
    return padPlugged_;
}

void ScriptedPlatform::rumblePad(float strength, std::uint32_t milliseconds) {
    if (options_.pads) return options_.pads->rumblePad(strength, milliseconds);
    if (!padPlugged_) return;
    ++rumbleCount_;
    lastRumble_ = strength;
}

#if VELBRISK_HEADLESS
// A build without the menu's toolkit has no menu to start a frame of.
void ScriptedPlatform::newUiFrame(float) {}
#else
void ScriptedPlatform::newUiFrame(float frameTime) {
    ImGuiIO& io = ImGui::GetIO();
    int width = 0, height = 0;
    clientSize(width, height);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui refuses a frame of no time.
    io.DeltaTime = frameTime > 0 ? frameTime : 1.0f / 60.0f;
}
#endif
