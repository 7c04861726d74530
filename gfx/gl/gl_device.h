#pragma once

#include <memory>
#include <vector>

#include "gfx/device.h"
#include "gfx/gl/gl_overlay.h"
#include "gfx/gl/gl_ui.h"
#include "gfx/render_window.h"

// The OpenGL 3.3 core device. Every frame has the same depth precision
// (16 bits) and an alpha channel, whatever the window. It is drawn into an
// offscreen buffer of the window's size, which present copies onto the
// window; or, when asked and the window's own buffers are exactly RGBA8 with
// 16-bit depth, straight into them (see drawStraightIntoWindow in the
// source for why only when asked). Either way the frame reads back
// before the swap, and after it from the offscreen buffer (drawn straight,
// only a frame that was read before the swap: it is copied then). A resized
// window gets a back buffer of its new size at the next frame's clear. Below
// render scale 1 the scene is drawn into a smaller buffer and stretched into
// the back buffer (by a shader: GlStretch) before the first overlay draw or
// a read-back; with nothing drawn over it, present stretches it straight
// onto the window instead. One small GLSL program stands in for the
// fixed-function lighting of the old API. Uniforms and state are sent only
// when they change. Background draws (depth test off, first after a clear)
// are held back and drawn last, only where nothing else was drawn.
class GlDevice : public Device {
  public:
    // Needs a current GL context on `window`; check ok() afterwards.
    explicit GlDevice(RenderWindow& window);
    ~GlDevice() override;
    bool ok() const { return ok_; }
    // The last presented frame's work (draws are glDrawElements calls).
    const FrameDrawWork* lastFrameWork() const override;

    void clear(std::uint32_t argb, float z, std::uint32_t stencil) override;
    Result beginScene() override;
    Result endScene() override;
    Result present() override;

    void setTransform(Transform state, const Matrix& m) override;
    Matrix getTransform(Transform state) const override;
    void setRenderSetting(RenderSetting state, std::uint32_t value) override;
    void setLight(std::uint32_t index, const Light& light) override;
    void lightEnable(std::uint32_t index, bool enable) override;
    void setMaterial(const Material& material) override;
    void setTexture(std::uint32_t stage, Texture* texture) override;

    Mesh* createMesh(const MeshData& data) override;
    Texture* createTexture(const ImageData& image) override;
    void destroyMesh(const Mesh* mesh) override;
    void destroyTexture(const Texture* texture) override;
    void drawSubset(Mesh* mesh, std::uint32_t subset) override;
    void release() override;

    bool readBackBuffer(std::vector<std::uint8_t>& rgb, int& width, int& height) override;
    bool drawsStraightIntoWindow() const override;
    void backBufferSize(int& width, int& height) const override;
    void setRenderScale(float scale) override;
    void beginOverlay() override;
    Overlay* overlay() override { return ok_ ? &overlay_ : nullptr; }
    UiRenderer* uiRenderer() override { return ok_ ? &ui_ : nullptr; }

    // For the overlay: beginOverlayDraw lands what the scene holds back and
    // the scaled scene (only when an overlay is drawn: the stretch is a
    // full-size pass); end puts the scene's program and state back;
    // changedState says the overlay bound its own vertex array or texture
    // outside a draw.
    void beginOverlayDraw();
    void endOverlay();
    void overlayChangedState();

    struct Impl;

  private:
    void updateLightSwitch();
    void drawPendingBackground();
    bool allocateBackBuffer(int width, int height);
    bool drawStraightIntoWindow();
    bool copyWindowFrame();
    void followWindowSize();
    void followRenderScale();
    void resolveScene();
    void stretchScene(unsigned framebuffer, int width, int height);

    RenderWindow& window_;
    std::unique_ptr<Impl> impl_;
    bool ok_ = false;
    bool released_ = false;
    int width_ = 0;  // the picture's size, the window's
    int height_ = 0;
    float renderScale_ = 1.0f;
    int sceneWidth_ = 0;  // the scene's size: the picture's, or scaled down
    int sceneHeight_ = 0;
    GlOverlay overlay_{*this};
    GlUi ui_{*this};
};
