#pragma once

#include "gfx/math/vector3.h"
#include "gfx/overlay.h"

class CityMap;

// The square of the window the minimap fills, in pixels.
struct MinimapSquare {
    float left = 0, top = 0, size = 0;
};

// The city seen from above, north (world +z) up and east (+x) right, about
// 150 units across: the placed footprints, the solid ones marked, the car
// as an arrow along its heading and the walker as a dot. The view follows
// the player loosely: it only scrolls once the player is more than
// kFollowSlack from its middle, so on short moves the arrow itself moves,
// and the player never leaves the square.
class Minimap {
  public:
    static constexpr float kWorldAcross = 150;
    static constexpr float kFollowSlack = 40;

    void centreOn(Vector3 position) { centreX_ = position.x, centreZ_ = position.z; }
    // Scrolls just enough to keep `position` within the slack of the middle.
    void follow(Vector3 position);
    float centreX() const { return centreX_; }
    float centreZ() const { return centreZ_; }

    // World (x, z) to pixels in `square`.
    void toPixels(const MinimapSquare& square, float x, float z, float& px, float& py) const;

    // The background, the city's footprints cut to the square, and its frame.
    void addCity(OverlayBatch& batch, const MinimapSquare& square, const CityMap& city) const;
    // An arrow at `position` pointing along the heading of `yaw`; nothing
    // when it lies outside the square.
    void addArrow(OverlayBatch& batch, const MinimapSquare& square, Vector3 position, float yaw,
                  OverlayColor color) const;
    // A dot at `position`; nothing when it lies outside the square.
    void addDot(OverlayBatch& batch, const MinimapSquare& square, Vector3 position,
                OverlayColor color) const;

  private:
    float centreX_ = 0, centreZ_ = 0;
};

// Cuts the convex polygon `in` (n corners, x y pairs) to the axis-aligned
// box; writes at most n + 4 corners to `out` and returns how many (0 when
// nothing is left).
int clipToBox(const float* in, int n, float x0, float y0, float x1, float y1, float* out);
