/*
 * Checks a walker that is steered by per-frame key commands and by mouse counts. Key commands set
 * a speed that one simulate call turns into motion and then clears, so the tests repeat them
 * before each step. Mouse counts act on the rotation at once, without a step, and the yaw they
 * build up decides which way forward points.
 */
#include "sim/walker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Pi/2 rounded to float; the clamp tests compare with it exactly, so the limit in the walker must
// be the same float.
constexpr float kPitchLimit = 1.57079637f;

Walker walkerAt(Vector3 position, float yaw = 0) {
    Walker walker;
    walker.setPosition(position);
    walker.setYaw(yaw);
    return walker;
}

// Holds the keys for a number of frames, in the order the key mapping calls
// them (left, right, up, down).
void walk(Walker& walker, int frames, bool left, bool right, bool up, bool down) {
    // The commands are given again in every frame because simulate clears them. When opposite keys
    // are held the later call replaces the earlier one, so right beats left and down beats up.
    for (int n = 0; n < frames; ++n) {
        if (left) walker.setSideInput(+1);
        if (right) walker.setSideInput(-1);
        if (up) walker.setForwardInput(+1);
        if (down) walker.setForwardInput(-1);
        walker.simulate(kDt);
    }
}

TEST(Walker, KeysMoveItAtFixedSpeeds) {
    // Distances follow from 30 units/s forward and 15 sideways: 30 frames of 1/60 s forward give
    // 15 units, and 60 frames sideways also give 15.
    struct Case {
        const char* what;
        int frames;
        bool left, right, up, down;
        Vector3 moved;  // from (0, 10, 0) at yaw 0, facing -z
    } cases[] = {
        {"forward half a second", 30, false, false, true, false, {0, 0, -15}},
        {"left one second", 60, true, false, false, false, {15, 0, 0}},
        {"up and down: backward", 30, false, false, true, true, {0, 0, 15}},
        {"left and right: right", 60, true, true, false, false, {-15, 0, 0}},
        {"nothing", 60, false, false, false, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Walker walker = walkerAt({0, 10, 0});
        walk(walker, c.frames, c.left, c.right, c.up, c.down);
        const Vector3 p = walker.getPosition();
        EXPECT_NEAR(c.moved.x, p.x, 1e-4f) << c.what;
        EXPECT_EQ(10.0f, p.y) << c.what;
        EXPECT_NEAR(c.moved.z, p.z, 1e-4f) << c.what;
    }
}

TEST(Walker, DiagonalIsNotNormalisedAndFollowsTheHeading) {
    for (float yaw : {0.0f, 0.6f, -2.0f, 10.0f}) {
        Walker walker = walkerAt({1, 10, 1}, yaw);
        walk(walker, 1, true, false, true, false);
        const Vector3 v = walker.getVelocity();
        // Both speeds apply in full: sqrt(30 * 30 + 15 * 15) = 33.541, whatever the yaw.
        EXPECT_NEAR(33.541f, std::sqrt(v.x * v.x + v.z * v.z), 1e-3f) << yaw;
        EXPECT_EQ(0.0f, v.y);
        // Local velocity holds the forward speed in x and the sideways speed in y, unlike the
        // world axes.
        EXPECT_EQ(Vector3(30, 15, 0), walker.getLocalVelocity());
    }
    // Facing +x (yaw -pi/2), forward is +x.
    Walker walker = walkerAt({0, 0, 0}, -1.5707964f);
    walk(walker, 60, false, false, true, false);
    EXPECT_NEAR(30.0f, walker.getPosition().x, 1e-3f);
    EXPECT_NEAR(0.0f, walker.getPosition().z, 1e-3f);
}

TEST(Walker, CommandsLastOneFrame) {
    Walker walker = walkerAt({0, 10, 0});
    walker.setForwardInput(1);
    walker.setSideInput(-1);
    walker.simulate(kDt);
    EXPECT_EQ(0.0f, walker.getForwardInput());
    EXPECT_EQ(0.0f, walker.getSideInput());
    const Vector3 stopped = walker.getPosition();

    // The next frame without keys: no velocity, no motion, no inertia.
    walker.simulate(kDt);
    EXPECT_EQ(Vector3(0, 0, 0), walker.getVelocity());
    EXPECT_EQ(Vector3(0, 0, 0), walker.getLocalVelocity());
    EXPECT_EQ(stopped, walker.getPosition());
    EXPECT_EQ(0.0f, walker.getSpeed());
}

TEST(WalkerMouseLook, FiveHundredCountsTurnOneRadian) {
    Walker once;
    once.mouseLook(Walker::kHorizontalAxis, 500);
    EXPECT_NEAR(1.0f, once.getYaw(), 1e-6f);

    Walker inSteps;
    // The counts add up to 500, so turning back by 50 on the way must leave no trace.
    for (int count : {100, 250, -50, 200}) inSteps.mouseLook(Walker::kHorizontalAxis, count);
    EXPECT_NEAR(1.0f, inSteps.getYaw(), 1e-6f);

    // The yaw is neither clamped nor wrapped.
    Walker far;
    for (int n = 0; n < 10; ++n) far.mouseLook(Walker::kHorizontalAxis, 500);
    EXPECT_NEAR(10.0f, far.getYaw(), 1e-5f);
    EXPECT_EQ(0.0f, far.getRotation().x);
}

TEST(WalkerMouseLook, PitchClampsAtAQuarterTurnAndComesBackAtOnce) {
    Walker walker;
    walker.mouseLook(Walker::kVerticalAxis, 1000);  // would be 2.0
    EXPECT_EQ(kPitchLimit, walker.getRotation().x);
    walker.mouseLook(Walker::kVerticalAxis, 400);
    EXPECT_EQ(kPitchLimit, walker.getRotation().x);
    // The surplus beyond the limit is not stored: 100 counts back take 0.2 off the limit itself,
    // not off the 2.8 that 1400 counts would have made.
    walker.mouseLook(Walker::kVerticalAxis, -100);
    EXPECT_NEAR(kPitchLimit - 0.2f, walker.getRotation().x, 1e-6f);

    walker.mouseLook(Walker::kVerticalAxis, -5000);
    EXPECT_EQ(-kPitchLimit, walker.getRotation().x);
    walker.mouseLook(Walker::kVerticalAxis, 50);
    EXPECT_NEAR(-kPitchLimit + 0.1f, walker.getRotation().x, 1e-6f);
    EXPECT_EQ(0.0f, walker.getYaw());
}

TEST(WalkerMouseLook, OtherAxisCodesDoNothing) {
    for (float axis : {0.0f, 1.5f, 3.0f, -1.0f}) {
        // A new walker for each code keeps one code's turn from being blamed on the next.
        Walker walker;
        walker.mouseLook(axis, 300);
        EXPECT_EQ(Vector3(0, 0, 0), walker.getRotation()) << axis;
    }
}

}  // namespace
