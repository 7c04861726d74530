/*
 * A device that draws nothing but keeps the state a caller can read back: transforms, render
 * states, and whether a scene is open. Meshes and textures are small placeholder objects that the
 * device owns, so code that creates and passes them around runs without a graphics API. The
 * pointers it hands out last until release or the device's end.
 */
#include "gfx/gl/null_device.h"

#include "gfx/mesh_data.h"

namespace {

// Keeps just the subset count; the geometry is dropped.
class NullMesh : public Mesh {
  public:
    explicit NullMesh(std::uint32_t subsets) : subsets_(subsets) {}
    std::uint32_t subsetCount() const override { return subsets_; }

  private:
    std::uint32_t subsets_;
};

class NullTexture : public Texture {};

}  // namespace

// Scenes do not nest: a second begin without an end fails and leaves the open scene as it was,
// just as endScene fails with none open.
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

void NullDevice::setTransform(TransformState state, const Matrix& m) {
    switch (state) {
        case TransformState::World:
            world_ = m;
            break;
        case TransformState::View:
            view_ = m;
            break;
        case TransformState::Projection:
            projection_ = m;
            break;
    }
}

Matrix NullDevice::getTransform(TransformState state) const {
    switch (state) {
        case TransformState::World:
            return world_;
        case TransformState::View:
            return view_;
        case TransformState::Projection:
            return projection_;
    }
    // For a state outside the three cases, which setTransform ignores.
    return matrixIdentity();
}

// Values are stored as given, without a range check, for renderState to return.
void NullDevice::setRenderState(RenderState state, std::uint32_t value) {
    switch (state) {
        case RenderState::ZEnable:
            zEnable_ = value;
            break;
        case RenderState::ZWriteEnable:
            zWriteEnable_ = value;
            break;
        case RenderState::Ambient:
            ambient_ = value;
            break;
    }
}

std::uint32_t NullDevice::renderState(RenderState state) const {
    switch (state) {
        case RenderState::ZEnable:
            return zEnable_;
        case RenderState::ZWriteEnable:
            return zWriteEnable_;
        case RenderState::Ambient:
            return ambient_;
    }
    return 0;
}

Mesh* NullDevice::createMesh(const MeshData& data) {
    // The list holds owning pointers, so a mesh keeps its address when the list grows.
    meshes_.push_back(std::make_unique<NullMesh>(static_cast<std::uint32_t>(data.subsets.size())));
    return meshes_.back().get();
}

// The image is ignored; each call still gives a distinct object.
Texture* NullDevice::createTexture(const ImageData&) {
    textures_.push_back(std::make_unique<NullTexture>());
    return textures_.back().get();
}

// Every mesh and texture pointer handed out before is dangling after this; transforms, render
// states and the scene flag keep their values.
void NullDevice::release() {
    meshes_.clear();
    textures_.clear();
}
