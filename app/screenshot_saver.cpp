/*
 * Passes finished pictures from the frame's thread to one worker thread through two reusable
 * buffers. A buffer's queued flag says who may touch it: capture fills a free one and sets the
 * flag, and the worker writes the file and clears it. The mutex guards the flags and the stop
 * request, not the pixels, so neither the copy nor the disk work holds it. One condition variable
 * serves both directions, waking the worker for new shots and waitUntilWritten for finished ones.
 */
#include "app/screenshot_saver.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/user_folders.h"
#include "gfx/device.h"
#include "gfx/image/image_file.h"

namespace fs = std::filesystem;

std::filesystem::path screenshotName(std::time_t when, int sequence) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[48];
    const std::size_t n = std::strftime(stamp, sizeof stamp, "velbrisk-%Y-%m-%d_%H-%M-%S", &local);
    // strftime returns 0 and leaves the buffer unspecified when the text does not fit; ending it
    // at n then gives an empty stamp.
    stamp[n] = '\0';
    // Built in one buffer: gcc's optimiser warns (wrongly) on "-" + to_string.
    char name[80];
    if (sequence > 1) {
        std::snprintf(name, sizeof name, "%s-%d.png", stamp, sequence);
    } else {
        std::snprintf(name, sizeof name, "%s.png", stamp);
    }
    return name;
}

// The thread starts inside the constructor, so worker_ has to stay the last member declared: the
// mutex, flags and buffers it uses are then already built.
ScreenshotSaver::ScreenshotSaver(fs::path folder)
    : folder_(std::move(folder)), worker_([this] { work(); }) {}

ScreenshotSaver::~ScreenshotSaver() {
    {
        // Set under the lock, so the worker cannot miss the wake-up between testing its condition
        // and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ScreenshotSaver::reserve(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Three bytes per pixel, widened before multiplying so that int cannot overflow: 800 x 600
    // needs 1,440,000 bytes.
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    std::lock_guard<std::mutex> lock(mutex_);
    // A queued buffer is skipped because growing it could move the pixels while the worker reads
    // them.
    for (Shot& shot : shots_)
        if (!shot.queued) shot.rgb.reserve(bytes);
}

// Meant for one calling thread: the chosen buffer is not marked as taken until it has been filled.
bool ScreenshotSaver::capture(Device& device, std::time_t when) {
    Shot* free = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Shot& shot : shots_)
            if (!shot.queued && !free) free = &shot;
    }
    if (!free) {
        std::fprintf(stderr, "velbrisk: screenshot skipped, the last ones are still being saved\n");
        return false;
    }
    // The worker leaves a shot alone until it is queued, so the copy needs no lock.
    if (!device.readBackBuffer(free->rgb, free->width, free->height)) {
        std::fprintf(stderr, "velbrisk: no picture to save (nothing is drawn)\n");
        return false;
    }
    free->when = when;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        free->queued = true;
    }
    changed_.notify_all();
    return true;
}

void ScreenshotSaver::waitUntilWritten() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !shots_[0].queued && !shots_[1].queued; });
}

void ScreenshotSaver::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Shot* next = nullptr;
        // Picks the oldest queued shot, the first buffer on equal times. Queued shots come before
        // stopping, so the destructor's join waits for them too.
        changed_.wait(lock, [&] {
            next = nullptr;
            for (Shot& shot : shots_)
                if (shot.queued && (!next || shot.when < next->when)) next = &shot;
            return next || stopping_;
        });
        if (!next) return;  // stopping, and nothing left to write
        lock.unlock();
        write(*next);
        lock.lock();
        // Cleared only after the write, whether it succeeded or not, so a failed save also frees
        // its buffer.
        next->queued = false;
        changed_.notify_all();
    }
}

void ScreenshotSaver::write(const Shot& shot) const {
    std::string error;
    if (!makeUserFolder(folder_, error)) {
        std::fprintf(stderr, "velbrisk: screenshot not saved: %s\n", error.c_str());
        return;
    }
    const std::vector<std::uint8_t> png = encodePng(shot.width, shot.height, shot.rgb.data(), 3);
    if (png.empty()) {
        std::fprintf(stderr, "velbrisk: screenshot not saved: the picture could not be encoded\n");
        return;
    }
    // "x": never write over a file, a player's or an earlier shot's.
    for (int sequence = 1; sequence < 1000; ++sequence) {
        const fs::path path = folder_ / screenshotName(shot.when, sequence);
        std::FILE* f = std::fopen(path.c_str(), "wbx");
        if (!f) {
            // An existing file means the name is taken, so the next number is tried; any other
            // failure would repeat for every name, so it ends the save.
            std::error_code ec;
            if (fs::exists(path, ec)) continue;
            std::fprintf(stderr, "velbrisk: screenshot not saved: cannot write '%s'\n",
                         path.c_str());
            return;
        }
        const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
        // fclose flushes what is still buffered, so a full disk may show only here; the incomplete
        // file is removed.
        if (std::fclose(f) != 0 || !written) {
            std::fprintf(stderr, "velbrisk: screenshot not saved whole: '%s'\n", path.c_str());
            std::remove(path.c_str());
            return;
        }
        std::fprintf(stderr, "velbrisk: screenshot saved to %s\n", path.c_str());
        return;
    }
    std::fprintf(stderr, "velbrisk: screenshot not saved: too many in one second\n");
}
