#include "tools/assetgen/sky_dome.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/assetgen/materials.h"
#include "tools/assetgen/mesh_builder.h"
#include "tools/assetgen/value_noise.h"
#include "tools/assetgen/vec_math.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kSegments = 48;

// Rings of constant elevation, in degrees: fine steps over the sky, where
// the eye looks most, coarse ones down the skirt to the bottom.
const std::vector<float> kRingElevations = {90, 85, 80, 75, 70, 65, 60, 55, 50,  45,  40,  35, 30,
                                            25, 20, 15, 10, 5,  0,  -3, -8, -15, -30, -60, -90};

// v of the sky texture for an elevation: the sky (90 .. 0 degrees) takes the
// top 80% of the image, the skirt (0 .. -90) the rest. Linear on each side,
// with a ring exactly at the horizon, so it interpolates exactly.
constexpr float kHorizonV = 0.8f;

float vOfElevation(float degrees) {
    if (degrees >= 0) return kHorizonV * (90 - degrees) / 90;
    return kHorizonV + (1 - kHorizonV) * (-degrees / 90);
}

float elevationOfV(float v) {
    if (v <= kHorizonV) return 90 - 90 * v / kHorizonV;
    return -90 * (v - kHorizonV) / (1 - kHorizonV);
}

// Unit direction for an azimuth (0 towards +z, a quarter turn towards +x)
// and an elevation, both in degrees.
Vector3 direction(double azimuth, double elevation) {
    const double a = azimuth * kPi / 180, e = elevation * kPi / 180;
    return {float(std::cos(e) * std::sin(a)), float(std::sin(e)), float(std::cos(e) * std::cos(a))};
}

GenVertex domeVertex(double azimuth, float elevation, float u) {
    const Vector3 d = direction(azimuth, elevation);
    // Normals point inwards, to the viewer; the dome glows, so they only
    // need to agree with the winding.
    return {gen::scale(d, kSkyRadius), gen::scale(d, -1.0f), u, vOfElevation(elevation)};
}

const Rgb kZenith{36, 92, 182};
const Rgb kHorizon{204, 221, 236};
const Rgb kGroundHaze{150, 158, 150};
const Rgb kGroundFar{118, 124, 112};

// The colour of the sky in one direction: blue deepening with height, a soft
// glow around the sun (where the game's light comes from), clouds on a flat
// layer, fading out towards the horizon; below it, hazy land.
Rgb skyColour(const Vector3& d) {
    const float elevation = float(std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 180 / kPi);
    if (elevation < 0) {
        const Rgb near = mix(kHorizon, kGroundHaze, smoothstep(0, 10, -elevation));
        return mix(near, kGroundFar, smoothstep(10, 45, -elevation));
    }
    Rgb colour = mix(kZenith, kHorizon, std::pow(1 - d.y, 1.8f));

    const Vector3 sun = gen::normalize({-1, 4, -1});
    const float towardsSun = std::max(0.0f, gen::dot(d, sun));
    const float glow = 0.30f * std::pow(towardsSun, 20.0f) + 0.75f * std::pow(towardsSun, 800.0f);
    colour = mix(colour, Rgb{255, 247, 228}, std::min(1.0f, glow));

    // Where the direction meets a cloud layer above: far clouds get smaller
    // and thinner towards the horizon, as they do in a real sky.
    const double lift = double(d.y) + 0.10;
    const double px = d.x / lift * 2.2, pz = d.z / lift * 2.2;
    const float density = fractalNoise(px + 3.1, pz - 7.4, 5, 1234u);
    const float cover = smoothstep(0.50f, 0.72f, density) * smoothstep(1.5f, 14.0f, elevation);
    const Rgb cloud =
        mix(Rgb{198, 205, 216}, Rgb{252, 252, 252}, smoothstep(0.55f, 0.85f, density));
    return mix(colour, cloud, 0.92f * cover);
}

}  // namespace

GenMesh buildSkyDomeMesh() {
    MeshBuilder b("SkyDome");
    // Emissive white saturates the lighting, so the texture shows at its own
    // colours whatever the light and the faces' normals.
    Material m = matteMaterial(0.5f, 0.5f, 0.5f);
    m.emissive = {1, 1, 1, 0};
    b.useMaterial(b.addMaterial("Sky", m, kSkyTexture));

    b.beginPart("dome");
    for (std::size_t k = 0; k + 1 < kRingElevations.size(); ++k) {
        const float upper = kRingElevations[k], lower = kRingElevations[k + 1];
        for (int j = 0; j < kSegments; ++j) {
            const double a0 = 360.0 * j / kSegments, a1 = 360.0 * (j + 1) / kSegments;
            const float u0 = float(j) / kSegments, u1 = float(j + 1) / kSegments;
            std::vector<GenVertex> corners;
            // At the poles a band's edge shrinks to one point, at mid-segment u.
            if (upper >= 90) {
                corners.push_back(domeVertex(0, 90, 0.5f * (u0 + u1)));
            } else {
                corners.push_back(domeVertex(a0, upper, u0));
                corners.push_back(domeVertex(a1, upper, u1));
            }
            if (lower <= -90) {
                corners.push_back(domeVertex(0, -90, 0.5f * (u0 + u1)));
            } else {
                corners.push_back(domeVertex(a1, lower, u1));
                corners.push_back(domeVertex(a0, lower, u0));
            }
            // Seen from the centre: the front of each face points inwards.
            Vector3 middle;
            for (const auto& c : corners) middle = middle + c.position;
            b.addPolygon(corners, gen::scale(middle, -1.0f));
        }
    }
    b.endPart();
    return b.finish();
}

Canvas paintSky() {
    constexpr int kWidth = 1024, kHeight = 512, kSamples = 2;
    Canvas c(kWidth, kHeight);
    for (int row = 0; row < kHeight; ++row) {
        for (int col = 0; col < kWidth; ++col) {
            // Average a few directions inside the texel to keep far clouds smooth.
            Rgb sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = (col + (sx + 0.5f) / kSamples) / kWidth;
                    const float v = (row + (sy + 0.5f) / kSamples) / kHeight;
                    const Rgb s = skyColour(direction(360.0 * u, elevationOfV(v)));
                    sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b};
                }
            }
            c.set(col, row, shade(sum, 1.0f / (kSamples * kSamples)));
        }
    }
    return c;
}
