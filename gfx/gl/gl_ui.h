#pragma once

#include "gfx/ui_renderer.h"

class GlDevice;

// ImGui's OpenGL 3 backend behind the device: it draws the menu over the
// scene as an overlay, at the window's full size, and puts back the GL
// state it changed, so the device's cache of that state still holds.
class GlUi : public UiRenderer {
  public:
    explicit GlUi(GlDevice& device) : device_(device) {}
    bool startUi() override;
    void stopUi() override;
    void newUiFrame() override;
    void drawUi(ImDrawData* data) override;

  private:
    GlDevice& device_;
    bool started_ = false;
};
