#include <gtest/gtest.h>

#include "collision/collision_response.h"
#include "collision/contact_tests.h"
#include "tests/collision/bodies.h"

namespace {

// Bodies heading -x.
CollisionBody body(Vector3 position, float length, float width, float radius) {
    return makeBody(position, kYawAlongMinusX, length, width, radius);
}

// A 20 by 10 block at the origin whose rear side stands at x = 10, and a
// 12 by 4 car heading -x whose front corners are 0.5 past that side.
CollisionBody cityBlock() {
    return body({0, 0, 0}, 20, 10, 12);
}
CollisionBody carInto(float x, float speed) {
    CollisionBody car = body({x, 1, 0}, 12, 4, 6.5f);
    car.velocity = {-20, 0.5f, 1};
    car.speed = speed;
    return car;
}

TEST(CollisionResponse, HeadOnIntoASideMiddle) {
    struct Case {
        float speed, speedAfter;
    } cases[] = {{20, -2}, {5, 5}, {10, 10}, {10.5f, -1.05f}, {-3, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        CollisionBody city = cityBlock();
        CollisionBody car = carInto(15.5f, c.speed);
        EXPECT_TRUE(collidePair(car, city));
        EXPECT_FLOAT_EQ(c.speedAfter, car.speed);
        EXPECT_FLOAT_EQ(-2.0f, car.velocity.x);
        EXPECT_EQ(0.0f, car.velocity.y);
        EXPECT_FLOAT_EQ(0.1f, car.velocity.z);
        // Moved back along the heading until the front corners are on the
        // side's plane; height and yaw untouched.
        EXPECT_EQ(Vector3(16, 1, 0), car.position);
        EXPECT_EQ(kYawAlongMinusX, car.rotation.y);
        updateCorners(car);
        EXPECT_EQ(10.0f, car.corners[0].x);
        EXPECT_EQ(10.0f, car.corners[1].x);
    }
}

TEST(CollisionResponse, NoContactLeavesTheMotionAlone) {
    struct Case {
        const char* what;
        Vector3 position;
    } cases[] = {
        {"circles apart", {40, 1, 0}},         // stopped by the circle test
        {"short of the side", {16.5f, 1, 0}},  // circles overlap, footprints do not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollisionBody city = cityBlock();
        CollisionBody car = carInto(0, 20);
        car.position = c.position;
        EXPECT_FALSE(collidePair(car, city));
        EXPECT_EQ(c.position, car.position);
        EXPECT_EQ(Vector3(-20, 0.5f, 1), car.velocity);
        EXPECT_EQ(20.0f, car.speed);
    }
}

TEST(CollisionResponse, TheWalkerIsPushedBackAlongItsHeading) {
    // Walking -x past the end of the block's rear side: the block's corner
    // (10, 0, 5) is 0.5 inside the walker's front. Its speed stays 0, so the
    // push is always backward, again in every frame the contact persists.
    CollisionBody city = cityBlock();
    CollisionBody walker = body({15.5f, 1, 6.5f}, 12, 4, 6.5f);
    walker.velocity = {-4, 0, 0};
    EXPECT_TRUE(collidePair(walker, city));
    EXPECT_EQ(Vector3(16, 1, 6.5f), walker.position);
    EXPECT_FLOAT_EQ(-0.4f, walker.velocity.x);
    EXPECT_EQ(0.0f, walker.speed);

    walker.position.x -= 0.25f;  // walks on into the corner next frame
    EXPECT_TRUE(collidePair(walker, city));
    EXPECT_EQ(Vector3(16, 1, 6.5f), walker.position);
}

TEST(CollisionPass, EachResponseCountsBeforeTheNextPair) {
    // A second block whose rear side stands at x = 10.5: after the first
    // block pushed the car back to x = 16, its front is still 0.5 inside.
    CollisionBody first = cityBlock();
    CollisionBody second = body({2, 0, 1}, 17, 10, 12);
    CollisionBody far = body({-200, 0, 300}, 20, 10, 12);

    {
        SCOPED_TRACE("first, then second");
        CollisionBody car = carInto(15.5f, 20);
        CollisionBody* list[] = {&far, &first, nullptr, &second};
        EXPECT_TRUE(collideWithBodies(car, list));
        EXPECT_EQ(Vector3(16.5f, 1, 0), car.position);
        // Both responses: a hundredth of the velocity; the speed reversed
        // by the first only, the second leaving the negative speed alone.
        EXPECT_FLOAT_EQ(-0.2f, car.velocity.x);
        EXPECT_FLOAT_EQ(0.01f, car.velocity.z);
        EXPECT_FLOAT_EQ(-2.0f, car.speed);
    }
    {
        SCOPED_TRACE("second, then first");
        // The second block alone pushes the car a whole unit back, clear of
        // the first; the last pair finds nothing.
        CollisionBody car = carInto(15.5f, 20);
        CollisionBody* list[] = {&second, &first};
        EXPECT_FALSE(collideWithBodies(car, list));
        EXPECT_EQ(Vector3(16.5f, 1, 0), car.position);
        EXPECT_FLOAT_EQ(-2.0f, car.velocity.x);
    }
    {
        SCOPED_TRACE("an unfilled entry last");
        CollisionBody car = carInto(15.5f, 20);
        CollisionBody* list[] = {&first, nullptr};
        EXPECT_FALSE(collideWithBodies(car, list));
        EXPECT_EQ(Vector3(16, 1, 0), car.position);
    }
}

}  // namespace
