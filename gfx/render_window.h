#pragma once

// What a device needs from the window it draws into; the application adapts
// its platform to this so that gfx/ never sees the window system.
class RenderWindow {
  public:
    virtual ~RenderWindow() = default;
    virtual bool createContext() = 0;  // GL 3.3 core, made current
    virtual void destroyContext() = 0;
    virtual bool hasWindow() const = 0;
    // True when the context's default framebuffer is shown on a display: the
    // device may then draw the frame straight into it.
    virtual bool isOnDisplay() const { return false; }
    virtual void clientSize(int& width, int& height) const = 0;
    virtual void drawableSize(int& width, int& height) const = 0;
    virtual void setSwapInterval(int interval) = 0;
    virtual void swap() = 0;
};
