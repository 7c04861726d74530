#pragma once

#include <memory>

// The game window and its GL context, over SDL. Shared by the real platform
// and by the scripted one (which asks for SDL's offscreen driver instead of a
// visible window). No SDL type leaks out of this header.
class SdlWindow {
  public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL's video subsystem; `offscreen` picks the driver that needs no display.
    static bool initVideo(bool offscreen);

    bool create(const char* title, int x, int y, int outerWidth, int outerHeight, bool visible);
    bool exists() const;
    // True when the window's own GL buffers are what a display shows; false
    // on the offscreen driver, whose buffers nobody sees.
    bool isOnDisplay() const;
    void destroy();
    void clientSize(int& width, int& height) const;
    // Sets the client area's size, as a player dragging the frame would.
    void resize(int width, int height);
    bool hasInputFocus() const;
    // Borderless fullscreen at the desktop's resolution, or back to the
    // window's old size and place; false when SDL refuses.
    bool setFullscreen(bool on);
    bool isFullscreen() const;

    bool createGLContext();
    void destroyGLContext();
    void drawableSize(int& width, int& height) const;
    void setSwapInterval(int interval);
    void swapBuffers();

    // Shows a modal box owned by the window (or by none); false when SDL cannot.
    bool showMessageBox(bool owned, const char* text, const char* caption);

    // Holds the mouse in relative mode (hidden cursor) or lets it go.
    void setRelativeMouse(bool on);
    // The menu toolkit's SDL side on this window and its context
    // (platform/sdl_ui.cpp): tied to the current ImGui context, fed the
    // window's events, asked for each frame's pointer and size.
    bool startUi();
    void stopUi();
    void uiEvent(const void* sdlEvent);
    void newUiFrame();

  private:
    struct State;
    std::unique_ptr<State> state_;
};
