#pragma once

#include <cstdint>

// What the game needs from the operating system, behind one narrow interface:
// the window and its GL context, the event queue, the clocks, message boxes
// and the input devices. The SDL platform is the real one; the scripted
// platform replays frame times, keys and mouse events for tests and the tool.
// No SDL type appears here.

using Result = std::int32_t;

// Input results, with the values of the input API the game was written against.
inline constexpr Result kInputOk = 0;
inline constexpr Result kInputLost = static_cast<Result>(0x8007001Eu);
inline constexpr Result kInputNotAcquired = static_cast<Result>(0x8007000Cu);
inline constexpr Result kInputGenericFailure = static_cast<Result>(0x80004005u);

// What the window reports to the game's loop, one event per pass.
enum class EventKind {
    Other,        // nothing the game acts on
    Close,        // the player asked to close the window
    Quit,         // the game asked to end (requestQuit); ends the loop
    FocusGained,  // the window has the keyboard again
    FocusLost,
};

struct WindowEvent {
    EventKind kind = EventKind::Other;
    int exitCode = 0;
};

// One buffered mouse event: an axis moved by `data` counts, or a button went
// down (data 0x80) or up (0).
enum class MouseInput : std::uint8_t { MoveX, MoveY, Button };
struct MouseEvent {
    MouseInput input = MouseInput::MoveX;
    std::uint8_t button = 0;  // which button, for MouseInput::Button
    std::int32_t data = 0;
};
inline constexpr std::uint32_t kMouseBufferSize = 16;

// How a device is shared with other programs: the keyboard is read alongside
// them, even in the background; the mouse is held for the game alone while
// its window has the focus.
enum class InputAccess { SharedInBackground, ExclusiveInForeground };

enum class InputDeviceKind { Keyboard, Mouse };

// A keyboard or mouse device, set up in steps that can each fail.
class InputDevice {
  public:
    virtual ~InputDevice() = default;
    virtual Result setDataFormat() = 0;
    virtual Result setAccess(InputAccess access) = 0;
    virtual Result setEventNotification() = 0;
    virtual Result setBufferSize(std::uint32_t events) = 0;
    virtual Result acquire() = 0;
    virtual Result unacquire() = 0;
    // Keyboard: 256 bytes indexed by key code, 0x80 set for a key that is down.
    virtual Result readKeyState(std::uint32_t size, std::uint8_t* state) = 0;
    // Mouse: takes up to `count` buffered events; `count` becomes the number taken.
    virtual Result readEvents(MouseEvent* events, std::uint32_t& count) = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // The game's window: outer size (frame included) at the given position.
    virtual bool createWindow(const char* title, int x, int y, int outerWidth, int outerHeight) = 0;
    virtual bool hasWindow() const = 0;
    virtual void clientSize(int& width, int& height) const = 0;
    virtual void destroyWindow() = 0;

    // A GL 3.3 core context on the window, current on this thread.
    virtual bool createGLContext() = 0;
    virtual void destroyGLContext() = 0;
    virtual void drawableSize(int& width, int& height) const = 0;
    virtual void setSwapInterval(int interval) = 0;
    virtual void swapBuffers() = 0;

    // Removes at most one waiting event; false at once when none waits.
    virtual bool pollEvent(WindowEvent& out) = 0;
    virtual void requestQuit(int exitCode) = 0;

    // The high-resolution counter: its ticks per second (false when there is
    // none) and its current value; the millisecond clock stands in without it.
    virtual bool counterFrequency(std::int64_t& frequency) = 0;
    virtual std::int64_t counterTicks() = 0;
    virtual std::uint32_t milliseconds() = 0;

    // Modal in the game; captured and written to standard error elsewhere.
    virtual void messageBox(bool ownedByWindow, const char* text, const char* caption) = 0;

    // Opens the input system, then its devices; nullptr when creation fails.
    virtual Result openInput() = 0;
    virtual InputDevice* createInputDevice(InputDeviceKind kind) = 0;
};
