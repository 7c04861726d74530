#pragma once

#include <cstdint>

// The events-and-clock seam: what the game's message loop runs on. The two
// go together because a scripted run begins each frame when the loop reads
// the clock.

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

class EventsAndClock {
  public:
    virtual ~EventsAndClock() = default;

    // Removes at most one waiting event; false at once when none waits.
    virtual bool pollEvent(WindowEvent& out) = 0;
    // Queues a Quit event behind those already waiting.
    virtual void requestQuit(int exitCode) = 0;

    // The high-resolution counter: its ticks per second (false when there is
    // none) and its current value; the millisecond clock stands in without it.
    virtual bool counterFrequency(std::int64_t& frequency) = 0;
    virtual std::int64_t counterTicks() = 0;
    virtual std::uint32_t milliseconds() = 0;

    // The fixed-step mode asks before each simulation step; a scripted run
    // sets up the step's input here (its script counts steps) and says false
    // once the script's steps are all run. The live game always steps.
    virtual bool beginStep() { return true; }
};
