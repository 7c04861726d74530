#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/mesh_builder.h"

// The closed convex solids our models are assembled from. Each adds one part
// to the builder, with the builder's current material unless told otherwise.

// An axis-aligned box.
void addBox(MeshBuilder& b, const std::string& name, const Vector3& min, const Vector3& max);

// A convex side-view outline in the (z, y) plane, pushed out across x. The
// half width may change linearly with height (a narrower roof than sills):
// halfWidth(y) = halfWidthAt + slope * (y - atY).
struct Extrusion {
    std::vector<std::pair<float, float>> outline;  // (z, y), in order around
    float centreX = 0;
    float atY = 0, halfWidthAt = 1, slope = 0;

    float halfWidth(float y) const { return halfWidthAt + slope * (y - atY); }
    Vector3 point(float z, float y, float side) const {
        return {centreX + side * halfWidth(y), y, z};
    }
    // Face i of the sides runs from outline[i] to outline[i + 1] (wrapping).
    std::array<Vector3, 4> sideFace(std::size_t i) const;
    std::vector<Vector3> endCap(float side) const;  // side -1: low x, +1: high x
    Vector3 inside() const;
};
void addExtrusion(MeshBuilder& b, const std::string& name, const Extrusion& e);

// A cylinder lying along x, as a wheel: smooth tread, flat caps; the cap on
// the `outerSide` (-1 or +1) shows a hub disc of hubRadius in hubMaterial.
struct Wheel {
    Vector3 centre;
    float radius = 1, halfWidth = 0.5f, hubRadius = 0.5f;
    int segments = 24;
    float outerSide = 1;
};
void addWheel(MeshBuilder& b, const std::string& name, const Wheel& w, std::uint32_t tyreMaterial,
              std::uint32_t hubMaterial);

// A flat convex quad q0..q3 split into a frame and a pane, all in its plane:
// margins[i] is the frame's width along the edge from q[i] to q[i + 1].
// Used for windows, so the glass never overlaps the bodywork it sits in.
void addFramedQuad(MeshBuilder& b, const std::array<Vector3, 4>& q,
                   const std::array<float, 4>& margins, std::uint32_t frameMaterial,
                   std::uint32_t paneMaterial, const Vector3& inside);
