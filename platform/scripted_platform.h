#pragma once

#include <array>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/input_script.h"
#include "platform/mouse_buffer.h"
#include "platform/platform.h"
#include "platform/sdl_window.h"

// A platform for tests and the replay tool. Frame times, key states, mouse
// events and the pad come from an InputScript; message boxes are captured and
// written to standard error, never blocking; the window is an offscreen GL surface (or a
// visible one on request, or none at all when nothing is drawn). After the
// last scripted frame it sends the window a close request.
class ScriptedPlatform : public Platform {
  public:
    struct Options {
        int frames = 1;
        float defaultFrameTime = 1.0f / 60.0f;
        bool glWindow = true;   // false: no window system at all (nothing drawn)
        bool visible = false;   // a real window instead of an offscreen one
        bool echoBoxes = true;  // also write captured boxes to standard error
        // Set-up steps that fail, by name: "input", "keyboard", "mouse",
        // "keyboard.format", "keyboard.coop", "keyboard.acquire", "mouse.format",
        // "mouse.coop", "mouse.event", "mouse.buffer", "mouse.acquire".
        std::set<std::string> failingSteps;
        bool failWindow = false;
        // false: no high-resolution counter, the millisecond clock is used.
        bool performanceCounter = true;
        // The desktop a fullscreen window takes the size of.
        int desktopWidth = 1920, desktopHeight = 1080;
        // Pads to read instead of the script's pad lines (a test's SDL pads).
        GameControllers* pads = nullptr;
        // The game runs fixed steps: the script's frame numbers and `frames`
        // count steps, each step takes its input at beginStep, and a drawn
        // frame lasts the `dt=` of the step it begins at (defaultFrameTime
        // where none is set).
        bool fixedStep = false;
    };

    struct Box {
        bool owned;
        std::string text;
        std::string caption;
    };

    ScriptedPlatform(InputScript script, Options options);
    ~ScriptedPlatform() override;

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
    bool beginStep() override;
    void requestQuit(int exitCode) override;

    bool counterFrequency(std::int64_t& frequency) override;
    std::int64_t counterTicks() override;
    std::uint32_t milliseconds() override;

    void messageBox(bool ownedByWindow, const char* text, const char* caption) override;

    Result openInput() override;
    InputDevice* createInputDevice(InputDeviceKind kind) override;

    bool readPad(PadState& out) override;
    void rumblePad(float strength, std::uint32_t milliseconds) override;
    // The menu's toolkit gets the window's size and the script's frame
    // times; no pointer.
    bool startUi() override { return true; }
    void stopUi() override {}
    void newUiFrame(float frameTime) override;

    // Queues an event for the loop (focus changes and the like, for tests).
    void sendEvent(WindowEvent e) { injected_.push_back(e); }

    const std::vector<Box>& boxes() const { return boxes_; }
    // Rumble requests that reached the script's pad, and the last strength.
    int rumbleCount() const { return rumbleCount_; }
    float lastRumble() const { return lastRumble_; }
    // Frame times are exact: the counter runs at 2^40 ticks a second.
    static constexpr std::int64_t kTicksPerSecond = std::int64_t{1} << 40;

    class Device;

  private:
    float scriptedFrameTime(int frame) const;
    void readClock();
    void beginFrame(int frame);
    void takeInput(int frame);
    bool stepFails(const std::string& step) const { return options_.failingSteps.count(step) != 0; }

    InputScript script_;
    Options options_;
    std::unique_ptr<SdlWindow> window_;
    bool windowOpen_ = false;
    int windowWidth_ = 0, windowHeight_ = 0;  // as asked, when there is no real window
    bool fullscreen_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to go back to
    std::deque<WindowEvent> posted_;
    std::deque<WindowEvent> injected_;
    std::vector<Box> boxes_;
    std::int64_t counter_ = 0;
    int counterReads_ = 0;
    int framesStarted_ = 0;
    int stepsStarted_ = 0;
    int framesWithoutStep_ = 0;
    bool closeSent_ = false;
    std::unique_ptr<Device> keyboard_;
    std::unique_ptr<Device> mouse_;
    std::array<std::uint8_t, 256> keys_{};
    MouseBuffer mouseBuffer_;
    PadState padState_;
    bool padPlugged_ = false;
    int rumbleCount_ = 0;
    float lastRumble_ = 0;
};
