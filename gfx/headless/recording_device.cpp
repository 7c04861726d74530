/*
 * Logs each call made on a headless device as one Call appended to calls, so the vector's order is
 * the order of use. Some methods then hand over to NullDevice for the state or objects it keeps,
 * while others stop at the log. The two fail flags make beginScene and createTexture fail on
 * demand, and the failed attempt is logged too.
 */
#include "gfx/headless/recording_device.h"

void RecordingDevice::clear(std::uint32_t argb, float, std::uint32_t stencil) {
    // The depth value is not recorded, and nothing is passed on to NullDevice.
    calls.emplace_back("clear", argb, stencil);
}

Result RecordingDevice::beginScene() {
    calls.emplace_back("beginScene");
    // The entry is already logged, but NullDevice never sees the scene begin.
    if (failBeginScene) return kFail;
    return NullDevice::beginScene();
}

Result RecordingDevice::endScene() {
    calls.emplace_back("endScene");
    return NullDevice::endScene();
}

Result RecordingDevice::present() {
    calls.emplace_back("present");
    return kOk;
}

void RecordingDevice::setTransform(Transform state, const Matrix& m) {
    Call c("setTransform", static_cast<std::uint32_t>(state));
    c.matrix = m;
    calls.push_back(c);
    NullDevice::setTransform(state, m);
}

Matrix RecordingDevice::getTransform(Transform state) const {
    // The override is const, so the cast is needed to log the read as well.
    const_cast<RecordingDevice*>(this)->calls.emplace_back("getTransform",
                                                           static_cast<std::uint32_t>(state));
    return NullDevice::getTransform(state);
}

void RecordingDevice::setRenderSetting(RenderSetting state, std::uint32_t value) {
    calls.emplace_back("setRenderSetting", static_cast<std::uint32_t>(state), value);
    NullDevice::setRenderSetting(state, value);
}

void RecordingDevice::setLight(std::uint32_t index, const Light& l) {
    calls.emplace_back("setLight", index);
    // One light is kept for all indices, so a later call overwrites it; the index survives only in
    // the log.
    light = l;
}

void RecordingDevice::lightEnable(std::uint32_t index, bool enable) {
    calls.emplace_back("lightEnable", index, enable ? 1u : 0u);
}

void RecordingDevice::setMaterial(const Material& material) {
    Call c("setMaterial");
    c.material = material;
    calls.push_back(c);
}

void RecordingDevice::setTexture(std::uint32_t stage, Texture* texture) {
    Call c("setTexture", stage);
    c.object = texture;
    calls.push_back(c);
}

Mesh* RecordingDevice::createMesh(const MeshData& data) {
    Mesh* mesh = NullDevice::createMesh(data);
    Call c("createMesh");
    c.object = mesh;
    calls.push_back(c);
    return mesh;
}

Texture* RecordingDevice::createTexture(const ImageData& image) {
    // On a forced failure NullDevice is not called, and the entry carries a null object.
    Texture* texture = failCreateTexture ? nullptr : NullDevice::createTexture(image);
    Call c("createTexture");
    c.object = texture;
    calls.push_back(c);
    return texture;
}

void RecordingDevice::drawSubset(Mesh* mesh, std::uint32_t subset) {
    Call c("drawSubset", subset);
    c.object = mesh;
    calls.push_back(c);
}

void RecordingDevice::release() {
    ++releases;
    calls.emplace_back("release");
    NullDevice::release();
}
