#include <gtest/gtest.h>

#include <cmath>

#include "gfx/math/matrix.h"

namespace {

void expectMatrix(const Matrix& m, const float (&expected)[16], float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.data()[i], expected[i], tol) << "element " << i;
}

TEST(Matrix, BuildersPutTranslationInTheFourthRowAndComposeLeftToRight) {
    const Matrix t = matrixTranslation(1, 2, 3);
    EXPECT_EQ(t._41, 1);
    EXPECT_EQ(t._42, 2);
    EXPECT_EQ(t._43, 3);
    // Scale first, then move: (1,1,1) -> (2,2,2) -> (3,4,5).
    const Vector4 p = transformPoint({1, 1, 1}, matrixMultiply(matrixScaling(2, 2, 2), t));
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 4);
    EXPECT_FLOAT_EQ(p.z, 5);
    EXPECT_FLOAT_EQ(p.w, 1);
}

TEST(Matrix, RotationsTurnTheWayALeftHandedWorldExpects) {
    const float half = 3.14159265f / 2;
    // About Y by +90 degrees: +x goes to -z, +z goes to +x.
    Vector4 p = transformPoint({1, 0, 0}, matrixRotationY(half));
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.z, -1, 1e-6f);
    p = transformPoint({0, 0, 1}, matrixRotationY(half));
    EXPECT_NEAR(p.x, 1, 1e-6f);
    // About X by +90 degrees: +y goes to +z.
    p = transformPoint({0, 1, 0}, matrixRotationX(half));
    EXPECT_NEAR(p.y, 0, 1e-6f);
    EXPECT_NEAR(p.z, 1, 1e-6f);
}

TEST(Matrix, LookAtFromAboveAndBehind) {
    // Eye (0, 10, -10) looking at the origin with up (0, 1, 0): worked by hand.
    const Matrix v = matrixLookAtLH({0, 10, -10}, {0, 0, 0}, {0, 1, 0});
    const float r = 1.0f / std::sqrt(2.0f);
    const float expected[16] = {1, 0, 0,
                                0,  //
                                0, r, -r,
                                0,  //
                                0, r, r,
                                0,  //
                                0, 0, 10 * std::sqrt(2.0f),
                                1};
    expectMatrix(v, expected);
}

TEST(Matrix, PerspectiveMapsNearToZeroAndFarToOne) {
    const float fov = 0.785398185f;
    const Matrix p = matrixPerspectiveFovLH(fov, 1.3f, 1.0f, 500.0f);
    const float ys = 1.0f / std::tan(fov / 2);  // 2.41421...
    const float expected[16] = {ys / 1.3f, 0,  0,
                                0,  //
                                0,         ys, 0,
                                0,  //
                                0,         0,  500.0f / 499.0f,
                                1,  //
                                0,         0,  -500.0f / 499.0f,
                                0};
    expectMatrix(p, expected);
    const Vector4 nearPoint = transformPoint({0, 0, 1}, p);
    const Vector4 farPoint = transformPoint({0, 0, 500}, p);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);
}

TEST(Matrix, OnePointThroughWorldViewProjection) {
    // A point at the car's start, scaled by 2 and raised 2, seen by the
    // camera's first mode: eye (1, 25, 0) looking at (0, 2, 2).
    const Matrix world = matrixMultiply(matrixScaling(2, 2, 2), matrixTranslation(0, 2, 2));
    const Matrix view = matrixLookAtLH({1, 25, 0}, {0, 2, 2}, {0, 0.1f, 0});
    const Matrix proj = matrixPerspectiveFovLH(0.785398185f, 1.3f, 1.0f, 500.0f);
    const Matrix wvp = matrixMultiply(matrixMultiply(world, view), proj);
    // The model origin lands on the target: the centre of the screen.
    const Vector4 c = transformPoint({0, 0, 0}, wvp);
    EXPECT_NEAR(c.x / c.w, 0.0f, 1e-5f);
    EXPECT_NEAR(c.y / c.w, 0.0f, 1e-5f);
    // Its distance from the eye: sqrt(1 + 23^2 + 2^2) = sqrt(534).
    EXPECT_NEAR(c.w, std::sqrt(534.0f), 1e-3f);
    const float depth = (500.0f / 499.0f) * (1 - 1 / c.w);
    EXPECT_NEAR(c.z / c.w, depth, 1e-5f);
}

}  // namespace
