#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/frame_observer.h"
#include "platform/keyboard_and_mouse.h"

// Writes a live drive as a replay script: one line per frame with the frame
// time the game measured, the keys (actions, under their default keys) it
// saw held, the pad axes that acted and the mouse movements it read, so that
// the replay tool runs the very same frames again. Lines are gathered in a
// fixed buffer and written in large blocks; nothing is allocated while the
// game runs. It follows the game as a frame observer.
class DriveRecorder : public FrameObserver {
  public:
    // Takes over `out` (closed by close() or the destructor). A drive of the
    // fixed-step mode is written a line a step, and its first line says so.
    explicit DriveRecorder(std::FILE* out, bool fixedStep = false);
    ~DriveRecorder() override;
    DriveRecorder(const DriveRecorder&) = delete;
    DriveRecorder& operator=(const DriveRecorder&) = delete;

    // Puts a recording stand-in in front of the game's mouse (g_mouse), once
    // input is set up; the stand-in passes everything through.
    void watchMouse();
    // After each frame: the frame's line, from the key state the frame used.
    void endFrame(float frameTime);
    // Writes what is left; false when any write failed.
    bool close();

    void afterStartUp() override { watchMouse(); }
    // A paused frame is left out, and what the mouse did in it with it: the
    // drive replays as if the pause had not been.
    void afterStep(const FrameInfo& step) override {
        if (step.paused) {
            eventCount_ = 0;
            return;
        }
        endFrame(step.frameTime);
    }

  private:
    class MouseTap;
    void noteMouseEvent(const MouseEvent& e);
    void flush();

    static constexpr std::size_t kBufferSize = 64 * 1024;
    // Longest line: frame number, frame time, every key name, four pad axes
    // and a full mouse buffer of events, with room to spare.
    static constexpr std::size_t kLineRoom = 1024;

    std::FILE* out_;
    bool fixedStep_ = false;
    bool failed_ = false;
    int frame_ = 0;
    MouseEvent events_[kMouseBufferSize] = {};
    std::uint32_t eventCount_ = 0;
    InputDevice* mouse_ = nullptr;  // the game's own mouse behind the tap
    std::unique_ptr<MouseTap> tap_;
    char buffer_[kBufferSize];
    std::size_t used_ = 0;
};
