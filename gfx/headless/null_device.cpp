/*
 * Implements a device that draws nothing but still answers as a working one. Transforms and
 * settings are stored and can be read back, and scene calls must come in pairs. Meshes and
 * textures are placeholders owned by the device; callers hold plain pointers that last until the
 * matching destroy call or release.
 */
#include "gfx/headless/null_device.h"

#include "gfx/mesh_data.h"

namespace {

// Keeps only the subset count; the geometry passed to createMesh is not stored.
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
    // A second begin without an end fails and leaves the scene open.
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
    transforms_[state] = m;
}

Matrix NullDevice::getTransform(Transform state) const {
    return transforms_[state];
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
        case RenderSetting::DrawUnder:
            drawUnder_ = value;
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
        case RenderSetting::DrawUnder:
            return drawUnder_;
    }
    // Reached only for a value outside the four settings above.
    return 0;
}

Mesh* NullDevice::createMesh(const MeshData& data) {
    // The vector holds pointers, so its growth does not move meshes already handed out.
    meshes_.push_back(std::make_unique<NullMesh>(static_cast<std::uint32_t>(data.subsets.size())));
    return meshes_.back().get();
}

Texture* NullDevice::createTexture(const ImageData&) {
    textures_.push_back(std::make_unique<NullTexture>());
    return textures_.back().get();
}

namespace {

template <typename T>
void eraseOwned(std::vector<std::unique_ptr<T>>& owned, const T* item) {
    // Compares addresses only, so a null or unknown pointer removes nothing.
    std::erase_if(owned, [item](const std::unique_ptr<T>& p) { return p.get() == item; });
}

}  // namespace

void NullDevice::destroyMesh(const Mesh* mesh) {
    eraseOwned(meshes_, mesh);
}

void NullDevice::destroyTexture(const Texture* texture) {
    eraseOwned(textures_, texture);
}

void NullDevice::release() {
    meshes_.clear();
    textures_.clear();
}
