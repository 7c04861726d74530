#pragma once

struct ImDrawData;

// Draws the menu toolkit's (Dear ImGui's) frames with the device, over the
// finished scene at the window's full size, like any overlay. Called only
// while an ImGui context is current.
class UiRenderer {
  public:
    virtual ~UiRenderer() = default;
    // Ties the current ImGui context to the device; false when it cannot.
    virtual bool startUi() = 0;
    // Frees what startUi made; the device must still be alive.
    virtual void stopUi() = 0;
    // Before each ImGui frame (the font's texture is made at the first).
    virtual void newUiFrame() = 0;
    // The frame ImGui built, drawn over the scene while it is still open.
    virtual void drawUi(ImDrawData* data) = 0;
};
