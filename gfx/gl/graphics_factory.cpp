/*
 * Turns a GraphicsKind into a Graphics object, which makes a device for a window and owns it until
 * release. createDevice hands out a plain pointer that is good only until release or destruction,
 * and leaves it null on failure. The OpenGL variant also creates the window's context before its
 * device and destroys it afterwards; the headless ones ask only that the window exists.
 */
#include <memory>

#if !VELBRISK_HEADLESS
#include "gfx/gl/gl_device.h"
#endif
#include "gfx/graphics.h"
#include "gfx/render_window.h"
#include "gfx/headless/null_device.h"
#include "gfx/headless/recording_device.h"

namespace {

#if !VELBRISK_HEADLESS
// The device is made once; the graphics object keeps it and frees it on release.
class GlGraphics : public Graphics {
  public:
    Result createDevice(RenderWindow& window, Device** device) override {
        *device = nullptr;
        if (!window.hasWindow() || !window.createContext()) return kFail;
        auto gl = std::make_unique<GlDevice>(window);
        if (!gl->ok()) {
            // Freed by hand so that its destructor runs while the context it was made in still
            // exists.
            gl.reset();
            window.destroyContext();
            return kFail;
        }
        window_ = &window;
        device_ = std::move(gl);
        *device = device_.get();
        return kOk;
    }
    void release() override {
        // Does nothing without a device, so the destructor can call this again after an explicit
        // release.
        if (device_) {
            device_->release();
            device_.reset();
            if (window_) window_->destroyContext();
        }
    }
    ~GlGraphics() override { release(); }

  private:
    // Not owned: the window must still be there when release runs.
    RenderWindow* window_ = nullptr;
    std::unique_ptr<GlDevice> device_;
};
#endif

template <typename DeviceType>
class HeadlessGraphics : public Graphics {
  public:
    Result createDevice(RenderWindow& window, Device** device) override {
        *device = nullptr;
        if (!window.hasWindow()) return kFail;
        device_ = std::make_unique<DeviceType>();
        *device = device_.get();
        return kOk;
    }
    void release() override { device_.reset(); }

  private:
    std::unique_ptr<DeviceType> device_;
};

}  // namespace

std::unique_ptr<Graphics> createGraphics(GraphicsKind kind) {
    switch (kind) {
        case GraphicsKind::OpenGL:
#if VELBRISK_HEADLESS
            // A build without OpenGL draws nothing: start-up reports it.
            return nullptr;
#else
            return std::make_unique<GlGraphics>();
#endif
        case GraphicsKind::Null:
            return std::make_unique<HeadlessGraphics<NullDevice>>();
        case GraphicsKind::Recording:
            return std::make_unique<HeadlessGraphics<RecordingDevice>>();
    }
    // Reached by a kind that no case names.
    return nullptr;
}
