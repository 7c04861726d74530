#pragma once

#include <cstdint>

#include "gfx/math/matrix.h"
#include "gfx/math/vector3.h"

class Device;
class SceneObject;

// Where the player looks from. Once per frame it is handed the object it
// follows (the car while driving, the walker on foot), places its eye and
// target by the current mode and sets the projection and view on the device.
//
// Modes: 0 fixed watch point, 1 overhead, 2 chase, 3 fixed city view,
// 4 overhead rising with speed, 5 left side, 6 right side, 7 trailing the
// direction of motion, 8 first person. Any other value keeps the last eye and
// target.
class Camera {
  public:
    Camera() = default;

    void setEye(float x, float y, float z) { eye = Vector3(x, y, z); }
    void setTarget(float x, float y, float z) { target = Vector3(x, y, z); }
    std::int32_t getMode() const { return mode; }
    void setMode(std::int32_t m) { mode = m; }
    std::int32_t getCycleLimit() const { return cycleLimit; }

    static constexpr float kStandardAspect = 1.3f;
    // The projection's width-to-height factor for a picture of this many
    // pixels; the standard one for a 4:3 picture or one with no pixels.
    static float aspectFor(int width, int height);

    // Places the camera, rebuilds both matrices and hands them to the device
    // (a null device only skips the hand-over, for tools and tests).
    void update(Device* device, const SceneObject& followed);
    // Sets eye and target for the mode; the matrices are left alone.
    void placeForMode(std::int32_t mode, const SceneObject& followed);

    Vector3 getEye() const { return eye; }
    Vector3 getTarget() const { return target; }
    const Matrix& getView() const { return view; }
    // The view from another eye and target with this camera's up, for a
    // drawing placed between two steps; the camera itself is left alone.
    Matrix viewFrom(const Vector3& otherEye, const Vector3& otherTarget) const {
        return matrixLookAtLH(otherEye, otherTarget, up);
    }
    const Matrix& getProjection() const { return projection; }
    float getAspectRatio() const { return aspectRatio; }

  private:
    Vector3 eye{0, 0, 0};
    Vector3 target{0, 0, 0.1f};
    Vector3 up{0, 0.1f, 0};
    float nearPlane = 1.0f;
    float farPlane = 500.0f;
    // 1.3 at 800 by 600 (and any 4:3 size), widened in proportion for wider
    // pictures, so the town keeps its shape and 800 by 600 its picture.
    float aspectRatio = kStandardAspect;
    float fieldOfView = 0.785398185f;  // pi/4
    Matrix projection;
    Matrix view;
    std::int32_t mode = 0;
    std::int32_t cycleLimit = 7;
};
