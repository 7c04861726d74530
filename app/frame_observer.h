#pragma once

#include <array>
#include <cstddef>

class World;

// One frame as observers see it: its number (0 for the first frame) and the
// frame time the loop measured for it, in seconds. In the fixed-step mode the
// points that follow the simulation (afterInput, afterCollision,
// afterSimulation, afterStep) see the step instead: its number (0 for the
// first step) and its length.
struct FrameInfo {
    int number = -1;
    float frameTime = 0;
    // The menu was open when the frame began: nothing moves in it, and a
    // recording leaves it out, so the drive replays as if it had not been.
    bool paused = false;
};

// Something that follows the game at fixed points of its run without taking
// part in it: telemetry, the drive recorder, the replay's screenshots and
// timings, sound, an overlay. The points come in this order; each says what
// is settled there. Observers read the world they follow through world()
// (set before afterStartUp) rather than the globals; they
// change nothing the game reads back, or a replay would no longer match the
// drive it came from. The game calls them on its own thread, every frame,
// so nothing here may block or allocate once the run has started.
class FrameObserver {
  public:
    virtual ~FrameObserver() = default;

    // Once, when start-up is complete: the window, the device (g_device may
    // be null when it could not be made), the scene, the city and the input
    // devices (g_input, g_mouse) exist; the timer has not started yet. The
    // one place where an observer may set itself up against the game, as the
    // recorder puts its tap in front of g_mouse.
    virtual void afterStartUp() {}

    // Each frame, once the keyboard and the mouse are read and their key
    // tables applied (g_keyState, the control mode, the car's controls and
    // the camera mode are this frame's), before anything moves. In a paused
    // frame only the keyboard and the pad are read: g_keyState holds this
    // frame's actions, but no key table acted on them.
    virtual void afterInput(const FrameInfo&) {}

    // Each frame in which the world moves, between the collision pass and
    // the steps: the car and the walker have been pushed out of the city's
    // solid blocks (what a hit did to their velocity shows here, and only
    // here) and have not moved yet. Not called while nothing moves.
    virtual void afterCollision(const FrameInfo&) {}

    // Each frame in which the world moves: collisions resolved, the car and
    // the walker stepped, the camera placed (the device holds this frame's
    // view and projection). Not called while there is no device or the scene
    // cannot begin: then nothing moves.
    virtual void afterSimulation(const FrameInfo&) {}

    // At the end of each simulation step, once everything it moves has
    // moved: in the frame-time mode once a frame, just before afterFrame
    // (also in frames in which nothing moves); in the fixed-step mode after
    // each step's afterSimulation, as many times a frame as the frame ran
    // steps (none, one or several). What follows the simulation step by step
    // (telemetry, the drive recorder) writes here.
    virtual void afterStep(const FrameInfo&) {}

    // Each drawn frame: the sky, the car, the walker and the city have been
    // drawn and the scene is still open, so what is drawn here lands over
    // them (an overlay); present has not happened yet. Same frames as
    // above, and the paused ones too (the scene drawn as it stood).
    virtual void beforePresent(const FrameInfo&) {}

    // Each frame with a device, once all its drawing is over (the scene
    // ended, every overlay drawn), just before present: the one point where
    // the finished picture is sure to read back (Device::readBackBuffer),
    // since a frame drawn straight into the window is gone with the swap.
    virtual void frameFinished(const FrameInfo&) {}

    // Each frame, when its whole routine is over (presented, or given up
    // early when nothing can be drawn). The device is still alive, but the
    // picture may be gone (read it at frameFinished).
    virtual void afterFrame(const FrameInfo&) {}

  protected:
    // The world of the run this observer follows; only valid from
    // afterStartUp on.
    const World& world() const { return *world_; }

  private:
    friend class FrameObservers;
    const World* world_ = nullptr;
};

// The game's observers, in the order they are called at each point. A fixed
// list: adding never allocates, and the frame only walks it.
class FrameObservers {
  public:
    static constexpr std::size_t kCapacity = 16;

    // False when the list is full (the observer is then not added).
    bool add(FrameObserver& observer);
    void clear() { count_ = 0; }
    std::size_t size() const { return count_; }

    // Called by the game. afterStartUp hands every observer the world it
    // follows; beginFrame numbers the frame the others report.
    void afterStartUp(const World& world);
    void beginFrame(float frameTime, bool paused = false);
    // The fixed-step mode's steps, numbered apart from the drawn frames.
    void beginStep(float stepTime);
    void afterInput();
    void afterCollision();
    void afterSimulation();
    void afterStep();
    void beforePresent();
    void frameFinished();
    void afterFrame();
    const FrameInfo& frame() const { return frame_; }
    const FrameInfo& step() const { return step_; }

  private:
    std::array<FrameObserver*, kCapacity> observers_{};
    std::size_t count_ = 0;
    FrameInfo frame_;
    // What the simulation's points report: the frame itself in the
    // frame-time mode, the current step in the fixed-step one.
    FrameInfo step_;
    bool steps_ = false;
};
