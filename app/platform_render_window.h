#pragma once

#include "gfx/render_window.h"
#include "platform/platform.h"

// Lets the graphics device draw into the platform's window.
class PlatformRenderWindow : public RenderWindow {
  public:
    explicit PlatformRenderWindow(Platform& platform) : platform_(platform) {}
    bool createContext() override { return platform_.createGLContext(); }
    void destroyContext() override { platform_.destroyGLContext(); }
    bool hasWindow() const override { return platform_.hasWindow(); }
    void clientSize(int& w, int& h) const override { platform_.clientSize(w, h); }
    void drawableSize(int& w, int& h) const override { platform_.drawableSize(w, h); }
    void setSwapInterval(int interval) override { platform_.setSwapInterval(interval); }
    void swap() override { platform_.swapBuffers(); }

  private:
    Platform& platform_;
};
