/*
 * Builds boxes, extrusions, wheels and framed panes as polygons for a MeshBuilder. Corners must
 * follow a face's rim, but either direction will do, because the builder turns each polygon by an
 * inside point or a front direction. Framed quads open no part of their own, so a caller wanting
 * them in one must have it open. Wheels and framed quads leave their last material current, while
 * boxes and extrusions use whichever is set.
 */
#include "tools/assetgen/solids.h"

#include <cmath>
#include <numbers>

#include "tools/assetgen/vec_math.h"

void addBox(MeshBuilder& b, const std::string& name, const Vector3& lo, const Vector3& hi) {
    // The midpoint tells outward from inward, so the box needs some thickness on each axis; with
    // lo.x == hi.x it would lie in both x faces.
    const Vector3 inside = gen::scale(lo + hi, 0.5f);
    auto at = [&](int ix, int iy, int iz) {
        return Vector3{ix ? hi.x : lo.x, iy ? hi.y : lo.y, iz ? hi.z : lo.z};
    };
    b.beginPart(name);
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            std::array<Vector3, 4> face;
            for (int k = 0; k < 4; ++k) {
                // Walk the four corners of the face around its rim.
                const int s = (k == 1 || k == 2), t = (k >= 2);
                // The face's own axis is held at `side` while s and t fill the other two in order.
                // They run 00, 10, 11, 01; swapping the last two would make the outline cross
                // itself.
                const int idx[3] = {axis == 0 ? side : s, axis == 1 ? side : (axis == 0 ? s : t),
                                    axis == 2 ? side : t};
                face[k] = at(idx[0], idx[1], idx[2]);
            }
            b.addFlatFacingAway(face, inside);
        }
    }
    b.endPart();
}

std::array<Vector3, 4> Extrusion::sideFace(std::size_t i) const {
    const auto [z0, y0] = outline[i];
    // The modulo closes the outline: with six points, edge 5 runs from point 5 back to point 0.
    const auto [z1, y1] = outline[(i + 1) % outline.size()];
    return {point(z0, y0, -1), point(z1, y1, -1), point(z1, y1, 1), point(z0, y0, 1)};
}

std::vector<Vector3> Extrusion::endCap(float side) const {
    std::vector<Vector3> cap;
    for (const auto& [z, y] : outline) cap.push_back(point(z, y, side));
    return cap;
}

// The average of the corners lies within a convex outline, so it can orient the side faces and
// both caps.
Vector3 Extrusion::inside() const {
    float z = 0, y = 0;
    for (const auto& p : outline) z += p.first, y += p.second;
    const float n = float(outline.size());
    return {centreX, y / n, z / n};
}

void addExtrusion(MeshBuilder& b, const std::string& name, const Extrusion& e) {
    b.beginPart(name);
    for (std::size_t i = 0; i < e.outline.size(); ++i)
        b.addFlatFacingAway(e.sideFace(i), e.inside());
    b.addFlatFacingAway(e.endCap(-1), e.inside());
    b.addFlatFacingAway(e.endCap(1), e.inside());
    b.endPart();
}

void addWheel(MeshBuilder& b, const std::string& name, const Wheel& w, std::uint32_t tyreMaterial,
              std::uint32_t hubMaterial) {
    const int n = w.segments;
    // The axle runs along x; step 0 points up and a quarter turn points to +z. Step n differs from
    // step 0 by a tiny rounding error, which the builder's six-decimal merging absorbs.
    auto radial = [&](int i) {
        const double a = 2 * std::numbers::pi * i / n;
        return Vector3{0, float(std::cos(a)), float(std::sin(a))};
    };
    auto rim = [&](int i, float side, float r) {
        const Vector3 d = radial(i);
        return Vector3{w.centre.x + side * w.halfWidth, w.centre.y + r * d.y, w.centre.z + r * d.z};
    };
    b.beginPart(name);
    b.useMaterial(tyreMaterial);
    // Tread: smooth normals so the tyre looks round under the light.
    for (int i = 0; i < n; ++i) {
        const Vector3 n0 = radial(i), n1 = radial(i + 1);
        const GenVertex quad[4] = {{rim(i, -1, w.radius), n0},
                                   {rim(i + 1, -1, w.radius), n1},
                                   {rim(i + 1, 1, w.radius), n1},
                                   {rim(i, 1, w.radius), n0}};
        // The sum points outwards through the middle of the segment; its length is irrelevant, as
        // only its sign against the winding is used.
        b.addPolygon(quad, n0 + n1);
    }
    // Inner cap in tyre rubber; outer cap a sidewall ring around the hub.
    std::vector<Vector3> innerCap, hub;
    for (int i = 0; i < n; ++i) {
        // `outerSide` is a sign, 1 or -1, and the inner cap takes the opposite end of the axle.
        innerCap.push_back(rim(i, -w.outerSide, w.radius));
        hub.push_back(rim(i, w.outerSide, w.hubRadius));
        const Vector3 ring[4] = {rim(i, w.outerSide, w.hubRadius),
                                 rim(i + 1, w.outerSide, w.hubRadius),
                                 rim(i + 1, w.outerSide, w.radius), rim(i, w.outerSide, w.radius)};
        b.addFlatFacingAway(ring, w.centre);
    }
    // Added before the material changes, so this cap is still tyre.
    b.addFlatFacingAway(innerCap, w.centre);
    b.useMaterial(hubMaterial);
    b.addFlatFacingAway(hub, w.centre);
    b.endPart();
}

void addFramedQuad(MeshBuilder& b, const std::array<Vector3, 4>& q,
                   const std::array<float, 4>& margins, std::uint32_t frameMaterial,
                   std::uint32_t paneMaterial, const Vector3& inside) {
    // Bilinear coordinates: s runs q0 -> q1 (and q3 -> q2), t runs q0 -> q3.
    const float lengthS =
        0.5f * (gen::length(gen::sub(q[1], q[0])) + gen::length(gen::sub(q[2], q[3])));
    const float lengthT =
        0.5f * (gen::length(gen::sub(q[3], q[0])) + gen::length(gen::sub(q[2], q[1])));
    // Margins are lengths, turned into fractions of the mean edge length: 0.1 on a quad 2 long
    // gives s0 = 0.05. Opposite margins must add up to less than that length, or the pane turns
    // inside out.
    const float t0 = margins[0] / lengthT, s1 = 1 - margins[1] / lengthS;
    const float t1 = 1 - margins[2] / lengthT, s0 = margins[3] / lengthS;
    auto at = [&](float s, float t) {
        return gen::lerp(gen::lerp(q[0], q[1], s), gen::lerp(q[3], q[2], s), t);
    };
    // Same corner order as q, so pane[i] sits beside q[i] and the strips below can pair them by
    // index.
    const std::array<Vector3, 4> pane = {at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)};

    b.useMaterial(frameMaterial);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const Vector3 strip[4] = {q[i], q[j], pane[j], pane[i]};
        b.addFlatFacingAway(strip, inside);
    }
    b.useMaterial(paneMaterial);
    b.addFlatFacingAway(pane, inside);
}
