#pragma once

#include "gfx/overlay.h"

class GlDevice;

// The overlay of the OpenGL device: programs of its own (one for text and
// shapes, one for batches of shapes alone), the glyph atlas as a
// one-channel texture, and one vertex buffer sized for a full batch, all
// made at the first use so a game that never shows the HUD pays nothing.
// Each draw is one buffer update and one draw call; the device's own state
// is put back afterwards.
class GlOverlay : public Overlay {
  public:
    explicit GlOverlay(GlDevice& device) : device_(device) {}
    ~GlOverlay() override = default;

    bool setAtlas(const std::uint8_t* coverage, int width, int height) override;
    void draw(const OverlayVertex* vertices, std::size_t count, bool blend) override;
    void size(int& width, int& height) const override;

    // Frees the GL objects; the device's context must still be current.
    void release();

  private:
    bool setUp();

    GlDevice& device_;
    bool triedSetUp_ = false;
    bool ready_ = false;
    unsigned program_ = 0, vertexArray_ = 0, vertexBuffer_ = 0, atlas_ = 0;
    unsigned flatProgram_ = 0;  // for batches of flat shapes only
    int uTarget_ = -1, uAtlasSize_ = -1, uAtlas_ = -1, flatTarget_ = -1;
    int atlasWidth_ = 1, atlasHeight_ = 1;
};
