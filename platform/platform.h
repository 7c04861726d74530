#pragma once

#include <cstdint>

// What the game needs from the operating system, behind one narrow interface:
// the window and its GL context, the message queue, the clocks, message boxes
// and the input devices. The SDL platform is the real one; the scripted
// platform replays frame times, keys and mouse events for tests and the tool.
// No SDL type appears here.

using Result = std::int32_t;

// Input results, with the values of the input API the game was written against.
inline constexpr Result kInputOk = 0;
inline constexpr Result kInputLost = static_cast<Result>(0x8007001Eu);
inline constexpr Result kInputNotAcquired = static_cast<Result>(0x8007000Cu);
inline constexpr Result kInputGenericFailure = static_cast<Result>(0x80004005u);

enum class MessageKind : std::uint32_t {
    Destroy = 2,
    Close = 16,
    Quit = 18,
    FocusGained = 7,
    FocusLost = 8,
    Other = 0xFFFF,
};

struct Message {
    MessageKind kind = MessageKind::Other;
    int exitCode = 0;
};

// One buffered mouse event: which axis moved (offset 0 = x, 4 = y, 12.. =
// buttons) and the signed relative count.
struct MouseEvent {
    std::uint32_t offset = 0;
    std::int32_t data = 0;
};
inline constexpr std::uint32_t kMouseOffsetX = 0;
inline constexpr std::uint32_t kMouseOffsetY = 4;
inline constexpr std::uint32_t kMouseOffsetButton0 = 12;
inline constexpr std::uint32_t kMouseBufferSize = 16;

// Cooperative-level flags, kept with their old values.
inline constexpr std::uint32_t kCoopExclusive = 0x01;
inline constexpr std::uint32_t kCoopNonExclusive = 0x02;
inline constexpr std::uint32_t kCoopForeground = 0x04;
inline constexpr std::uint32_t kCoopBackground = 0x08;

enum class InputDeviceKind { Keyboard, Mouse };

// A keyboard or mouse device, set up in steps that can each fail.
class InputDevice {
  public:
    virtual ~InputDevice() = default;
    virtual Result setDataFormat() = 0;
    virtual Result setCooperativeLevel(std::uint32_t flags) = 0;
    virtual Result setEventNotification() = 0;
    virtual Result setBufferSize(std::uint32_t events) = 0;
    virtual Result acquire() = 0;
    virtual Result unacquire() = 0;
    // Keyboard: 256 bytes indexed by key code, 0x80 set for a key that is down.
    virtual Result getDeviceState(std::uint32_t size, std::uint8_t* state) = 0;
    // Mouse: takes up to `count` buffered events; `count` becomes the number taken.
    virtual Result getDeviceData(MouseEvent* events, std::uint32_t& count) = 0;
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

    // Removes at most one waiting message; false at once when none waits.
    virtual bool peekMessage(Message& out) = 0;
    virtual void postQuitMessage(int exitCode) = 0;

    virtual bool queryPerformanceFrequency(std::int64_t& frequency) = 0;
    virtual std::int64_t queryPerformanceCounter() = 0;
    virtual std::uint32_t timeGetTime() = 0;

    // Modal in the game; captured and written to standard error elsewhere.
    virtual void messageBox(bool ownedByWindow, const char* text, const char* caption) = 0;

    // The input system itself, then its devices; nullptr when creation fails.
    virtual Result createInputSystem() = 0;
    virtual InputDevice* createInputDevice(InputDeviceKind kind) = 0;
};
