#include "gfx/headless/null_device.h"

#include "gfx/mesh_data.h"

namespace {

class NullMesh : public Mesh {
  public:
    explicit NullMesh(std::uint32_t subsets) : subsets_(subsets) {}
    std::uint32_t subsetCount() const override { return subsets_; }

  private:
    std::uint32_t subsets_;
};

class NullTexture : public Texture {};

}  // namespace

Result NullDevice::beginScene() {
    if (inScene_) return kFail;
    inScene_ = true;
    return kOk;
}

Result NullDevice::endScene() {
    if (!inScene_) return kFail;
    inScene_ = false;
    return kOk;
}

void NullDevice::setTransform(Transform state, const Matrix& m) {
    switch (state) {
        case Transform::World:
            world_ = m;
            break;
        case Transform::View:
            view_ = m;
            break;
        case Transform::Projection:
            projection_ = m;
            break;
    }
}

Matrix NullDevice::getTransform(Transform state) const {
    switch (state) {
        case Transform::World:
            return world_;
        case Transform::View:
            return view_;
        case Transform::Projection:
            return projection_;
    }
    return matrixIdentity();
}

void NullDevice::setRenderSetting(RenderSetting state, std::uint32_t value) {
    switch (state) {
        case RenderSetting::DepthTest:
            depthTest_ = value;
            break;
        case RenderSetting::DepthWrite:
            depthWrite_ = value;
            break;
        case RenderSetting::AmbientLight:
            ambient_ = value;
            break;
    }
}

std::uint32_t NullDevice::renderSetting(RenderSetting state) const {
    switch (state) {
        case RenderSetting::DepthTest:
            return depthTest_;
        case RenderSetting::DepthWrite:
            return depthWrite_;
        case RenderSetting::AmbientLight:
            return ambient_;
    }
    return 0;
}

Mesh* NullDevice::createMesh(const MeshData& data) {
    meshes_.push_back(std::make_unique<NullMesh>(static_cast<std::uint32_t>(data.subsets.size())));
    return meshes_.back().get();
}

Texture* NullDevice::createTexture(const ImageData&) {
    textures_.push_back(std::make_unique<NullTexture>());
    return textures_.back().get();
}

void NullDevice::release() {
    meshes_.clear();
    textures_.clear();
}
