#include "tools/assetgen/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/assetgen/car_model.h"

namespace {

// The icon is drawn in a 256-unit square; the car fills most of its width,
// its lowest point a little above the bottom edge.
constexpr float kCarWidth = 212.0f;
constexpr float kCarBottom = 214.0f;
constexpr float kYaw = 0.62f;    // turns the nose towards the viewer's left
constexpr float kPitch = 0.42f;  // looking down on the car

struct Projected {
    float x, y, depth;
};

// Model to view: turn about y, then tilt about x; the viewer looks along +z
// of the view, y up, as the game's left-handed camera does.
Vector3 toView(const Vector3& p) {
    const float cy = std::cos(kYaw), sy = std::sin(kYaw);
    const float cp = std::cos(kPitch), sp = std::sin(kPitch);
    const Vector3 turned(p.x * cy - p.z * sy, p.y, p.x * sy + p.z * cy);
    // From above, the far side of the car shows higher up than the near side.
    return Vector3(turned.x, turned.y * cp + turned.z * sp, turned.z * cp - turned.y * sp);
}

Projected project(const Vector3& p) {
    const Vector3 v = toView(p);
    return {v.x, -v.y, v.z};
}

struct Face {
    Projected corners[3];
    float depth;
    Rgb colour;
};

// Scales and moves the projected car into its place in the icon.
void fit(std::vector<Face>& faces);

Rgb sample(const Canvas& texture, float u, float v) {
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(texture.width())), 0,
                             texture.width() - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(texture.height())), 0,
                             texture.height() - 1);
    return texture.get(x, y);
}

// Lit as the game lights it: the diffuse colour once for the ambient light,
// once more times the light on the face, plus what the material gives off.
Rgb lit(const Rgb& diffuse, const ColorValue& emissive, const Vector3& viewNormal) {
    const Vector3 towardsLight(-0.45f, 0.75f, -0.48f);
    const float d = viewNormal.x * towardsLight.x + viewNormal.y * towardsLight.y +
                    viewNormal.z * towardsLight.z;
    const float light = 1.0f + std::max(0.0f, d);
    return {std::min(255.0f, diffuse.r * light + emissive.r * 255),
            std::min(255.0f, diffuse.g * light + emissive.g * 255),
            std::min(255.0f, diffuse.b * light + emissive.b * 255)};
}

std::vector<Face> visibleFaces() {
    const GenMesh car = buildCarMesh();
    const Canvas body = paintCarBody();
    const Canvas plate = paintCarPlate();
    std::vector<Face> faces;
    for (std::size_t t = 0; t < car.triangles.size(); ++t) {
        const auto& tri = car.triangles[t];
        Vector3 n(0, 0, 0);
        float u = 0, v = 0;
        Face f{};
        for (int i = 0; i < 3; ++i) {
            const GenVertex& corner = car.vertices[tri[i]];
            n = n + corner.normal;
            u += corner.u / 3;
            v += corner.v / 3;
            f.corners[i] = project(corner.position);
        }
        const Vector3 viewNormal = toView(n);
        if (viewNormal.z >= 0) continue;  // faces away from the viewer
        const float len = std::sqrt(viewNormal.x * viewNormal.x + viewNormal.y * viewNormal.y +
                                    viewNormal.z * viewNormal.z);
        const GenMaterial& m = car.materials[car.triangleMaterials[t]];
        Rgb diffuse{m.material.diffuse.r * 255, m.material.diffuse.g * 255,
                    m.material.diffuse.b * 255};
        // Textured faces: the texture's colour under the face, at the level
        // the textured grey gives it in the game.
        if (m.texture == kCarBodyTexture) diffuse = shade(sample(body, u, v), 0.5f);
        if (m.texture == kCarPlateTexture) diffuse = shade(sample(plate, u, v), 0.5f);
        f.colour = lit(diffuse, m.material.emissive,
                       Vector3(viewNormal.x / len, viewNormal.y / len, viewNormal.z / len));
        f.depth = (f.corners[0].depth + f.corners[1].depth + f.corners[2].depth) / 3;
        faces.push_back(f);
    }
    fit(faces);
    // Far faces first: each nearer one paints over them.
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Face& a, const Face& b) { return a.depth > b.depth; });
    return faces;
}

void fit(std::vector<Face>& faces) {
    float x0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Face& f : faces)
        for (const Projected& p : f.corners) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    const float scale = kCarWidth / (x1 - x0);
    for (Face& f : faces)
        for (Projected& p : f.corners) {
            p.x = 128.0f + (p.x - (x0 + x1) / 2) * scale;
            p.y = kCarBottom + (p.y - y1) * scale;
        }
}

std::string hex(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(c.r)),
                  static_cast<int>(std::lround(c.g)), static_cast<int>(std::lround(c.b)));
    return text;
}

}  // namespace

std::string carIconSvg(int size) {
    std::string svg;
    char line[256];
    std::snprintf(line, sizeof line,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                  "viewBox=\"0 0 256 256\">\n",
                  size, size);
    svg += line;
    svg +=
        "<defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"#4f8fd8\"/><stop offset=\"1\" stop-color=\"#bcd9f2\"/>"
        "</linearGradient></defs>\n"
        "<rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"44\" fill=\"url(#sky)\"/>\n"
        "<path d=\"M8 150 H248 V204 A44 44 0 0 1 204 248 H52 A44 44 0 0 1 8 204 Z\" "
        "fill=\"#55595e\"/>\n"
        "<rect x=\"20\" y=\"226\" width=\"50\" height=\"7\" fill=\"#e8e4d0\"/>\n"
        "<rect x=\"103\" y=\"226\" width=\"50\" height=\"7\" fill=\"#e8e4d0\"/>\n"
        "<rect x=\"186\" y=\"226\" width=\"50\" height=\"7\" fill=\"#e8e4d0\"/>\n"
        "<ellipse cx=\"128\" cy=\"190\" rx=\"112\" ry=\"30\" fill=\"#000\" "
        "fill-opacity=\"0.3\"/>\n"
        "<g stroke-linejoin=\"round\" stroke-width=\"0.7\">\n";
    for (const Face& f : visibleFaces()) {
        const std::string colour = hex(f.colour);
        std::snprintf(line, sizeof line,
                      "<path d=\"M%.2f %.2fL%.2f %.2fL%.2f %.2fZ\" fill=\"%s\" stroke=\"%s\"/>\n",
                      f.corners[0].x, f.corners[0].y, f.corners[1].x, f.corners[1].y,
                      f.corners[2].x, f.corners[2].y, colour.c_str(), colour.c_str());
        svg += line;
    }
    svg += "</g>\n</svg>\n";
    return svg;
}
