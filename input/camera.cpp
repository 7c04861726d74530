#include "input/camera.h"

#include <cmath>

#include "gfx/device.h"
#include "gfx/math/step_maths.h"
#include "render/scene_object.h"

float Camera::aspectFor(int width, int height) {
    if (width <= 0 || height <= 0) return kStandardAspect;
    // Exactly the standard factor for 4:3, whatever rounding would give.
    if (std::int64_t{width} * 3 == std::int64_t{height} * 4) return kStandardAspect;
    return static_cast<float>(double{kStandardAspect} * width * 3 / (static_cast<double>(height) * 4));
}

void Camera::update(Device* device, const SceneObject& followed) {
    if (device) {
        int width = 0, height = 0;
        device->backBufferSize(width, height);
        aspectRatio = aspectFor(width, height);
    }
    placeForMode(mode, followed);
    projection = matrixPerspectiveFovLH(fieldOfView, aspectRatio, nearPlane, farPlane);
    if (device) device->setTransform(Transform::Projection, projection);
    view = matrixLookAtLH(eye, target, up);
    if (device) device->setTransform(Transform::View, view);
}

void Camera::placeForMode(std::int32_t newMode, const SceneObject& followed) {
    const Vector3 p = followed.getPosition();
    const float yaw = followed.getYaw();
    const float pitch = followed.getRotation().x;
    const Vector3 v = followed.getVelocity();

    switch (newMode) {
        case 0:  // fixed watch point above the origin, turning to follow
            eye = Vector3(1, 25, 0);
            target = p;
            break;
        case 1:  // overhead
            eye = p + Vector3(1, 35, 0);
            target = p;
            break;
        case 2:  // chase: 30 behind, 10 above
            eye = p + Vector3(30 * stepSin(yaw), 10, 30 * stepCos(yaw));
            target = p;
            break;
        case 3:  // the whole city from high up; the object plays no part
            eye = Vector3(1, 95, 1);
            target = Vector3(1, 5, 2);
            break;
        case 4:  // overhead, climbing with the speed
            eye = p + Vector3(1, length(v) + 55, 0);
            target = p;
            break;
        case 5:  // from the object's left
            eye = p + Vector3(30 * stepCos(yaw), 10, -30 * stepSin(yaw));
            target = p;
            break;
        case 6:  // from the object's right
            eye = p + Vector3(-30 * stepCos(yaw), 10, 30 * stepSin(yaw));
            target = p;
            break;
        case 7: {  // trailing the direction of motion
            Vector3 n = v;
            normalize(n);
            // At rest there is no direction of motion (and normalize gives
            // not-a-number): keep the last eye and target until it moves.
            if (!std::isfinite(n.x) || !std::isfinite(n.z)) break;
            eye = p + Vector3(-40 * n.x, 8, -40 * n.z);
            target = p + Vector3(0, 7, 0);
            break;
        }
        case 8:  // first person: 0.4 ahead, tilted by the sine of the pitch
            eye = p;
            target = p + Vector3(-0.4f * stepSin(yaw), stepSin(pitch), -0.4f * stepCos(yaw));
            break;
        default:  // no such mode: the camera stays where it was
            break;
    }
}
