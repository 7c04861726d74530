#pragma once

#include <cstdio>

// Writes one CSV row per frame with the state of the car, the walker and the
// camera, in the column order other programs rely on. Floats are printed with
// nine significant digits, so every 32-bit value reads back exactly.
class TelemetryWriter {
  public:
    explicit TelemetryWriter(std::FILE* out) : out_(out) {}
    void writeHeader();
    // The game's globals as the frame routine left them.
    void writeRow(int frame, float frameTime);

  private:
    std::FILE* out_;
};
