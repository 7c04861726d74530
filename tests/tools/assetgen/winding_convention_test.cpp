#include <gtest/gtest.h>

#include "gfx/math/matrix.h"
#include "tools/assetgen/vec_math.h"

namespace {

// The generator decides which side of a triangle is its front with
// gen::frontNormal. Check that rule against the game's own camera matrices:
// a triangle whose front normal points at the eye must come out clockwise on
// the screen (x right, y up), the winding the renderer keeps.
TEST(WindingConvention, FrontNormalTowardsTheEyeMeansClockwiseOnScreen) {
    const Vector3 eye{3, 5, -10};
    const Matrix view = matrixLookAtLH(eye, {0, 0, 0}, {0, 1, 0});
    const Matrix proj = matrixPerspectiveFovLH(0.8f, 4.0f / 3, 1, 500);
    const Matrix viewProj = matrixMultiply(view, proj);
    auto screen = [&](const Vector3& p) {
        const Vector4 c = transformPoint(p, viewProj);
        return std::pair<float, float>{c.x / c.w, c.y / c.w};
    };
    const Vector3 triangles[][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},  // the worked example beside frontNormal
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},  // the same, wound the other way
        {{-1, 0, 1}, {1, 2, 0}, {0, -1, -1}},
        {{-1, 0, 1}, {0, -1, -1}, {1, 2, 0}},
    };
    for (const auto& t : triangles) {
        const bool facesEye = gen::dot(gen::frontNormal(t[0], t[1], t[2]), gen::sub(eye, t[0])) > 0;
        const auto [ax, ay] = screen(t[0]);
        const auto [bx, by] = screen(t[1]);
        const auto [cx, cy] = screen(t[2]);
        const float signedArea = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);  // < 0: clockwise
        EXPECT_EQ(facesEye, signedArea < 0);
    }
}

}  // namespace
