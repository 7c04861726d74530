#pragma once

#include "gfx/render_window.h"
#include "platform/sdl_window.h"

// An 800x600 offscreen GL surface (SDL's offscreen driver, Mesa underneath)
// for tests that draw real pixels without a display.
class OffscreenWindow : public RenderWindow {
  public:
    OffscreenWindow(int width = 800, int height = 600);
    bool ok() const { return ok_; }
    bool createContext() override { return window_.createGLContext(); }
    void destroyContext() override { window_.destroyGLContext(); }
    bool hasWindow() const override { return window_.exists(); }
    void clientSize(int& w, int& h) const override { window_.clientSize(w, h); }
    void drawableSize(int& w, int& h) const override { window_.drawableSize(w, h); }
    void setSwapInterval(int interval) override { window_.setSwapInterval(interval); }
    void swap() override { window_.swapBuffers(); }

  private:
    SdlWindow window_;
    bool ok_ = false;
};
