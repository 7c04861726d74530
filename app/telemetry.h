#pragma once

#include <cstdio>

#include "app/frame_observer.h"

// Writes one CSV row per frame with the state of the car, the walker and the
// camera, in the column order other programs rely on. Floats are printed with
// nine significant digits, so every 32-bit value reads back exactly. As an
// observer it writes a row at the end of every step: once a frame in the
// frame-time mode, once each 1/60 s step in the fixed-step mode.
class TelemetryWriter : public FrameObserver {
  public:
    explicit TelemetryWriter(std::FILE* out) : out_(out) {}
    void writeHeader();
    // The world as the frame routine left it.
    void writeRow(const World& world, int frame, float frameTime);

    // Nothing moves in a paused frame: it has no row.
    void afterStep(const FrameInfo& step) override {
        if (!step.paused) writeRow(world(), step.number, step.frameTime);
    }

  private:
    std::FILE* out_;
};

// One CSV row per frame and car, `frame,vehicle,x,z,yaw,speed`: the player's
// car is vehicle 0, the world's further cars 1 on in their order. Floats as
// in the telemetry above.
class VehicleTelemetryWriter : public FrameObserver {
  public:
    explicit VehicleTelemetryWriter(std::FILE* out) : out_(out) {}
    void writeHeader();
    void writeRows(const World& world, int frame);

    void afterFrame(const FrameInfo& frame) override { writeRows(world(), frame.number); }

  private:
    std::FILE* out_;
};
