/*
 * Builds a view volume from the game's camera matrices and checks which bounding spheres it
 * rejects, how it turns distance into depth, and that spheres still enclose their vertices after a
 * world transform. The culling cases sit close to the planes, where a sphere may be dropped only
 * if no part of it reaches inside. The sphere test covers the step before culling, in which a
 * mesh's local sphere is moved into the world.
 */
#include "render/view_frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The game's camera: 45 degrees high, 4:3, near 1, far 500, from (0, 0, -10)
// looking along +z.
ViewFrustum gameView() {
    return ViewFrustum(matrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}),
                       matrixPerspectiveFovLH(3.14159265f / 4, 1.3f, 1.0f, 500.0f));
}

TEST(ViewFrustum, LeavesOutOnlySpheresWhollyOutsideOnePlane) {
    const ViewFrustum view = gameView();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A negative radius stands for a sphere that holds nothing, so it counts as outside even
    // straight ahead of the eye.
    struct Case {
        BoundingSphere sphere;
        bool outside;
        const char* what;
    };
    // The eye is at z = -10, which puts the near plane at z = -9 and the far plane at z = 490.
    // With its centre at 600, a radius of 50 reaches back to 550 and stays outside, while 120
    // reaches 480 and crosses the plane.
    const Case cases[] = {
        {{{0, 0, 0}, 1}, false, "straight ahead"},
        {{{0, 0, -20}, 5}, true, "behind the eye"},
        {{{0, 0, -10}, 1.5f}, false, "round the eye, reaching past the near plane"},
        {{{0, 0, -10.5f}, 0.4f}, true, "just behind the eye"},
        {{{0, 0, 600}, 50}, true, "beyond the far plane"},
        {{{0, 0, 600}, 120}, false, "reaching back over the far plane"},
        {{{200, 0, 0}, 5}, true, "far to the right"},
        {{{0, -200, 0}, 5}, true, "far below"},
        // tan(22.5 deg) * 10 * 1.3 = 5.38 is the right edge at the origin;
        // a sphere 1 wide whose centre is 0.9 past it still reaches in.
        {{{6.28f, 0, 0}, 1}, false, "overlapping the right edge"},
        {{{0, 0, 0}, -1}, true, "no mesh"},
        {{{nan, 0, 0}, 1}, false, "not a number: kept"},
        {{{0, 0, 0}, nan}, false, "not a number radius: kept"},
    };
    for (const Case& c : cases) EXPECT_EQ(view.outside(c.sphere), c.outside) << c.what;
}

TEST(ViewFrustum, DepthRisesWithDistanceFromZeroAtNearToOneAtFar) {
    const ViewFrustum view = gameView();
    EXPECT_NEAR(view.depthAt(1), 0, 1e-6);
    EXPECT_NEAR(view.depthAt(500), 1, 1e-6);
    EXPECT_LT(view.depthAt(0.5f), 0);
    EXPECT_EQ(view.depthAt(0), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(view.depthAt(-3), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(view.depthAt(std::numeric_limits<float>::quiet_NaN())));
    float last = view.depthAt(1);
    for (float d = 2; d < 500; d *= 1.5f) {
        EXPECT_GT(view.depthAt(d), last) << d;
        last = view.depthAt(d);
    }
    // The distance runs along the view axis and ignores x and y: z = 5 seen from z = -10 gives 15.
    EXPECT_FLOAT_EQ(view.viewDistance({3, 4, 5}), 15);
}

TEST(BoundingSphere, HoldsEveryVertexWhereverTheWorldMatrixPutsIt) {
    const std::vector<Vector3> vertices = {{-1, 0, 0}, {3, 0, 0}, {0, 5, 0}, {0, 0, -2}, {1, 1, 1}};
    const BoundingSphere local = sphereAround(vertices.data(), vertices.size(), sizeof(Vector3));
    ASSERT_GT(local.radius, 0);
    // With no vertices the radius is negative, the same mark the culling test treats as outside.
    EXPECT_LT(sphereAround(nullptr, 0, sizeof(Vector3)).radius, 0);
    // The last matrix scales the axes by 1, 3 and 0.5, so the sphere has to allow for unequal
    // stretching as well as rotation.
    const Matrix worlds[] = {
        matrixIdentity(),
        matrixMultiply(matrixScaling(2, 2, 2), matrixTranslation(5, 0, 7)),
        matrixMultiply(matrixMultiply(matrixScaling(1, 3, 0.5f), matrixRotationY(1.2f)),
                       matrixMultiply(matrixRotationX(-0.4f), matrixTranslation(-9, 2, 1))),
    };
    for (const Matrix& world : worlds) {
        const BoundingSphere s = transformSphere(local, world);
        for (const Vector3& v : vertices) {
            const Vector4 p = transformPoint(v, world);
            EXPECT_LE(length(subtract({p.x, p.y, p.z}, s.centre)), s.radius);
        }
    }
}

}  // namespace
