#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/frame_observer.h"
#include "gfx/device.h"

// What the replay watches while the game runs, each a frame observer.

// Says which files of the car, the walker and the sky could not be loaded
// and why: the game's own boxes say only that something is missing.
class LoadErrorReport : public FrameObserver {
  public:
    void afterStartUp() override;
};

// A PNG of the finished frame every `every` frames, named frameNNNNNN.png:
// read just before present, written once the frame is over.
class ScreenshotWriter : public FrameObserver {
  public:
    ScreenshotWriter(std::filesystem::path folder, int every)
        : folder_(std::move(folder)), every_(every) {}
    void frameFinished(const FrameInfo& frame) override;
    void afterFrame(const FrameInfo& frame) override;
    bool failed() const { return failed_; }

  private:
    std::filesystem::path folder_;
    int every_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    bool read_ = false;  // pixels_ holds this frame's picture
    bool failed_ = false;
};

// Drawn frame times: from the end of one frame's drawing to the end of the
// next one's, the driver's work after the swap included. Like the run's own
// timer it stops as the first observer and restarts as the last, so that
// telemetry and the writing of screenshots are left out (reading one back
// happens before present, inside the frame). Also keeps the device's figures
// for the last frame (the device is gone by the time the run ends), and how
// many of the town's placed entries each frame drew.
class DrawnFrameTimer {
  public:
    explicit DrawnFrameTimer(int frames) {
        seconds_.reserve(static_cast<std::size_t>(frames));
        cityDrawn_.reserve(static_cast<std::size_t>(frames));
    }
    FrameObserver& stop() { return stop_; }
    FrameObserver& restart() { return restart_; }
    const std::vector<double>& seconds() const { return seconds_; }
    const std::optional<FrameDrawWork>& lastWork() const { return lastWork_; }
    const std::vector<int>& cityDrawn() const { return cityDrawn_; }
    int cityPlaced() const { return cityPlaced_; }
    bool drawnStraight() const { return drawnStraight_; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Stop : FrameObserver {
        DrawnFrameTimer* timer;
        explicit Stop(DrawnFrameTimer* t) : timer(t) {}
        void afterFrame(const FrameInfo&) override;
    };
    struct Restart : FrameObserver {
        DrawnFrameTimer* timer;
        explicit Restart(DrawnFrameTimer* t) : timer(t) {}
        void afterStartUp() override;
        void afterFrame(const FrameInfo&) override;
    };

    std::vector<double> seconds_;
    std::vector<int> cityDrawn_;
    int cityPlaced_ = 0;  // entries that hold a model, inside the count
    bool drawnStraight_ = false;  // into the window's own buffers, not copied
    std::optional<FrameDrawWork> lastWork_;
    Clock::time_point frameStart_;
    Stop stop_{this};
    Restart restart_{this};
};
