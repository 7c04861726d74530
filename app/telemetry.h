#pragma once

#include <cstdio>

#include "app/frame_observer.h"

// Writes one CSV row per frame with the state of the car, the walker and the
// camera, in the column order other programs rely on. Floats are printed with
// nine significant digits, so every 32-bit value reads back exactly. As an
// observer it writes a row after every frame.
class TelemetryWriter : public FrameObserver {
  public:
    explicit TelemetryWriter(std::FILE* out) : out_(out) {}
    void writeHeader();
    // The world as the frame routine left it.
    void writeRow(const World& world, int frame, float frameTime);

    // Nothing moves in a paused frame: it has no row.
    void afterFrame(const FrameInfo& frame) override {
        if (!frame.paused) writeRow(world(), frame.number, frame.frameTime);
    }

  private:
    std::FILE* out_;
};
