#pragma once

#include <cstdint>
#include <vector>

#include "gfx/material.h"
#include "gfx/math/matrix.h"
#include "gfx/transforms.h"

struct MeshData;
struct ImageData;
class Overlay;
class UiRenderer;

// Results of the start-up calls that can fail: 0 is success, negative is failure.
using Result = std::int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kFail = static_cast<Result>(0x80004005u);

// Switches and levels that stay set until changed: the depth test, depth
// writes, the global ambient light (an ARGB colour, black at first), and
// drawing under (off at first).
//
// Drawing under: while it is on, a draw goes beneath what is already drawn:
// where its depth ties with the depth buffer's, the pixel already there
// stays, and each subset's triangles are drawn last to first. With the depth
// test and depth writes on, drawing a run of draws in reverse order under a
// picture gives every pixel that drawing the same run first, in its own
// order, would have given. So a ground that covers the window can be drawn
// after what stands on it, and the depth test turns away its hidden pixels
// before they are shaded.
enum class RenderSetting { DepthTest, DepthWrite, AmbientLight, DrawUnder };

// Opaque GPU-side objects. They belong to the device that made them and are
// freed, each once, when that device is released.
class Mesh {
  public:
    virtual ~Mesh() = default;
    virtual std::uint32_t subsetCount() const = 0;
};

class Texture {
  public:
    virtual ~Texture() = default;
};

// What a device sent its driver in one frame (from one present to the next):
// the figures to look at first when a frame is slow on the CPU side.
struct FrameDrawWork {
    int draws = 0;
    int heldBack = 0;  // of those, background draws drawn at the end of the scene
    int uniformUploads = 0;
    int textureBinds = 0;
    int vertexArrayBinds = 0;
    int stateChanges = 0;  // depth test, writes, range and function; blend; colour mask
};

// The drawing interface the game sees: the fixed-function subset of the
// old device it was written against. The OpenGL device draws; the recording
// device logs calls for tests; the null device does nothing, fast.
//
// Background draws: a draw made with the depth test off before anything else
// since a clear to the far depth (the sky dome's) is behind everything, so a
// device may hold it back and draw it last, at the end of the scene (or
// before a read-back, a light or ambient change, or a later draw that could
// not keep it out), only where nothing else was drawn. The picture is the
// one drawing it first would give. A draw with the depth test off later in
// the scene is an overlay and lands over everything.
class Device {
  public:
    virtual ~Device() = default;

    virtual void clear(std::uint32_t argb, float z, std::uint32_t stencil) = 0;
    virtual Result beginScene() = 0;
    virtual Result endScene() = 0;
    virtual Result present() = 0;

    virtual void setTransform(Transform state, const Matrix& m) = 0;
    virtual Matrix getTransform(Transform state) const = 0;
    virtual void setRenderSetting(RenderSetting state, std::uint32_t value) = 0;
    virtual void setLight(std::uint32_t index, const Light& light) = 0;
    virtual void lightEnable(std::uint32_t index, bool enable) = 0;
    virtual void setMaterial(const Material& material) = 0;
    virtual void setTexture(std::uint32_t stage, Texture* texture) = 0;

    virtual Mesh* createMesh(const MeshData& data) = 0;
    virtual Texture* createTexture(const ImageData& image) = 0;
    virtual void drawSubset(Mesh* mesh, std::uint32_t subset) = 0;

    // Frees one mesh or texture this device made, before the device goes
    // (a city reloaded while the game runs lets go of the models it no
    // longer uses). Pointers the device does not hold are ignored.
    virtual void destroyMesh(const Mesh* mesh) = 0;
    virtual void destroyTexture(const Texture* texture) = 0;

    // Frees every mesh and texture, then the device's own objects.
    virtual void release() = 0;

    // The finished back buffer as RGB rows, top row first; false when this
    // device draws nothing.
    virtual bool readBackBuffer(std::vector<std::uint8_t>& rgb, int& width, int& height) {
        (void)rgb;
        width = height = 0;
        return false;
    }

    // True when frames are drawn straight into the window's own buffers
    // rather than offscreen and copied onto it (the picture is the same).
    virtual bool drawsStraightIntoWindow() const { return false; }

    // The size in pixels of the finished picture, the window's (what
    // readBackBuffer gives); 0 by 0 from a device that draws nothing (the
    // camera then keeps its standard shape).
    virtual void backBufferSize(int& width, int& height) const { width = height = 0; }

    // False for a device that throws every draw away: the frame then skips
    // drawing altogether.
    virtual bool drawsPixels() const { return true; }

    // Draws the scene at `scale` (0.25 to 1) times the window's pixels in
    // each direction from the next frame's clear on, stretched to the window
    // at the end: fewer pixels to shade on a weak machine. 1 draws at the
    // window's own size. A device that draws nothing ignores it.
    virtual void setRenderScale(float scale) { (void)scale; }

    // Ends the scene's drawing: what is drawn from here until present is an
    // overlay (a HUD, a minimap) and lands over the scene at the window's full
    // size, whatever the render scale (below scale 1 the scene is stretched
    // to full size at the first overlay draw; a frame with none has its
    // scene stretched straight onto the window). Overlays draw with the
    // depth test off: below scale 1 the depth buffer no longer holds the
    // scene's (it is cleared to the far end), at scale 1 it still does.
    // Called by the frame routine before the observers' beforePresent; does
    // nothing on devices that draw nothing.
    virtual void beginOverlay() {}

    // The last presented frame's work; nullptr from a device that does not count it.
    virtual const FrameDrawWork* lastFrameWork() const { return nullptr; }

    // Flat shapes in window pixels over the scene (gfx/overlay.h), drawn
    // while the scene is open; nullptr from a device that draws nothing.
    virtual Overlay* overlay() { return nullptr; }

    // The menu toolkit's drawing (gfx/ui_renderer.h); nullptr from a device
    // that draws nothing.
    virtual UiRenderer* uiRenderer() { return nullptr; }
};
