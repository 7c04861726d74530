/*
 * Turns a GenMesh into .x text by appending sections to one string, in the order the nested blocks
 * need. Small helpers write the number, colour, vector and triangle forms, each list being a count
 * followed by its items. Positions, normals and texture coordinates are all written in vertex
 * order, so one set of triangle indices serves them all.
 */
#include "tools/assetgen/xfile_writer.h"

#include <cmath>
#include <cstdio>

namespace {

// Fixed six-decimal form; values that round to zero print without a sign.
std::string num(float value) {
    // 5e-7 is half the last printed digit. Without this, -0.0000001 would print as "-0.000000".
    if (std::fabs(value) < 5e-7f) value = 0.0f;
    // The largest float just fits: a sign, 39 digits, the point, 6 decimals and the closing null
    // make 48.
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", double(value));
    return text;
}

// Items of a list end with ',' except the last, which ends with ';'.
const char* listEnd(std::size_t i, std::size_t count) {
    // This mark follows the item's own ';', so a middle item ends in ";," and the last in ";;". An
    // empty list gets no closing mark here.
    return i + 1 < count ? "," : ";";
}

void writeTriangles(std::string& out, const GenMesh& mesh, const char* indent) {
    out += indent + std::to_string(mesh.triangles.size()) + ";\n";
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        const auto& t = mesh.triangles[i];
        // The leading 3 is the face's corner count: triangle 0, 1, 2 in mid-list becomes
        // "3;0,1,2;,".
        out += indent + std::string("3;") + std::to_string(t[0]) + "," + std::to_string(t[1]) +
               "," + std::to_string(t[2]) + ";" + listEnd(i, mesh.triangles.size()) + "\n";
    }
}

void writeVectors(std::string& out, const GenMesh& mesh, bool normals, const char* indent) {
    out += indent + std::to_string(mesh.vertices.size()) + ";\n";
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3& v = normals ? mesh.vertices[i].normal : mesh.vertices[i].position;
        out += indent + num(v.x) + ";" + num(v.y) + ";" + num(v.z) + ";" +
               listEnd(i, mesh.vertices.size()) + "\n";
    }
}

void writeColor(std::string& out, const ColorValue& c, bool alpha, const char* indent) {
    out += indent + num(c.r) + ";" + num(c.g) + ";" + num(c.b) + ";";
    if (alpha) out += num(c.a) + ";";
    // Each component has its own ';' and the colour one more, so an opaque red with alpha ends
    // "1.000000;;".
    out += ";\n";
}

}  // namespace

std::string writeXFileText(const GenMesh& mesh) {
    std::string out = "xof 0303txt 0032\n";
    out +=
        "// " + mesh.name + ", made by velbrisk-assetgen: edit the generator, not this file.\n\n";
    out += "Frame " + mesh.name + "_Frame {\n";
    out += "  FrameTransformMatrix {\n";
    out += "    1.000000,0.000000,0.000000,0.000000,\n";
    out += "    0.000000,1.000000,0.000000,0.000000,\n";
    out += "    0.000000,0.000000,1.000000,0.000000,\n";
    out += "    0.000000,0.000000,0.000000,1.000000;;\n";
    out += "  }\n\n";
    out += "  Mesh " + mesh.name + " {\n";
    writeVectors(out, mesh, false, "    ");
    writeTriangles(out, mesh, "    ");

    out += "\n    MeshNormals {\n";
    writeVectors(out, mesh, true, "      ");
    // Normals have their own face list in the format. Normal i belongs to vertex i, so the mesh's
    // triangles are repeated unchanged.
    writeTriangles(out, mesh, "      ");
    out += "    }\n";

    out += "\n    MeshTextureCoords {\n";
    out += "      " + std::to_string(mesh.vertices.size()) + ";\n";
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        out += "      " + num(mesh.vertices[i].u) + ";" + num(mesh.vertices[i].v) + ";" +
               listEnd(i, mesh.vertices.size()) + "\n";
    }
    out += "    }\n";

    out += "\n    MeshMaterialList {\n";
    out += "      " + std::to_string(mesh.materials.size()) + ";\n";
    // The second count is of faces: triangleMaterials holds one index per triangle, in triangle
    // order, pointing into the materials written below.
    out += "      " + std::to_string(mesh.triangleMaterials.size()) + ";\n";
    for (std::size_t i = 0; i < mesh.triangleMaterials.size(); ++i) {
        out += "      " + std::to_string(mesh.triangleMaterials[i]) +
               listEnd(i, mesh.triangleMaterials.size()) + "\n";
    }
    for (const auto& m : mesh.materials) {
        out += "\n      Material " + m.name + " {\n";
        writeColor(out, m.material.diffuse, true, "        ");
        out += "        " + num(m.material.power) + ";\n";
        writeColor(out, m.material.specular, false, "        ");
        writeColor(out, m.material.emissive, false, "        ");
        // An untextured material leaves the block out rather than naming an empty file.
        if (!m.texture.empty()) {
            out += "        TextureFilename {\n";
            out += "          \"" + m.texture + "\";\n";
            out += "        }\n";
        }
        out += "      }\n";
    }
    out += "    }\n";
    out += "  }\n";
    out += "}\n";
    return out;
}
