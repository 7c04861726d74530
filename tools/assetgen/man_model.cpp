#include "tools/assetgen/man_model.h"

#include <cmath>

#include "tools/assetgen/materials.h"
#include "tools/assetgen/mesh_builder.h"
#include "tools/assetgen/solids.h"

namespace {

// The front of the head, which carries the face texture.
constexpr float kFaceLeft = -0.65f, kFaceRight = 0.65f;
constexpr float kFaceBottom = -1.0f, kFaceTop = 0.55f;
constexpr float kFaceFront = -0.70f, kHeadBack = 0.70f;

// Skin as painted in the face texture; the untextured skin material is this
// colour times the textured diffuse level, so face and neck match.
const Rgb kSkin{236, 184, 146};

Material skinMaterial() {
    return matteMaterial(kTexturedDiffuse * kSkin.r / 255, kTexturedDiffuse * kSkin.g / 255,
                         kTexturedDiffuse * kSkin.b / 255);
}

// The face image covers the front of the head as seen by someone in front of
// the figure (looking +z, so +x is on their right); other faces of the head
// box take the plain skin texel in the middle of the chin.
std::pair<float, float> faceUv(const Vector3& p, const Vector3& n) {
    if (n.z < -0.5f) {
        return {(p.x - kFaceLeft) / (kFaceRight - kFaceLeft),
                (kFaceTop - p.y) / (kFaceTop - kFaceBottom)};
    }
    return {0.5f, 0.99f};
}

}  // namespace

GenMesh buildManMesh() {
    MeshBuilder b("MyMan");
    const std::uint32_t skin = b.addMaterial("Skin", skinMaterial());
    const std::uint32_t face =
        b.addMaterial("Face", matteMaterial(kTexturedDiffuse, kTexturedDiffuse, kTexturedDiffuse),
                      kManFaceTexture);
    const std::uint32_t hair = b.addMaterial("Hair", matteMaterial(0.13f, 0.08f, 0.04f));
    const std::uint32_t shirt = b.addMaterial("Shirt", matteMaterial(0.40f, 0.07f, 0.06f));
    const std::uint32_t jeans = b.addMaterial("Jeans", matteMaterial(0.10f, 0.16f, 0.33f));
    const std::uint32_t shoes = b.addMaterial("Shoes", matteMaterial(0.07f, 0.05f, 0.04f));
    const std::uint32_t belt = b.addMaterial("Belt", matteMaterial(0.05f, 0.04f, 0.03f));
    const std::uint32_t buckle = b.addMaterial("Buckle", matteMaterial(0.36f, 0.33f, 0.24f));

    // Shoes, toes forward (-z); legs up to the hips.
    for (float s : {-1.0f, 1.0f}) {
        b.useMaterial(shoes);
        addBox(b, s < 0 ? "left shoe" : "right shoe", {s * 0.45f - 0.40f, -10.0f, -0.70f},
               {s * 0.45f + 0.40f, -9.55f, 0.45f});
        b.useMaterial(jeans);
        addBox(b, s < 0 ? "left leg" : "right leg", {s * 0.45f - 0.38f, -9.60f, -0.40f},
               {s * 0.45f + 0.38f, -4.50f, 0.40f});
    }

    // Torso: a chest a little forward, shoulders wider than the waist.
    b.useMaterial(shirt);
    Extrusion torso;
    torso.outline = {{-0.50f, -4.60f}, {-0.60f, -2.40f}, {-0.45f, -1.30f},
                     {0.45f, -1.30f},  {0.55f, -2.40f},  {0.50f, -4.60f}};
    torso.atY = -4.60f;
    torso.halfWidthAt = 0.95f;
    torso.slope = 0.20f / 3.30f;
    addExtrusion(b, "torso", torso);
    b.useMaterial(belt);
    addBox(b, "belt", {-0.98f, -4.76f, -0.53f}, {0.98f, -4.44f, 0.53f});
    b.useMaterial(buckle);
    addBox(b, "buckle", {-0.16f, -4.72f, -0.57f}, {0.16f, -4.48f, -0.50f});

    // Arms hanging at the sides: short sleeves, forearms, hands.
    for (float s : {-1.0f, 1.0f}) {
        const float x = s * 1.42f;
        b.useMaterial(shirt);
        addBox(b, "sleeve", {x - 0.28f, -3.00f, -0.32f}, {x + 0.28f, -1.30f, 0.32f});
        b.useMaterial(skin);
        addBox(b, "forearm", {x - 0.22f, -4.75f, -0.25f}, {x + 0.22f, -2.95f, 0.25f});
        addBox(b, "hand", {x - 0.20f, -5.40f, -0.23f}, {x + 0.20f, -4.70f, 0.23f});
    }

    // Neck and head: the face in front, ears, a nose for the profile, hair
    // on top and at the back.
    b.useMaterial(skin);
    addBox(b, "neck", {-0.30f, -1.50f, -0.30f}, {0.30f, -0.90f, 0.30f});
    b.useMaterial(face);
    b.useUvMapping(faceUv);
    addBox(b, "head", {kFaceLeft, kFaceBottom, kFaceFront}, {kFaceRight, kFaceTop, kHeadBack});
    b.useUvMapping(nullptr);
    b.useMaterial(skin);
    addBox(b, "nose", {-0.09f, -0.36f, -0.84f}, {0.09f, -0.06f, -0.69f});
    addBox(b, "left ear", {-0.73f, -0.30f, -0.10f}, {-0.64f, 0.15f, 0.16f});
    addBox(b, "right ear", {0.64f, -0.30f, -0.10f}, {0.73f, 0.15f, 0.16f});
    b.useMaterial(hair);
    addBox(b, "hair", {-0.69f, 0.52f, -0.74f}, {0.69f, 1.08f, 0.76f});
    addBox(b, "back hair", {-0.68f, -0.45f, 0.68f}, {0.68f, 0.55f, 0.78f});
    return b.finish();
}

Canvas paintManFace() {
    constexpr int kSize = 128;
    Canvas c(kSize, kSize, kSkin);
    // Texture rows run from the top of the face (y = kFaceTop) to the chin.
    auto rowOf = [](float y) { return (kFaceTop - y) / (kFaceTop - kFaceBottom) * kSize; };
    auto colOf = [](float x) { return (x - kFaceLeft) / (kFaceRight - kFaceLeft) * kSize; };

    const Rgb white{245, 245, 240}, iris{70, 110, 60}, pupil{15, 15, 20};
    const Rgb brow{60, 38, 22}, lips{178, 92, 84}, cheek{232, 160, 140};
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            const float px = col + 0.5f, py = row + 0.5f;
            Rgb colour = kSkin;
            // Slightly darker towards the sides of the face.
            const float fromCentre = std::fabs(px - kSize / 2.0f) / (kSize / 2.0f);
            colour = shade(colour, 1.0f - 0.10f * fromCentre * fromCentre);
            for (float s : {-1.0f, 1.0f}) {
                const float ex = colOf(s * 0.28f), ey = rowOf(0.0f);  // eyes at y = 0
                const float dx = (px - ex) / 12.0f, dy = (py - ey) / 7.0f;
                const float eye = dx * dx + dy * dy;
                if (eye < 1.0f) colour = white;
                const float ir = std::hypot(px - ex, py - ey);
                if (eye < 1.0f && ir < 5.5f) colour = iris;
                if (eye < 1.0f && ir < 2.8f) colour = pupil;
                // Eyebrows: a gentle arch above each eye.
                const float by = rowOf(0.22f) - 1.5f + 0.012f * (px - ex) * (px - ex);
                if (std::fabs(px - ex) < 14.0f && std::fabs(py - by) < 2.5f) colour = brow;
                // A touch of colour on the cheeks.
                const float cheekDist = std::hypot(px - colOf(s * 0.36f), py - rowOf(-0.42f));
                colour = mix(colour, cheek, 0.35f * (1 - smoothstep(4.0f, 12.0f, cheekDist)));
            }
            // Mouth: a gentle smile.
            const float mx = (px - kSize / 2.0f) / 20.0f;
            const float my = rowOf(-0.62f) - 4.0f * mx * mx;
            if (std::fabs(mx) < 1.0f && std::fabs(py - my) < 2.2f) colour = lips;
            c.set(col, row, colour);
        }
    }
    return c;
}
