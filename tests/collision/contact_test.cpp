#include <gtest/gtest.h>

#include <cmath>

#include "collision/contact_tests.h"
#include "tests/collision/bodies.h"

namespace {

void expectVec(const Vector3& expected, const Vector3& actual, float tol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

CollisionBody body(Vector3 position, float yaw, float length, float width, float radius = 0) {
    return makeBody(position, yaw, length, width, radius);
}

// A 20 by 10 city block at the origin, facing -x: front side at x = -10,
// rear side at x = +10 (corner 2 at z = +5, corner 3 at z = -5), right side
// at z = +5, left at z = -5; walls from y = 0 to 10.
CollisionBody cityBlock() {
    return body({0, 0, 0}, kYawAlongMinusX, 20, 10, 12);
}

TEST(Footprint, CornersForKnownYaws) {
    struct Case {
        const char* what;
        Vector3 position;
        float yaw;
        Vector3 corners[4];
        float tol;
    } cases[] = {
        // Facing -x: the left vector is -z.
        {"yaw pi/2",
         {0, 0, 0},
         kYawAlongMinusX,
         {{-2, 0, -1}, {-2, 0, 1}, {2, 0, 1}, {2, 0, -1}},
         0.0f},
        // Heading (-1/2, 0, -sqrt3/2), left (sqrt3/2, 0, -1/2); 2 along one, 1
        // along the other.
        {"yaw pi/6",
         {1, 2, 3},
         0.52359878f,
         {{0.8660254f, 2, 0.7679492f},
          {-0.8660254f, 2, 1.7679492f},
          {1.1339746f, 2, 5.2320508f},
          {2.8660254f, 2, 4.2320508f}},
         1e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollisionBody b = body(c.position, c.yaw, 4, 2);
        updateCorners(b);
        for (int k = 0; k < 4; ++k) expectVec(c.corners[k], b.corners[k], c.tol);
        // cornerByNumber recomputes: a moved body reports its new corners.
        b.position = c.position + Vector3(10, 0, 0);
        for (int n = 1; n <= 4; ++n) {
            expectVec(c.corners[n - 1] + Vector3(10, 0, 0), cornerByNumber(n, b), c.tol);
        }
    }
}

TEST(Footprint, CornerNumbersOutsideOneToFourGiveThePosition) {
    CollisionBody b = body({3, 4, 5}, 0.3f, 4, 2);
    for (int n : {0, 5, -1}) EXPECT_EQ(Vector3(3, 4, 5), cornerByNumber(n, b)) << n;
}

TEST(BroadPhase, CirclesMustOverlapByTheOctagonalDistance) {
    // approxDistanceXZ((0,0,0), (3,y,4)) is 5.125; y plays no part.
    struct Case {
        float radiusB;
        bool contact;
    } cases[] = {{3.125f, false}, {3.1251f, true}, {3.0f, false}};
    for (const Case& c : cases) {
        const CollisionBody a = body({0, 0, 0}, 0, 0, 0, 2);
        const CollisionBody b = body({3, 50, 4}, 0, 0, 0, c.radiusB);
        EXPECT_EQ(c.contact, broadPhaseTest(a, b)) << c.radiusB;
    }
}

TEST(ClassifySide, WedgesBetweenTheDiagonals) {
    // Corners (-2,-1) (-2,1) (2,1) (2,-1); diagonals z = x/2 and z = -x/2.
    struct Case {
        Vector3 p;
        SideCode side;
    } cases[] = {
        {{-10, 0, 0}, SideCode::FrontSide},
        {{0, 0, 10}, SideCode::RightSide},
        {{10, 0, 0}, SideCode::RearSide},
        {{0, 0, -10}, SideCode::LeftSide},
        {{-1.5f, 0, 0}, SideCode::FrontSide},  // inside the footprint too
        {{1, 0, -0.9f}, SideCode::LeftSide},
        {{-30, 99, 14}, SideCode::FrontSide},
        // On a diagonal: the side on that diagonal's +z side wins.
        {{4, 0, 2}, SideCode::RightSide},    // between rear and right
        {{-4, 0, -2}, SideCode::FrontSide},  // between left and front
        {{-4, 0, 2}, SideCode::RightSide},   // between front and right
        {{0, 0, 0}, SideCode::RightSide},    // on both diagonals
    };
    for (const Case& c : cases) {
        CollisionBody b = body({0, 0, 0}, kYawAlongMinusX, 4, 2);
        EXPECT_EQ(c.side, classifySide(c.p, b)) << c.p.x << ", " << c.p.z;
    }
    // The same wedges follow the body when it is moved and turned: at yaw 0
    // it faces -z and its right is -x.
    CollisionBody turned = body({100, 0, 50}, 0, 4, 2);
    EXPECT_EQ(SideCode::FrontSide, classifySide({100, 0, 40}, turned));
    EXPECT_EQ(SideCode::RightSide, classifySide({90, 0, 50}, turned));
    EXPECT_EQ(SideCode::LeftSide, classifySide({110, 0, 50.5f}, turned));
}

TEST(SelectContactSide, EndCornersAndOutwardNormals) {
    // Yaw pi/6: heading h = (-1/2, 0, -sqrt3/2), left s = (sqrt3/2, 0, -1/2).
    const float r = 0.8660254f;
    struct Case {
        SideCode code;
        int start, end;
        Vector3 normal;
    } cases[] = {
        {SideCode::FrontSide, 0, 1, {-0.5f, 0, -r}},  // h
        {SideCode::RightSide, 1, 2, {-r, 0, 0.5f}},   // -s
        {SideCode::RearSide, 2, 3, {0.5f, 0, r}},     // -h
        {SideCode::LeftSide, 3, 0, {r, 0, -0.5f}},    // s
    };
    for (const Case& c : cases) {
        CollisionBody b = body({1, 2, 3}, 0.52359878f, 4, 2);
        updateCorners(b);
        selectContactSide(c.code, b);
        EXPECT_EQ(b.corners[c.start], b.contactEdgeStart) << static_cast<int>(c.code);
        EXPECT_EQ(b.corners[c.end], b.contactEdgeEnd) << static_cast<int>(c.code);
        expectVec(c.normal, b.contactNormal, 1e-6f);
        EXPECT_EQ(0.0f, b.contactNormal.y);
    }
}

TEST(SelectContactSide, AnyOtherCodeChangesNothing) {
    for (int code : {0, 5, 6, 12, -11}) {
        CollisionBody b = body({1, 2, 3}, 0.4f, 4, 2);
        updateCorners(b);
        b.contactEdgeStart = {7, 7, 7};
        b.contactEdgeEnd = {8, 8, 8};
        b.contactNormal = {9, 9, 9};
        selectContactSide(static_cast<SideCode>(code), b);
        EXPECT_EQ(Vector3(7, 7, 7), b.contactEdgeStart) << code;
        EXPECT_EQ(Vector3(8, 8, 8), b.contactEdgeEnd) << code;
        EXPECT_EQ(Vector3(9, 9, 9), b.contactNormal) << code;
    }
}

TEST(LeadingCorner, FrontOrRearThenLeftOrRight) {
    // Heading -z, so the left vector is +x.
    const Vector3 d{0, 0, -1};
    struct Case {
        Vector3 v;
        int corner;
    } cases[] = {
        {{1, 0, -1}, 1},   // ahead and to the left: front left
        {{-1, 0, -1}, 2},  // ahead and to the right: front right
        {{0, 0, -1}, 2},   // straight ahead: k = 0 counts as right
        {{1, 0, 1}, 4},    // behind and to the left: rear left
        {{-1, 0, 1}, 3},   // behind and to the right: rear right
        {{0, 0, 1}, 3},    // straight behind
        {{1, 0, 0}, 0},    // across the heading: no corner leads
        {{0, 5, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.corner, leadingCorner(d, c.v)) << c.v.x << ", " << c.v.y << ", " << c.v.z;
    }
    EXPECT_EQ(0, leadingCorner({std::nanf(""), 0, 0}, {1, 0, 0}));
}

// The mover is a 12 by 4 footprint facing -x (corners at x -+ 6, z -+ 2
// around its position), pointed at the city block's walls.
TEST(NarrowPhase, WhereTheCrossingFallsDecidesThePath) {
    struct Case {
        const char* what;
        Vector3 position;
        float speed;
        bool contact;
        float push;
        float tol;
    } cases[] = {
        // On the wall face: the front-right corner (x - 6) against the rear
        // side at x = 10; the push puts the corner back on the side's plane.
        {"head-on, 0.5 inside", {15.5f, 1, 0}, 20, true, -0.5f, 0},
        {"head-on, 0.002 inside", {15.998f, 1, 0}, 20, true, -0.002f, 1e-5f},
        {"head-on, within the 0.001 tolerance", {15.9995f, 1, 0}, 20, false, -0.0005f, 1e-5f},
        {"head-on, short of the side", {16.5f, 1, 0}, 20, false, 0.5f, 0},
        // Backing into the front side at x = -10 with the rear-right corner.
        {"reversing, 0.5 inside", {-15.5f, 1, 0}, -5, true, 0.5f, 0},
        // Below the base the crossing misses the wall; the nearest point of
        // the wall outline lies on the mover's own right side: no contact,
        // and a push of nearly nothing instead of -0.5.
        {"head-on, below the base", {15.5f, -5, 0}, 20, false, 0, 1e-6f},
        // Above the top the nearest outline point is on the wall's diagonal,
        // at z = 3.75, 1.75 outside the mover's right side.
        {"head-on, above the top", {15.5f, 10.5f, 0}, 20, false, 1.75f, 1e-4f},
        // Beside the side's end: the crossing at z = 8.5 is past the corner
        // (10, 0, 5), which sits 0.5 inside the mover's front side. The sign
        // of the speed turns the push.
        {"beside, standing", {15.5f, 1, 6.5f}, 0, true, -0.5f, 0},
        {"beside, speed negative", {15.5f, 1, 6.5f}, -3, true, 0.5f, 0},
        {"beside and above the top", {15.5f, 10.5f, 6.5f}, 0, true, -0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollisionBody city = cityBlock();
        CollisionBody mover = body(c.position, kYawAlongMinusX, 12, 4, 6.5f);
        mover.speed = c.speed;
        mover.pushDistance = 123.0f;
        EXPECT_EQ(c.contact, narrowPhaseTest(mover, city));
        EXPECT_NEAR(c.push, mover.pushDistance, c.tol);
    }
}

TEST(NarrowPhase, TheFacingSideIsStoredOnBothBodies) {
    // Beside the end of the rear side: the city body keeps the rear side,
    // the mover the front side that faces the city body's corner.
    CollisionBody city = cityBlock();
    CollisionBody mover = body({15.5f, 1, 6.5f}, kYawAlongMinusX, 12, 4);
    ASSERT_TRUE(narrowPhaseTest(mover, city));
    EXPECT_EQ(Vector3(10, 0, 5), city.contactEdgeStart);
    EXPECT_EQ(Vector3(10, 0, -5), city.contactEdgeEnd);
    expectVec({1, 0, 0}, city.contactNormal, 0);
    EXPECT_EQ(Vector3(9.5f, 1, 4.5f), mover.contactEdgeStart);
    EXPECT_EQ(Vector3(9.5f, 1, 8.5f), mover.contactEdgeEnd);
    expectVec({-1, 0, 0}, mover.contactNormal, 0);

    // On the wall face the mover's contact side is left alone.
    CollisionBody headOn = body({15.5f, 1, 0}, kYawAlongMinusX, 12, 4);
    headOn.contactNormal = {5, 5, 5};
    ASSERT_TRUE(narrowPhaseTest(headOn, city));
    EXPECT_EQ(Vector3(5, 5, 5), headOn.contactNormal);
}

TEST(NarrowPhase, SlidingAlongTheSideNeverTouchesAndKeepsThePush) {
    // The mover heads -z at yaw 0: h = (cos(pi/2), 0, -1) with cos(pi/2) a
    // tiny negative float. A city block turned by exactly minus that value
    // has a right-side normal (-1, 0, yaw) whose dot with h is exactly 0.
    const float tiny = -std::cos(kYawAlongMinusX);
    ASSERT_GT(tiny, 0.0f);
    CollisionBody city = body({0, 0, 0}, tiny, 20, 10, 12);
    // Half a unit across the right side at x = -5, footprints overlapping.
    CollisionBody mover = body({-5.5f, 1, 0}, 0, 4, 2, 3);
    mover.pushDistance = 42.0f;
    mover.contactNormal = {5, 5, 5};

    EXPECT_FALSE(narrowPhaseTest(mover, city));
    EXPECT_EQ(42.0f, mover.pushDistance);
    EXPECT_EQ(Vector3(5, 5, 5), mover.contactNormal);
    // The city block's side was still chosen: its right side, facing -x.
    expectVec({-1, 0, 0}, city.contactNormal, 1e-6f);
    expectVec({-5, 0, -10}, city.contactEdgeStart, 1e-5f);
}

}  // namespace
