#pragma once

#include <string>
#include <vector>

#include "gfx/headless/null_device.h"

// A null device that also writes down every call, in order, so tests can
// check what a frame asked of the device (the order of drawing, the depth
// switches around the sky, one material and texture per subset, ...).
class RecordingDevice : public NullDevice {
  public:
    struct Call {
        explicit Call(std::string n, std::uint32_t a_ = 0, std::uint32_t b_ = 0)
            : name(std::move(n)), a(a_), b(b_) {}
        std::string name;              // "clear", "setTransform", "drawSubset", ...
        std::uint32_t a = 0;           // state, stage, subset or index
        std::uint32_t b = 0;           // value
        Matrix matrix;                 // setTransform
        Material material;             // setMaterial
        const void* object = nullptr;  // texture or mesh (made or used)
    };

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
    void drawSubset(Mesh* mesh, std::uint32_t subset) override;
    void release() override;
    // Tests look at the draw calls, so the frame must make them.
    bool drawsPixels() const override { return true; }

    std::vector<Call> calls;
    Light light;
    int releases = 0;
    bool failBeginScene = false;
    bool failCreateTexture = false;  // as a driver that cannot hold the picture
};
