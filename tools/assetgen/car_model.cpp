#include "tools/assetgen/car_model.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/materials.h"
#include "tools/assetgen/mesh_builder.h"
#include "tools/assetgen/solids.h"

namespace {

// Overall size of the car in model units.
constexpr float kHalfLength = 2.85f;
constexpr float kHalfWidth = 1.2f;
constexpr float kTop = 0.9f;      // a little above the roof, for the paint mapping
constexpr float kGround = -1.0f;  // bottom of the tyres

// The paint texture is an atlas: the upper half (v 0.02 .. 0.48) is the car
// seen from the side, z along u and height along v; the lower half (v 0.52 ..
// 0.98) is the car seen from above, x along u and z along v. The gaps keep
// texture filtering from bleeding one half into the other.
constexpr float kSideTop = 0.02f, kSideBottom = 0.48f;
constexpr float kPlanFront = 0.52f, kPlanBack = 0.98f;
// Front and back faces take one column of the side half that has no door
// lines, so they only get the vertical shading.
constexpr float kEndFaceU = 0.03f;

std::pair<float, float> paintUv(const Vector3& p, const Vector3& n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ay >= ax && ay >= az) {
        const float u = std::clamp((p.x + kHalfWidth) / (2 * kHalfWidth), 0.01f, 0.99f);
        const float v =
            kPlanFront + (kPlanBack - kPlanFront) * (p.z + kHalfLength) / (2 * kHalfLength);
        return {u, v};
    }
    const float v = kSideTop + (kSideBottom - kSideTop) * (kTop - p.y) / (kTop - kGround);
    if (az > ax) return {kEndFaceU, v};
    return {(p.z + kHalfLength) / (2 * kHalfLength), v};
}

// Number plate: the outward face shows the whole plate, read the right way
// round from where a viewer stands (in front, looking +z, +x is on the right;
// behind, looking -z, -x is); its edges take the dark border.
UvMapping plateUv(float x0, float x1, float y0, float y1) {
    return [=](const Vector3& p, const Vector3& n) -> std::pair<float, float> {
        const float v = (y1 - p.y) / (y1 - y0);
        if (n.z < -0.5f) return {(p.x - x0) / (x1 - x0), v};
        if (n.z > 0.5f) return {(x1 - p.x) / (x1 - x0), v};
        return {0.005f, 0.03f};
    };
}

struct CarMaterials {
    std::uint32_t paint, glass, trim, tyre, hub, chrome, headlight, taillight, plate;
};

CarMaterials addCarMaterials(MeshBuilder& b) {
    const float t = kTexturedDiffuse;
    CarMaterials m{};
    m.paint = b.addMaterial("Paint", matteMaterial(t, t, t), kCarBodyTexture);
    m.glass = b.addMaterial("Glass", matteMaterial(0.06f, 0.08f, 0.12f));
    m.trim = b.addMaterial("BlackTrim", matteMaterial(0.05f, 0.05f, 0.055f));
    m.tyre = b.addMaterial("Tyre", matteMaterial(0.04f, 0.04f, 0.04f));
    m.hub = b.addMaterial("Hub", matteMaterial(0.34f, 0.34f, 0.36f));
    m.chrome = b.addMaterial("Bumper", matteMaterial(0.30f, 0.30f, 0.32f));
    m.headlight = b.addMaterial("Headlight", glowingMaterial(0.45f, 0.45f, 0.40f, 1.1f));
    m.taillight = b.addMaterial("TailLight", glowingMaterial(0.42f, 0.03f, 0.03f, 0.9f));
    m.plate = b.addMaterial("NumberPlate", matteMaterial(t, t, t), kCarPlateTexture);
    return m;
}

// The main body from the sills up to the waist line: a low nose rising
// gently to the windscreen, a flat waist and a short boot, slightly narrower
// at the top than at the bottom.
void addBody(MeshBuilder& b, const CarMaterials& m) {
    b.useMaterial(m.paint);
    b.useUvMapping(paintUv);
    Extrusion hull;
    hull.outline = {{-2.80f, -0.45f}, {-2.74f, -0.10f}, {-0.95f, 0.06f}, {1.75f, 0.08f},
                    {2.62f, 0.06f},   {2.74f, -0.02f},  {2.78f, -0.45f}};
    hull.atY = -0.45f;
    hull.halfWidthAt = kHalfWidth;
    hull.slope = -0.06f / 0.53f;
    addExtrusion(b, "hull", hull);

    // Below the waist the body stops short of the wheels: full width only
    // ahead of, between and behind them, which leaves the wheel arches open.
    addBox(b, "front apron", {-1.18f, -0.80f, -2.72f}, {1.18f, -0.40f, -2.22f});
    addBox(b, "rear apron", {-1.18f, -0.80f, 2.22f}, {1.18f, -0.40f, 2.72f});
    addBox(b, "left sill", {-1.18f, -0.80f, -1.25f}, {-0.99f, -0.40f, 1.22f});
    addBox(b, "right sill", {0.99f, -0.80f, -1.25f}, {1.18f, -0.40f, 1.22f});
    b.useMaterial(m.trim);
    b.useUvMapping(nullptr);
    addBox(b, "floor pan", {-1.0f, -0.80f, -2.70f}, {1.0f, -0.40f, 2.70f});
}

// The glasshouse: windscreen, roof, rear window and two side windows a side,
// each pane set in a painted frame in the same plane (pillars included).
void addCabin(MeshBuilder& b, const CarMaterials& m) {
    Extrusion cabin;
    cabin.outline = {{-0.90f, 0.04f}, {-0.05f, 0.78f}, {0.95f, 0.78f}, {1.70f, 0.04f}};
    cabin.atY = 0.04f;
    cabin.halfWidthAt = 1.08f;
    cabin.slope = (0.90f - 1.08f) / (0.78f - 0.04f);
    const Vector3 inside = cabin.inside();
    b.useUvMapping(paintUv);
    b.beginPart("cabin");

    const auto windscreen = cabin.sideFace(0);  // bottom-left, top-left, top-right, bottom-right
    addFramedQuad(b, windscreen, {0.10f, 0.06f, 0.10f, 0.05f}, m.paint, m.glass, inside);
    b.useMaterial(m.paint);
    b.addFlatFacingAway(cabin.sideFace(1), inside);  // roof
    const auto rearWindow = cabin.sideFace(2);  // top-left, bottom-left, bottom-right, top-right
    addFramedQuad(b, rearWindow, {0.14f, 0.06f, 0.14f, 0.06f}, m.paint, m.glass, inside);
    b.useMaterial(m.trim);
    b.addFlatFacingAway(cabin.sideFace(3), inside);  // floor, hidden in the body

    for (float s : {-1.0f, 1.0f}) {
        // Front door window: A-pillar, roof rail, half the B-pillar, sill.
        const std::array<Vector3, 4> front = {
            cabin.point(-0.90f, 0.04f, s), cabin.point(-0.05f, 0.78f, s),
            cabin.point(0.45f, 0.78f, s), cabin.point(0.40f, 0.04f, s)};
        addFramedQuad(b, front, {0.08f, 0.06f, 0.06f, 0.05f}, m.paint, m.glass, inside);
        // Rear door window, ending in a broad C-pillar.
        const std::array<Vector3, 4> rear = {
            cabin.point(0.40f, 0.04f, s), cabin.point(0.45f, 0.78f, s),
            cabin.point(0.95f, 0.78f, s), cabin.point(1.70f, 0.04f, s)};
        addFramedQuad(b, rear, {0.06f, 0.06f, 0.16f, 0.05f}, m.paint, m.glass, inside);
    }
    b.endPart();
}

void addWheels(MeshBuilder& b, const CarMaterials& m) {
    b.useUvMapping(nullptr);
    constexpr float kRadius = 0.42f, kHalfTread = 0.16f, kOuterFace = 1.13f;
    const char* names[] = {"front left wheel", "front right wheel", "rear left wheel",
                           "rear right wheel"};
    int i = 0;
    for (float z : {-1.75f, 1.72f}) {
        for (float s : {-1.0f, 1.0f}) {
            Wheel w;
            w.centre = {s * (kOuterFace - kHalfTread), kGround + kRadius, z};
            w.radius = kRadius;
            w.halfWidth = kHalfTread;
            w.hubRadius = 0.25f;
            w.segments = 24;
            w.outerSide = s;
            addWheel(b, names[i++], w, m.tyre, m.hub);
        }
    }
}

void addLampsAndBumpers(MeshBuilder& b, const CarMaterials& m) {
    b.useUvMapping(nullptr);
    b.useMaterial(m.headlight);
    addBox(b, "left headlight", {-1.00f, -0.32f, -2.80f}, {-0.60f, -0.15f, -2.60f});
    addBox(b, "right headlight", {0.60f, -0.32f, -2.80f}, {1.00f, -0.15f, -2.60f});
    b.useMaterial(m.trim);
    addBox(b, "grille", {-0.45f, -0.36f, -2.79f}, {0.45f, -0.18f, -2.60f});
    b.useMaterial(m.taillight);
    addBox(b, "left tail light", {-1.06f, -0.30f, 2.60f}, {-0.62f, -0.12f, 2.80f});
    addBox(b, "right tail light", {0.62f, -0.30f, 2.60f}, {1.06f, -0.12f, 2.80f});
    b.useMaterial(m.chrome);
    addBox(b, "front bumper", {-1.15f, -0.74f, -2.82f}, {1.15f, -0.46f, -2.62f});
    addBox(b, "rear bumper", {-1.15f, -0.74f, 2.62f}, {1.15f, -0.46f, 2.85f});

    b.useMaterial(m.plate);
    b.useUvMapping(plateUv(-0.40f, 0.40f, -0.68f, -0.52f));
    addBox(b, "front plate", {-0.40f, -0.68f, -2.85f}, {0.40f, -0.52f, -2.80f});
    b.useUvMapping(plateUv(-0.38f, 0.38f, -0.34f, -0.20f));
    addBox(b, "rear plate", {-0.38f, -0.34f, 2.60f}, {0.38f, -0.20f, 2.79f});
}

}  // namespace

GenMesh buildCarMesh() {
    MeshBuilder b("MyCar");
    const CarMaterials m = addCarMaterials(b);
    addBody(b, m);
    addCabin(b, m);
    addWheels(b, m);
    addLampsAndBumpers(b, m);
    return b.finish();
}

Canvas paintCarBody() {
    constexpr int kSize = 256;
    const Rgb paint{38, 80, 205};
    const Rgb stripe{236, 238, 242};
    const Rgb seam{12, 18, 40};
    Canvas c(kSize, kSize, paint);
    for (int row = 0; row < kSize; ++row) {
        const float v = (row + 0.5f) / kSize;
        for (int col = 0; col < kSize; ++col) {
            const float u = (col + 0.5f) / kSize;
            if (v < 0.5f) {
                // Side view: lighter towards the top, a pale pinstripe along
                // the flank, door shut lines and handles.
                const float y = kTop - (v - kSideTop) / (kSideBottom - kSideTop) * (kTop - kGround);
                const float z = u * 2 * kHalfLength - kHalfLength;
                Rgb px = shade(paint, 0.80f + 0.30f * smoothstep(kGround, kTop, y));
                if (y > -0.23f && y < -0.19f) px = mix(px, stripe, 0.85f);
                const bool doorHeight = y > -0.78f && y < 0.05f;
                for (float line : {-0.92f, 0.42f, 1.62f}) {
                    if (doorHeight && std::fabs(z - line) < 0.012f) px = mix(px, seam, 0.7f);
                }
                const bool handleHeight = y > -0.07f && y < -0.02f;
                if (handleHeight && ((z > -0.28f && z < -0.08f) || (z > 1.02f && z < 1.22f))) {
                    px = mix(px, Rgb{190, 195, 205}, 0.8f);
                }
                c.set(col, row, px);
            } else {
                // Plan view: twin racing stripes down the middle, soft-edged.
                const float x = u * 2 * kHalfWidth - kHalfWidth;
                const float ax = std::fabs(x);
                const float edge = 0.5f * 2 * kHalfWidth / kSize;  // half a texel in x
                const float inStripe = smoothstep(0.12f - edge, 0.12f + edge, ax) *
                                       (1 - smoothstep(0.30f - edge, 0.30f + edge, ax));
                c.set(col, row, mix(shade(paint, 1.05f), stripe, inStripe));
            }
        }
    }
    return c;
}

Canvas paintCarPlate() {
    Canvas c(128, 32, Rgb{236, 236, 226});
    const Rgb border{28, 28, 34};
    c.fillRect(0, 0, 128, 2, border);
    c.fillRect(0, 30, 128, 32, border);
    c.fillRect(0, 0, 2, 32, border);
    c.fillRect(126, 0, 128, 32, border);
    c.fillRect(2, 2, 14, 30, Rgb{30, 62, 170});  // the blue band at the left
    const std::string text = "VELBRISK";
    const int width = Canvas::textWidth(text, 2);
    c.drawText(14 + (112 - width) / 2, 9, text, 2, Rgb{20, 20, 28});
    return c;
}
