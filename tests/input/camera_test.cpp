/*
 * Checks where the camera puts its eye and target in each mode, which matrices it makes of them
 * and in what order a device receives them. The mode tests pass no device and read the result back
 * from the camera; the others use a recording device and look at its setTransform calls. Expected
 * positions are plain numbers worked out from the object's position, yaw, pitch and velocity, so a
 * change to an offset in the camera shows up here as a failed mode. The last test covers the
 * aspect factor, which needs no camera object.
 */
#include "input/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/headless/recording_device.h"
#include "render/scene_object.h"

namespace {

// A followed object whose pitch can be set (the walker's mouse look does
// that in the game).
class Followed : public SceneObject {
  public:
    // The arguments come as yaw, then pitch, but the rotation vector holds pitch in x and yaw in
    // y.
    Followed(Vector3 p, float yaw, float pitch, Vector3 v) {
        position = p;
        rotation = Vector3(pitch, yaw, 0);
        velocity = v;
    }
};

// The transforms the camera handed to the device, in order.
std::vector<RecordingDevice::Call> transforms(const RecordingDevice& device) {
    // Other recorded calls are dropped, so an index into the result counts transforms only.
    std::vector<RecordingDevice::Call> out;
    for (const auto& c : device.calls)
        if (c.name == "setTransform") out.push_back(c);
    return out;
}

// The recorder keeps the transform's kind as a plain number, so the enum values are converted once
// for comparing.
constexpr auto kProjection = static_cast<std::uint32_t>(Transform::Projection);
constexpr auto kView = static_cast<std::uint32_t>(Transform::View);

constexpr float kPi = 3.1415927f;
constexpr float kTol = 1e-4f;

void expectVec(const Vector3& expected, const Vector3& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, kTol) << what;
    EXPECT_NEAR(expected.y, actual.y, kTol) << what;
    EXPECT_NEAR(expected.z, actual.z, kTol) << what;
}

// Eye and target of every mode for three object states, worked out by hand.
struct ModeCase {
    int mode;
    Vector3 eye;
    Vector3 target;
};

void checkModes(const Followed& object, const std::vector<ModeCase>& cases) {
    for (const ModeCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // A fresh camera for each case, so that no mode can pass on an eye or target left by the
        // one before. A null device is enough, as the positions are computed without one.
        Camera camera;
        camera.setMode(c.mode);
        camera.update(nullptr, object);
        expectVec(c.eye, camera.getEye(), "eye");
        expectVec(c.target, camera.getTarget(), "target");
    }
}

TEST(Camera, ModesForACarAtItsStart) {
    // The car's start: (0, 2, 2), facing -z, at rest.
    const Followed car({0, 2, 2}, 0, 0, {0, 0, 0});
    const Vector3 p{0, 2, 2};
    checkModes(car, {
                        {0, {1, 25, 0}, p},
                        {1, {1, 37, 2}, p},
                        {2, {0, 12, 32}, p},
                        {3, {1, 95, 1}, {1, 5, 2}},
                        {4, {1, 57, 2}, p},  // at rest: 55 above, 1 along x
                        {5, {30, 12, 2}, p},
                        {6, {-30, 12, 2}, p},
                        {8, p, {0, 2, 1.6f}},  // 0.4 ahead at the same height
                    });
}

TEST(Camera, ModesForAnObjectTurnedAQuarterAndMoving) {
    const Vector3 p{10, 0, -5};
    // Mode 7 trails 40 behind the motion, not the facing: the direction is (0.6, 0, 0.8), so the
    // eye is at 10 - 24 = -14 and -5 - 32 = -37. Mode 4 rises with speed: 55 + 5 = 60 above the
    // object. In mode 8 the pitch moves the target by its sine in height, while the step ahead
    // stays 0.4.
    const Followed object(p, kPi / 2, 0.5f, {3, 0, 4});  // speed 5
    checkModes(object, {
                           {0, {1, 25, 0}, p},
                           {1, {11, 35, -5}, p},
                           {2, {40, 10, -5}, p},
                           {3, {1, 95, 1}, {1, 5, 2}},
                           {4, {11, 60, -5}, p},
                           {5, {10, 10, -35}, p},
                           {6, {10, 10, 25}, p},
                           {7, {-14, 8, -37}, {10, 7, -5}},
                           {8, p, {9.6f, std::sin(0.5f), -5}},
                       });
}

TEST(Camera, ModesForAnObjectFacingPlusZLookingDown) {
    const Vector3 p{-4, 1, 6};
    // The vertical velocity counts in the speed and in n, but only n.x and
    // n.z move the trailing eye.
    const Followed object(p, kPi, -kPi / 2, {0, -6, -8});
    checkModes(object, {
                           {0, {1, 25, 0}, p},
                           {1, {-3, 36, 6}, p},
                           {2, {-4, 11, -24}, p},
                           {3, {1, 95, 1}, {1, 5, 2}},
                           {4, {-3, 66, 6}, p},
                           {5, {-34, 11, 6}, p},
                           {6, {26, 11, 6}, p},
                           {7, {-4, 9, 38}, {-4, 8, 6}},
                           {8, p, {-4, 0, 6.4f}},  // 1 below and 0.4 ahead
                       });
}

TEST(Camera, UpdateSetsProjectionThenViewOnTheDevice) {
    Camera camera;
    camera.setMode(1);
    RecordingDevice device;
    const Followed object({3, 0, 4}, 0, 0, {0, 0, 0});
    camera.update(&device, object);

    // The matrices are compared exactly, so these arguments have to equal the camera's own bit for
    // bit. The field of view is an eighth of a turn, and the eye is mode 1's place, (1, 35, 0)
    // from the object.
    const Matrix projection = matrixPerspectiveFovLH(0.785398185f, 1.3f, 1.0f, 500.0f);
    const Matrix view = matrixLookAtLH({4, 35, 4}, {3, 0, 4}, {0, 0.1f, 0});
    const auto calls = transforms(device);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(kProjection, calls[0].a);
    EXPECT_EQ(projection, calls[0].matrix);
    EXPECT_EQ(kView, calls[1].a);
    EXPECT_EQ(view, calls[1].matrix);
    EXPECT_EQ(projection, camera.getProjection());
    EXPECT_EQ(view, camera.getView());
}

TEST(Camera, UnknownModesKeepEyeAndTargetButStillSetTheMatrices) {
    const Followed object({50, 3, -20}, 1.0f, 0.2f, {5, 0, 5});
    // One mode just past the last, one further up and one below zero.
    for (int mode : {9, 12, -1}) {
        SCOPED_TRACE(mode);
        Camera camera;
        // Values that no mode would produce for this object, so an eye or target that was
        // overwritten is noticed.
        camera.setEye(7, 8, 9);
        camera.setTarget(1, 2, 3);
        camera.setMode(mode);
        RecordingDevice device;
        camera.update(&device, object);
        EXPECT_EQ(mode, camera.getMode());
        EXPECT_EQ(Vector3(7, 8, 9), camera.getEye());
        EXPECT_EQ(Vector3(1, 2, 3), camera.getTarget());
        const auto calls = transforms(device);
        ASSERT_EQ(2u, calls.size());
        EXPECT_EQ(kProjection, calls[0].a);
        EXPECT_EQ(kView, calls[1].a);
        EXPECT_EQ(matrixLookAtLH({7, 8, 9}, {1, 2, 3}, {0, 0.1f, 0}), calls[1].matrix);
    }
}

TEST(Camera, TrailingModeAtRestKeepsTheLastPlaceUntilTheObjectMoves) {
    // One camera for the whole test, because the place kept from the earlier update is what is
    // being checked.
    Camera camera;
    camera.setMode(7);
    camera.update(nullptr, Followed({0, 0, 0}, 0, 0, {0, 0, -2}));
    expectVec({0, 8, 40}, camera.getEye(), "eye while moving");

    // Stopped somewhere else: no direction of motion, so nothing moves.
    RecordingDevice device;
    camera.update(&device, Followed({5, 0, 5}, 0, 0, {0, 0, 0}));
    expectVec({0, 8, 40}, camera.getEye(), "eye at rest");
    expectVec({0, 7, 0}, camera.getTarget(), "target at rest");
    const auto calls = transforms(device);
    ASSERT_EQ(2u, calls.size());
    // Normalising a zero velocity would divide by zero and fill the view with NaN, which a
    // tolerance check on the eye alone might not place. The pointer looks into calls, which has to
    // stay alive through the loop.
    const float* m = calls[1].matrix.data();
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(m[i])) << "view element " << i;

    // Moving again picks the trailing place back up.
    camera.update(nullptr, Followed({5, 0, 5}, 0, 0, {1, 0, 0}));
    expectVec({-35, 8, 5}, camera.getEye(), "eye moving again");
}

TEST(Camera, FixedCityViewIgnoresTheObject) {
    Camera camera;
    camera.setMode(3);
    camera.update(nullptr, Followed({0, 0, 0}, 0, 0, {0, 0, 0}));
    const Matrix before = camera.getView();
    // Position, angles and velocity all differ from the first update, so a dependence on one of
    // them would change the view.
    camera.update(nullptr, Followed({40, 3, -70}, 2, 1, {9, 0, 9}));
    EXPECT_EQ(before, camera.getView());
}

}  // namespace

// 4:3 pictures keep exactly the standard factor (800x600 keeps its picture
// bit for bit); wider or narrower ones widen it in proportion; a device with
// no pixels leaves the standard one.
TEST(CameraAspect, FollowsThePictureShapeAndKeepsExactly13For4By3) {
    struct Case {
        int width, height;
        float aspect;
    };
    // The factor is 1.3 times the picture's shape over 4:3. For 1280x720 that is (16/9) / (4/3) =
    // 4/3, and for 600x800 it is 0.75 / (4/3) = 9/16.
    const Case cases[] = {{800, 600, 1.3f},    {1024, 768, 1.3f},         {0, 0, 1.3f},
                          {-5, 600, 1.3f},     {1280, 720, 1.3f * 4 / 3}, {1920, 1080, 1.3f * 4 / 3},
                          {600, 800, 1.3f * 9 / 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The standard factor is checked for exact equality, since even a rounding difference
        // would change the 4:3 picture.
        if (c.aspect == 1.3f) {
            EXPECT_EQ(Camera::aspectFor(c.width, c.height), 1.3f);
        } else {
            EXPECT_NEAR(Camera::aspectFor(c.width, c.height), c.aspect, 1e-5f);
        }
    }
}
