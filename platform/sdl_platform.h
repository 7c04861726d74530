#pragma once

#include <deque>
#include <memory>

#include "platform/mouse_buffer.h"
#include "platform/platform.h"
#include "platform/sdl_game_controllers.h"
#include "platform/sdl_window.h"

// The real platform: an SDL window, the SDL event queue, SDL's counters,
// SDL message boxes, the keyboard state, relative mouse motion and SDL's
// game controllers.
class SdlPlatform : public Platform {
  public:
    // With `boxesToStderr`, message boxes are written to standard error
    // instead of blocking (for runs under test).
    explicit SdlPlatform(bool boxesToStderr = false);
    ~SdlPlatform() override;

    bool createWindow(const char* title, int x, int y, int outerWidth, int outerHeight) override;
    bool hasWindow() const override;
    bool isOnDisplay() const override;
    void clientSize(int& width, int& height) const override;
    void destroyWindow() override;
    bool setFullscreen(bool on) override;
    bool isFullscreen() const override;

    bool createGLContext() override;
    void destroyGLContext() override;
    void drawableSize(int& width, int& height) const override;
    void setSwapInterval(int interval) override;
    void swapBuffers() override;

    bool pollEvent(WindowEvent& out) override;
    void requestQuit(int exitCode) override;

    bool counterFrequency(std::int64_t& frequency) override;
    std::int64_t counterTicks() override;
    std::uint32_t milliseconds() override;

    void messageBox(bool ownedByWindow, const char* text, const char* caption) override;

    Result openInput() override;
    InputDevice* createInputDevice(InputDeviceKind kind) override;

    bool readPad(PadState& out) override { return pads_.readPad(out); }
    void rumblePad(float strength, std::uint32_t milliseconds) override {
        pads_.rumblePad(strength, milliseconds);
    }
    bool startUi() override;
    void stopUi() override;
    void newUiFrame(float frameTime) override;

    class Keyboard;
    class Mouse;

  private:
    bool boxesToStderr_;
    SdlWindow window_;
    std::deque<WindowEvent> posted_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Mouse> mouse_;
    SdlGameControllers pads_;
    bool uiStarted_ = false;
};
