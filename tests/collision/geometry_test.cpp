#include "collision/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void expectVec(const Vector3& expected, const Vector3& actual, float tol = 0.0f) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

TEST(VectorHelpers, ComponentWiseResults) {
    const Vector3 u{1, 2, 3};
    const Vector3 v{0.5f, -2, 4};
    EXPECT_EQ(Vector3(0.5f, 4, -1), subtract(u, v));
    EXPECT_EQ(Vector3(-1, -2, -3), negate(u));
    EXPECT_EQ(Vector3(2, 4, 6), scaleBy(2, u));
    EXPECT_FLOAT_EQ(0.5f - 4 + 12, dot(u, v));
    EXPECT_FLOAT_EQ(5.0f, length({3, 0, 4}));
    EXPECT_FLOAT_EQ(-2.0f * 3 - 1 * 4, crossXZ({-2, 9, 1}, {4, 9, 3}));
}

TEST(VectorHelpers, NormalizeGivesUnitLengthAndNaNForZero) {
    Vector3 v{0, 3, -4};
    normalize(v);
    expectVec({0, 0.6f, -0.8f}, v, 1e-7f);

    Vector3 zero{0, 0, 0};
    normalize(zero);
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
}

TEST(SignOf, ZerosArePositiveNaNIsNegative) {
    struct Case {
        float x;
        float sign;
    } cases[] = {{0.0f, 1},   {-0.0f, 1},    {kNaN, -1}, {-kNaN, -1},
                 {1e-30f, 1}, {-1e-30f, -1}, {kInf, 1},  {-kInf, -1}};
    for (const Case& c : cases) EXPECT_EQ(c.sign, signOf(c.x)) << "x = " << c.x;
}

TEST(ApproxDistanceXZ, OctagonalEstimate) {
    struct Case {
        Vector3 a, b;
        float distance;
    } cases[] = {
        {{0, 0, 0}, {3, 0, 4}, 5.125f},  // 4 + 3 - 1.5 - 0.75 + 0.375
        {{0, 0, 0}, {4, 0, 3}, 5.125f},  // the estimate is symmetric in x and z
        {{3, 0, 4}, {0, 0, 0}, 5.125f},  {{1, 0, 1}, {2, 0, 2}, 1.375f},  // equal offsets: 1 + 3/8
        {{5, 1, 5}, {5, 90, 5}, 0.0f},                                    // y plays no part
        {{0, 0, 0}, {-10, 7, 0}, 10.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(c.distance, approxDistanceXZ(c.a, c.b));
}

TEST(LineOffsetZ, SignTellsTheSideOfTheLine) {
    // The line z = x through (0,0) and (2,2).
    const Vector3 a{0, 0, 0};
    const Vector3 b{2, 0, 2};
    EXPECT_FLOAT_EQ(4.0f, lineOffsetZ(a, b, {1, 0, 5}));
    EXPECT_FLOAT_EQ(-2.0f, lineOffsetZ(a, b, {3, 0, 1}));
    EXPECT_EQ(0.0f, lineOffsetZ(a, b, {1, 0, 1}));
}

TEST(LineOffsetZ, VerticalLineKeepsTheSideThroughInfinities) {
    // The line x = 1, parallel to z: the divisor is zero.
    const Vector3 a{1, 0, 0};
    const Vector3 b{1, 0, 5};
    EXPECT_EQ(kInf, lineOffsetZ(a, b, {3, 0, 0}));
    EXPECT_EQ(-kInf, lineOffsetZ(a, b, {-1, 0, 0}));
    // Reversing the line's direction flips the side.
    EXPECT_EQ(-kInf, lineOffsetZ(b, a, {3, 0, 0}));
    // On the line itself the offset is not a number and reads as negative.
    const float onLine = lineOffsetZ(a, b, {1, 0, 2});
    EXPECT_TRUE(std::isnan(onLine));
    EXPECT_EQ(-1.0f, signOf(onLine));
}

TEST(RayPlaneDistance, HitsBehindAndParallel) {
    const Vector3 p{0, 2, 0};
    const Vector3 n{0, 1, 0};
    EXPECT_FLOAT_EQ(2.0f, rayPlaneDistance({0, 0, 0}, {0, 1, 0}, p, n));
    EXPECT_FLOAT_EQ(-3.0f, rayPlaneDistance({0, 5, 0}, {0, 1, 0}, p, n));
    EXPECT_FLOAT_EQ(0.5f, rayPlaneDistance({7, 0, -3}, {0, 4, 0}, p, n));
    // A direction perpendicular to the normal never meets the plane.
    for (const Vector3& origin : {Vector3{0, 0, 0}, Vector3{0, 2, 0}, Vector3{9, -4, 3}})
        EXPECT_EQ(-1.0f, rayPlaneDistance(origin, {1, 0, 1}, p, n));
}

TEST(ClassifyPointPlane, ToleranceBoundsCountAsOnPlane) {
    const Vector3 n{0, 1, 0};
    const Vector3 origin{0, 0, 0};
    struct Case {
        Vector3 planePoint;  // the point q is always the origin: s = planePoint.y
        PlaneSide side;
    } cases[] = {
        {{0, 0.001f, 0}, PlaneSide::OnPlane},
        {{0, -0.001f, 0}, PlaneSide::OnPlane},
        {{0, 0, 0}, PlaneSide::OnPlane},
        {{0, std::nextafter(0.001f, 1.0f), 0}, PlaneSide::Behind},
        {{0, std::nextafter(-0.001f, -1.0f), 0}, PlaneSide::InFront},
        {{0, 0.002f, 0}, PlaneSide::Behind},
        {{0, -0.002f, 0}, PlaneSide::InFront},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.side, classifyPointPlane(origin, c.planePoint, n)) << c.planePoint.y;
    EXPECT_EQ(0x001u, static_cast<unsigned>(PlaneSide::Behind));
    EXPECT_EQ(0x010u, static_cast<unsigned>(PlaneSide::InFront));
    EXPECT_EQ(0x100u, static_cast<unsigned>(PlaneSide::OnPlane));
}

TEST(PointInTriangle, InsideOnBoundaryAndOutside) {
    const Vector3 a{0, 0, 0};
    const Vector3 b{4, 0, 0};
    const Vector3 c{0, 0, 4};
    struct Case {
        Vector3 p;
        bool inside;
    } cases[] = {
        {{1, 0, 1}, true},    // interior
        {{2, 0, 0}, true},    // on edge ab
        {{2, 0, 2}, true},    // on edge bc
        {{0, 0, 0}, true},    // exactly on a corner: the sum is not a number
        {{4, 0, 0}, true},    // another corner
        {{3, 0, 3}, false},   // in the plane, beyond bc
        {{-2, 0, 1}, false},  // in the plane, beyond ca
        {{1, 3, 1}, false},   // above the interior, off the plane
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.inside, pointInTriangle(k.p, a, b, c))
            << "(" << k.p.x << ", " << k.p.y << ", " << k.p.z << ")";
}

TEST(ClosestPointOnSegment, ClampsToTheEnds) {
    const Vector3 a{1, 0, 0};
    const Vector3 b{11, 0, 0};
    expectVec(a, closestPointOnSegment(a, b, {-3, 2, 0}));
    expectVec(b, closestPointOnSegment(a, b, {15, 1, 0}));
    expectVec({5, 0, 0}, closestPointOnSegment(a, b, {5, 3, -2}));
    // Zero length: the direction is not a number and the start point answers.
    expectVec(a, closestPointOnSegment(a, a, {4, 4, 4}));
}

TEST(ClosestPointOnTriangleEdges, NearestEdgeAndTieRule) {
    const Vector3 a{0, 0, 0};
    const Vector3 b{4, 0, 0};
    const Vector3 c{0, 0, 4};
    // Equidistant (1) from ab and ca: the earlier edge, ab, wins.
    expectVec({1, 0, 0}, closestPointOnTriangleEdges(a, b, c, {1, 0, 1}));
    // Strictly nearer to ca.
    expectVec({0, 0, 1}, closestPointOnTriangleEdges(a, b, c, {0.5f, 0, 1}));
    // Nearer to bc: the foot of the perpendicular on x + z = 4.
    expectVec({2, 0, 2}, closestPointOnTriangleEdges(a, b, c, {1.75f, 0, 1.75f}), 1e-6f);
    // Outside, past corner b: the corner itself.
    expectVec(b, closestPointOnTriangleEdges(a, b, c, {6, 0, -1}));
}

}  // namespace
