#pragma once

#include <memory>
#include <vector>

#include "gfx/device.h"

// A device that keeps the state the game reads back (transforms, render
// states) and draws nothing. It stands in for the real one in `--no-render`
// runs and is the base of the recording device used by tests.
class NullDevice : public Device {
  public:
    void clear(std::uint32_t, float, std::uint32_t) override {}
    Result beginScene() override;
    Result endScene() override;
    Result present() override { return kOk; }

    void setTransform(Transform state, const Matrix& m) override;
    Matrix getTransform(Transform state) const override;
    void setRenderSetting(RenderSetting state, std::uint32_t value) override;
    void setLight(std::uint32_t, const Light&) override {}
    void lightEnable(std::uint32_t, bool) override {}
    void setMaterial(const Material&) override {}
    void setTexture(std::uint32_t, Texture*) override {}

    Mesh* createMesh(const MeshData& data) override;
    Texture* createTexture(const ImageData& image) override;
    void destroyMesh(const Mesh* mesh) override;
    void destroyTexture(const Texture* texture) override;
    void drawSubset(Mesh*, std::uint32_t) override {}
    void release() override;

    bool drawsPixels() const override { return false; }

    std::uint32_t renderSetting(RenderSetting state) const;
    std::size_t liveResources() const { return meshes_.size() + textures_.size(); }

  protected:
    Transforms transforms_;
    std::uint32_t depthTest_ = 1;
    std::uint32_t depthWrite_ = 1;
    std::uint32_t ambient_ = 0;
    std::uint32_t drawUnder_ = 0;
    bool inScene_ = false;
    std::vector<std::unique_ptr<Mesh>> meshes_;
    std::vector<std::unique_ptr<Texture>> textures_;
};
