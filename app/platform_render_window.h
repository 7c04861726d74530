/*
 * Forwards what the graphics side asks of a RenderWindow to the GameWindow given at construction,
 * keeping nothing of its own but that reference.
 */
#pragma once

#include "gfx/render_window.h"
#include "platform/game_window.h"

// Lets the graphics device draw into the platform's window.
class PlatformRenderWindow : public RenderWindow {
  public:
    explicit PlatformRenderWindow(GameWindow& window) : platform_(window) {}
    bool createContext() override { return platform_.createGLContext(); }
    void destroyContext() override { platform_.destroyGLContext(); }
    bool hasWindow() const override { return platform_.hasWindow(); }
    bool isOnDisplay() const override { return platform_.isOnDisplay(); }
    void clientSize(int& w, int& h) const override { platform_.clientSize(w, h); }
    void drawableSize(int& w, int& h) const override { platform_.drawableSize(w, h); }
    void setSwapInterval(int interval) override { platform_.setSwapInterval(interval); }
    void swap() override { platform_.swapBuffers(); }

  private:
    // Held by reference and not owned, so the GameWindow must outlive this object.
    GameWindow& platform_;
};
