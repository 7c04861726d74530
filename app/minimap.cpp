#include "app/minimap.h"

#include <algorithm>
#include <cmath>

#include "collision/contact_tests.h"
#include "map/city_map.h"

namespace {

// Opaque throughout: the minimap is drawn without blending, which a
// software rasterizer would otherwise pay for on every one of its pixels
// and every layer of footprints.
constexpr OverlayColor kBackground{24, 28, 34, 255};
constexpr OverlayColor kFootprint{72, 77, 86, 255};
constexpr OverlayColor kSolid{222, 92, 62, 255};
constexpr OverlayColor kFrame{215, 215, 215, 255};

constexpr int kMaxCorners = 4 + 4;  // a quadrilateral cut by four edges

// Keeps the part of the polygon on the inner side of one edge: x (axis 0)
// or y (axis 1) at least `limit` when `keepAbove`, at most otherwise.
int clipEdge(const float* in, int n, int axis, float limit, bool keepAbove, float* out) {
    int m = 0;
    auto inside = [&](const float* p) { return keepAbove ? p[axis] >= limit : p[axis] <= limit; };
    for (int i = 0; i < n; ++i) {
        const float* a = in + 2 * i;
        const float* b = in + 2 * ((i + 1) % n);
        const bool aIn = inside(a), bIn = inside(b);
        if (aIn) {
            out[2 * m] = a[0];
            out[2 * m + 1] = a[1];
            ++m;
        }
        if (aIn != bIn) {
            const float t = (limit - a[axis]) / (b[axis] - a[axis]);
            out[2 * m] = a[0] + t * (b[0] - a[0]);
            out[2 * m + 1] = a[1] + t * (b[1] - a[1]);
            out[2 * m + axis] = limit;  // exactly on the edge, whatever the rounding
            ++m;
        }
    }
    return m;
}

bool insideSquare(const MinimapSquare& s, float px, float py) {
    return px >= s.left && px <= s.left + s.size && py >= s.top && py <= s.top + s.size;
}

}  // namespace

int clipToBox(const float* in, int n, float x0, float y0, float x1, float y1, float* out) {
    if (n < 3 || n > 4) return 0;
    float a[2 * kMaxCorners], b[2 * kMaxCorners];
    n = clipEdge(in, n, 0, x0, true, a);
    n = clipEdge(a, n, 0, x1, false, b);
    n = clipEdge(b, n, 1, y0, true, a);
    n = clipEdge(a, n, 1, y1, false, b);
    if (n < 3) return 0;
    std::copy(b, b + 2 * n, out);
    return n;
}

void Minimap::follow(Vector3 position) {
    // Not-a-number or infinity from a broken drive: keep the view where it was.
    if (!std::isfinite(position.x) || !std::isfinite(position.z)) return;
    centreX_ = std::clamp(centreX_, position.x - kFollowSlack, position.x + kFollowSlack);
    centreZ_ = std::clamp(centreZ_, position.z - kFollowSlack, position.z + kFollowSlack);
}

void Minimap::toPixels(const MinimapSquare& square, float x, float z, float& px,
                       float& py) const {
    const float scale = square.size / kWorldAcross;
    px = square.left + square.size / 2 + (x - centreX_) * scale;
    py = square.top + square.size / 2 - (z - centreZ_) * scale;
}

void Minimap::addCity(OverlayBatch& batch, const MinimapSquare& square,
                      const CityMap& city) const {
    const float x0 = square.left, y0 = square.top;
    const float x1 = x0 + square.size, y1 = y0 + square.size;
    batch.rect(x0, y0, x1, y1, kBackground);
    // Plain footprints first, the solid ones over them.
    for (int pass = 0; pass < 2; ++pass) {
        const bool solidPass = pass == 1;
        for (int k = 0; k < city.getPlacedCount() && k < kPlacedEntries; ++k) {
            if (!city.isPlacedFilled(k) || !city.isPlacedActive(k)) continue;
            if (city.isPlacedSolid(k) != solidPass) continue;
            CollisionBody body = city.getPlacedEntry(k);
            updateCorners(body);
            float corners[8], cut[2 * kMaxCorners];
            bool finite = true;
            for (int c = 0; c < 4; ++c) {
                toPixels(square, body.corners[c].x, body.corners[c].z, corners[2 * c],
                         corners[2 * c + 1]);
                finite = finite && std::isfinite(corners[2 * c]) && std::isfinite(corners[2 * c + 1]);
            }
            if (!finite) continue;
            const int n = clipToBox(corners, 4, x0, y0, x1, y1, cut);
            batch.convex(cut, n, solidPass ? kSolid : kFootprint);
        }
    }
    // A one-pixel frame, inside the square.
    batch.rect(x0, y0, x1, y0 + 1, kFrame);
    batch.rect(x0, y1 - 1, x1, y1, kFrame);
    batch.rect(x0, y0 + 1, x0 + 1, y1 - 1, kFrame);
    batch.rect(x1 - 1, y0 + 1, x1, y1 - 1, kFrame);
}

void Minimap::addArrow(OverlayBatch& batch, const MinimapSquare& square, Vector3 position,
                       float yaw, OverlayColor color) const {
    float px = 0, py = 0;
    toPixels(square, position.x, position.z, px, py);
    if (!insideSquare(square, px, py) || !std::isfinite(yaw)) return;
    // The heading on screen: north is up, so world z turns into minus y.
    const Vector3 h = headingOf(yaw);
    const float fx = h.x, fy = -h.z;  // forward
    const float sx = -fy, sy = fx;    // to one side
    const float reach = std::max(6.0f, square.size / 20);
    auto arrow = [&](float grow, OverlayColor c) {
        const float tipX = px + fx * (reach + grow), tipY = py + fy * (reach + grow);
        const float back = 0.6f * reach + grow, half = 0.6f * reach + grow;
        const float notch = 0.25f * reach;
        const float leftX = px - fx * back + sx * half, leftY = py - fy * back + sy * half;
        const float rightX = px - fx * back - sx * half, rightY = py - fy * back - sy * half;
        const float midX = px - fx * notch, midY = py - fy * notch;
        const OverlayVertex tip = OverlayBatch::at(tipX, tipY, -1, -1, c);
        const OverlayVertex mid = OverlayBatch::at(midX, midY, -1, -1, c);
        batch.triangle(tip, OverlayBatch::at(leftX, leftY, -1, -1, c), mid);
        batch.triangle(tip, mid, OverlayBatch::at(rightX, rightY, -1, -1, c));
    };
    arrow(1.5f, OverlayColor{0, 0, 0, 255});  // a dark rim keeps it visible on any fill
    arrow(0, color);
}

void Minimap::addDot(OverlayBatch& batch, const MinimapSquare& square, Vector3 position,
                     OverlayColor color) const {
    float px = 0, py = 0;
    toPixels(square, position.x, position.z, px, py);
    if (!insideSquare(square, px, py)) return;
    const float r = std::max(2.5f, square.size / 50);
    batch.rect(px - r - 1, py - r - 1, px + r + 1, py + r + 1, OverlayColor{0, 0, 0, 255});
    batch.rect(px - r, py - r, px + r, py + r, color);
}
