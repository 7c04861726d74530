#pragma once

// The window-and-GL-context seam: the game's one window and the GL context
// the device draws with (the application hands it to gfx/ as a RenderWindow).
class GameWindow {
  public:
    virtual ~GameWindow() = default;

    // The game's window: outer size (frame included) at the given position.
    virtual bool createWindow(const char* title, int x, int y, int outerWidth, int outerHeight) = 0;
    virtual bool hasWindow() const = 0;
    virtual void clientSize(int& width, int& height) const = 0;
    virtual void destroyWindow() = 0;
    // True when the window's own GL buffers are shown on a display; false
    // for a window nobody sees (a replay drawing offscreen) or none at all.
    virtual bool isOnDisplay() const { return false; }

    // Borderless fullscreen on the desktop's resolution (true), or back to
    // the size and place the window had before (false). False when the
    // window system refuses; the window then stays as it was.
    virtual bool setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;

    // A GL 3.3 core context on the window, current on this thread.
    virtual bool createGLContext() = 0;
    virtual void destroyGLContext() = 0;
    virtual void drawableSize(int& width, int& height) const = 0;
    virtual void setSwapInterval(int interval) = 0;
    virtual void swapBuffers() = 0;
};
