#pragma once

// The menu toolkit's window seam (Dear ImGui's platform side): what an
// ImGui frame needs from the window system, the window's size, the time,
// the pointer and its buttons, the pointer's shape. The SDL platform uses
// ImGui's SDL2 backend; the scripted platform gives the size and the time
// alone. Called only while an ImGui context is current; no SDL type here.
class UiWindow {
  public:
    virtual ~UiWindow() = default;
    // Ties the current ImGui context to the window; false when it cannot.
    virtual bool startUi() = 0;
    virtual void stopUi() = 0;
    // Before each ImGui frame: the window's size, the seconds since the
    // last, where the pointer is and what its buttons did.
    virtual void newUiFrame(float frameTime) = 0;
};
