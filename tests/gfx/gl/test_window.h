#pragma once

#include <functional>

#include "gfx/render_window.h"
#include "platform/sdl_window.h"

// An 800x600 GL surface for tests that draw real pixels: on SDL's offscreen
// driver (Mesa underneath, no display needed), or a real double-buffered
// window on the X server DISPLAY names. SDL picks its driver once per
// process, so one test program uses one kind only.
class TestWindow : public RenderWindow {
  public:
    enum class Surface { Offscreen, OnDisplay };
    explicit TestWindow(Surface surface = Surface::Offscreen, int width = 800, int height = 600);
    bool ok() const { return ok_; }
    bool createContext() override { return window_.createGLContext(); }
    void destroyContext() override { window_.destroyGLContext(); }
    bool hasWindow() const override { return window_.exists(); }
    bool isOnDisplay() const override { return window_.isOnDisplay() && !hideDisplay; }
    void clientSize(int& w, int& h) const override { window_.clientSize(w, h); }
    void drawableSize(int& w, int& h) const override { window_.drawableSize(w, h); }
    void setSwapInterval(int interval) override { window_.setSwapInterval(interval); }
    void resize(int w, int h) { window_.resize(w, h); }
    void swap() override {
        if (beforeSwap) beforeSwap();
        window_.swapBuffers();
    }

    // Runs while the window's back buffer holds the finished frame.
    std::function<void()> beforeSwap;
    // Says the window is on no display, so that a device made now draws
    // offscreen and copies each frame onto the window, as in a replay.
    bool hideDisplay = false;

  private:
    SdlWindow window_;
    bool ok_ = false;
};
