#include "tools/velbrisk-tool/replay_observers.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "app/globals.h"
#include "app/world.h"
#include "gfx/image/image_file.h"
#if VELBRISK_HEADLESS
// Nothing is drawn without OpenGL, so there is never drawing to wait for.
static void waitForGlDrawing() {}
#else
#include "gfx/gl/gl_finish.h"
#endif

void LoadErrorReport::afterStartUp() {
    const std::pair<const char*, const SceneObject*> objects[] = {
        {"car", &world().car}, {"walker", &world().walker}, {"sky", &world().skyDome}};
    for (const auto& [name, object] : objects)
        for (const std::string& error : object->getLoadErrors())
            std::fprintf(stderr, "replay: %s: %s\n", name, error.c_str());
}

void ScreenshotWriter::frameFinished(const FrameInfo& frame) {
    if (frame.number % every_ != 0 || !g_device) return;
    read_ = g_device->readBackBuffer(pixels_, width_, height_);
    if (!read_) failed_ = true;
}

void ScreenshotWriter::afterFrame(const FrameInfo& frame) {
    if (!read_) return;
    read_ = false;
    char name[32];
    std::snprintf(name, sizeof name, "frame%06d.png", frame.number);
    if (!writePng((folder_ / name).string(), width_, height_, pixels_.data(), 3)) failed_ = true;
}

// Without a device nothing is drawn, so there is nothing to wait for or time.
void DrawnFrameTimer::Stop::afterFrame(const FrameInfo&) {
    if (!g_device) return;
    waitForGlDrawing();
    timer->seconds_.push_back(
        std::chrono::duration<double>(Clock::now() - timer->frameStart_).count());
    if (const FrameDrawWork* work = g_device->lastFrameWork()) timer->lastWork_ = *work;
    timer->cityDrawn_.push_back(world().cityMap.getDrawnCount());
}

void DrawnFrameTimer::Restart::afterStartUp() {
    if (g_device) waitForGlDrawing();
    timer->drawnStraight_ = g_device && g_device->drawsStraightIntoWindow();
    const int n = std::min(world().cityMap.getPlacedCount(), kPlacedEntries);
    timer->cityPlaced_ = 0;
    for (int k = 0; k < n; ++k) timer->cityPlaced_ += world().cityMap.isPlacedActive(k);
    timer->frameStart_ = Clock::now();
}

void DrawnFrameTimer::Restart::afterFrame(const FrameInfo&) {
    timer->frameStart_ = Clock::now();
}
