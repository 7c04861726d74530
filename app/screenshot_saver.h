#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

class Device;

// Saves what the player sees as a PNG, named by the local date and time
// (velbrisk-2026-12-16_13-45-12.png; -2, -3, ... when that second already
// has one), into a folder made on the first save. The frame's thread only
// copies the finished picture into one of two buffers kept from shot to
// shot; a worker thread encodes and writes it and tells the path on standard
// error, so a save never holds up the game by more than the copy.
class ScreenshotSaver {
  public:
    explicit ScreenshotSaver(std::filesystem::path folder);
    // Finishes the saves under way, then stops the worker.
    ~ScreenshotSaver();
    ScreenshotSaver(const ScreenshotSaver&) = delete;
    ScreenshotSaver& operator=(const ScreenshotSaver&) = delete;

    // Room for pictures of this many pixels, so that a shot at that size
    // allocates nothing on the frame's thread.
    void reserve(int width, int height);

    // Copies the device's finished picture and queues it for writing, named
    // after `when`. False (told on standard error) when the device draws
    // nothing or both buffers are still being written.
    bool capture(Device& device, std::time_t when);

    // Blocks until every queued picture has been written (for tests).
    void waitUntilWritten();

  private:
    struct Shot {
        std::vector<std::uint8_t> rgb;
        int width = 0, height = 0;
        std::time_t when = 0;
        bool queued = false;  // owned by the worker until written
    };

    void work();
    void write(const Shot& shot) const;

    std::filesystem::path folder_;
    std::array<Shot, 2> shots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::thread worker_;
};

// The file name for a shot taken at `when` (local time); `sequence` above 1
// is added for a second shot within the same second.
std::filesystem::path screenshotName(std::time_t when, int sequence);
