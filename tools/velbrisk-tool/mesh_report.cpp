#include "tools/velbrisk-tool/mesh_report.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "gfx/gltf/gltf_reader.h"
#include "gfx/math/decimal_text.h"

namespace {

// The shortest decimal that reads back as the same float, so 0.55f prints as
// 0.55 and not as the double 0.550000011920929; whole values print without a
// fraction. JSON has no infinity or NaN: those print as null.
nlohmann::ordered_json number(float value) {
    if (!std::isfinite(value)) return nullptr;
    if (value == std::trunc(value) && std::fabs(value) < 1e15f) {
        return static_cast<std::int64_t>(value);
    }
    double shortest = 0;
    parseDecimal(shortestFloatText(value), shortest);
    return shortest;
}

std::string numberText(float value) {
    return shortestFloatText(value);
}

// Alpha is left out, so specular and emissive have three parts in the report and diffuse, written
// out by its caller, has four.
nlohmann::ordered_json rgb(const ColorValue& c) {
    return {number(c.r), number(c.g), number(c.b)};
}

nlohmann::ordered_json vector(const Vector3& v) {
    return {number(v.x), number(v.y), number(v.z)};
}

std::string vectorText(const Vector3& v) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about chained
    // `"(" + std::string` concatenation.
    std::string text = "(";
    text += numberText(v.x);
    text += ", ";
    text += numberText(v.y);
    text += ", ";
    text += numberText(v.z);
    text += ")";
    return text;
}

const char* alphaModeName(AlphaMode mode) {
    switch (mode) {
        case AlphaMode::Mask:
            return "MASK";
        case AlphaMode::Blend:
            return "BLEND";
        case AlphaMode::Opaque:
            break;
    }
    return "OPAQUE";
}

// How the game draws a material's alpha, in words: BLEND is not drawn as
// the file asks, and the report says so.
std::string alphaText(const MeshMaterial& m) {
    switch (m.alphaMode) {
        case AlphaMode::Mask:
            return "MASK, cut out below " + numberText(m.alphaCutoff);
        case AlphaMode::Blend:
            return "BLEND, drawn as MASK at " + numberText(m.alphaCutoff) +
                   " (the game draws nothing see-through)";
        case AlphaMode::Opaque:
            break;
    }
    return "OPAQUE";
}

}  // namespace

nlohmann::ordered_json meshReportJson(const std::string& file, const MeshReadResult& result) {
    nlohmann::ordered_json report;
    report["file"] = file;
    if (!result.ok) {
        report["error"] = result.error;
        return report;
    }
    const MeshData& mesh = result.mesh;
    // What only glTF has is reported for glTF only: .x reports stay as they were.
    const bool gltf = isGltfFileName(file);
    report["vertices"] = mesh.vertices.size();
    if (gltf) report["vertexColors"] = mesh.hasColors;
    report["faces"] = mesh.indices.size() / 3;
    report["bounds"] = {{"min", vector(mesh.boundsMin)}, {"max", vector(mesh.boundsMax)}};
    nlohmann::ordered_json subsets = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < mesh.subsets.size(); ++i) {
        const Material& m = mesh.materials[i].material;
        nlohmann::ordered_json subset;
        subset["index"] = i;
        subset["faces"] = mesh.subsets[i].indexCount / 3;
        subset["diffuse"] = {number(m.diffuse.r), number(m.diffuse.g), number(m.diffuse.b),
                             number(m.diffuse.a)};
        subset["specular"] = rgb(m.specular);
        subset["emissive"] = rgb(m.emissive);
        subset["power"] = number(m.power);
        const auto& texture = mesh.materials[i].textureFilename;
        subset["texture"] = texture ? nlohmann::ordered_json(*texture) : nullptr;
        // glTF can carry its pictures inside the file; .x reports stay as they were.
        const auto embedded = mesh.materials[i].embeddedTexture.size();
        if (embedded > 0) subset["embeddedTextureBytes"] = embedded;
        if (gltf) {
            const MeshMaterial& material = mesh.materials[i];
            subset["doubleSided"] = material.doubleSided;
            subset["alphaMode"] = alphaModeName(material.alphaMode);
            if (material.alphaMode != AlphaMode::Opaque) {
                subset["alphaCutoff"] = number(material.alphaCutoff);
                subset["drawnAs"] = "MASK";
            }
        }
        subsets.push_back(std::move(subset));
    }
    report["subsets"] = std::move(subsets);
    return report;
}

std::string meshReportText(const std::string& file, const MeshReadResult& result) {
    std::ostringstream out;
    out << file << '\n';
    if (!result.ok) {
        out << "  rejected: " << result.error << '\n';
        return out.str();
    }
    const MeshData& mesh = result.mesh;
    out << "  vertices: " << mesh.vertices.size() << '\n'
        << "  faces:    " << mesh.indices.size() / 3 << " triangles\n"
        << "  bounds:   " << vectorText(mesh.boundsMin) << " to " << vectorText(mesh.boundsMax)
        << '\n'
        << (isGltfFileName(file) && mesh.hasColors
                ? "  colours:  per vertex, multiplying each material's base colour\n"
                : "")
        << "  subsets:  " << mesh.subsets.size()
        << (mesh.subsets.empty() ? " (no material list: the game draws nothing)" : "") << '\n';
    for (std::size_t i = 0; i < mesh.subsets.size(); ++i) {
        const Material& m = mesh.materials[i].material;
        const auto& texture = mesh.materials[i].textureFilename;
        out << "  subset " << i << ": " << mesh.subsets[i].indexCount / 3 << " faces\n"
            << "    diffuse  " << numberText(m.diffuse.r) << ' ' << numberText(m.diffuse.g) << ' '
            << numberText(m.diffuse.b) << ' ' << numberText(m.diffuse.a) << '\n'
            << "    specular " << numberText(m.specular.r) << ' ' << numberText(m.specular.g) << ' '
            << numberText(m.specular.b) << '\n'
            << "    emissive " << numberText(m.emissive.r) << ' ' << numberText(m.emissive.g) << ' '
            << numberText(m.emissive.b) << '\n'
            << "    power    " << numberText(m.power) << '\n'
            << "    texture  " << (texture ? "\"" + *texture + "\"" : std::string("none")) << '\n';
        const auto embedded = mesh.materials[i].embeddedTexture.size();
        if (embedded > 0) out << "    embedded image of " << embedded << " bytes\n";
        if (isGltfFileName(file)) {
            out << "    sides    " << (mesh.materials[i].doubleSided ? "both" : "front only") << '\n'
                << "    alpha    " << alphaText(mesh.materials[i]) << '\n';
        }
    }
    return out.str();
}
