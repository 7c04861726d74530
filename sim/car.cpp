#include "sim/car.h"

#include <cmath>

#include "sim/car_controls.h"

float steppedSteering(float degrees, float direction) {
    degrees = degrees + 10.0f * direction;
    if (degrees > 45.0f) degrees = 45.0f;
    if (degrees < -45.0f) degrees = -45.0f;
    return degrees;
}

float steppedThrottle(float throttle, float direction) {
    throttle = throttle + 0.1f * direction;
    if (throttle > 1.0f) throttle = 1.0f;
    if (throttle < 0.0f) throttle = 0.0f;
    return throttle;
}

float throttleMovedToward(float throttle, float target) {
    if (target > 1.0f) target = 1.0f;
    if (!(target > 0.0f)) target = 0.0f;
    if (throttle < target) return throttle + 0.1f > target ? target : throttle + 0.1f;
    if (throttle > target) return throttle - 0.15f < target ? target : throttle - 0.15f;
    return throttle;
}

Car::Car() {
    velocity = Vector3(0, 0, 0);
    scale = Vector3(1, 1, 1);
}

// The up arrow opens the throttle a tenth per frame, the down arrow closes it.
void Car::adjustThrottle(float direction) {
    throttle = steppedThrottle(throttle, direction);
}

// Without the up arrow the throttle falls back by 0.15 per frame.
void Car::releaseThrottle() {
    if (throttle > 0.0f) throttle = throttle - 0.15f;
    if (throttle < 0.0f) throttle = 0.0f;
}

// Ten degrees per frame up to the 45-degree lock; negative is to the left.
void Car::steer(float direction) {
    steeringAngle = steppedSteering(steeringAngle, direction);
}

// Without a steering key the wheels come back 20 degrees per frame, and
// snap straight once they are within 8 degrees of the centre.
void Car::centerSteering() {
    if (steeringAngle == 0.0f) return;
    if (steeringAngle > 0.0f) {
        if (steeringAngle < 8.0f) {
            steeringAngle = 0.0f;
        } else {
            steeringAngle = steeringAngle - 20.0f;
            if (steeringAngle < 0.0f) steeringAngle = 0.0f;
        }
    } else if (steeringAngle < 0.0f) {
        if (steeringAngle > -8.0f) {
            steeringAngle = 0.0f;
        } else {
            steeringAngle = steeringAngle + 20.0f;
            if (steeringAngle > 0.0f) steeringAngle = 0.0f;
        }
    }
}

void Car::steerToward(float targetDegrees) {
    if (targetDegrees > 45.0f) targetDegrees = 45.0f;
    if (targetDegrees < -45.0f) targetDegrees = -45.0f;
    if (!(targetDegrees == targetDegrees)) return;  // not a number: no target
    const float gap = targetDegrees - steeringAngle;
    if (gap > 10.0f) {
        steer(1.0f);
    } else if (gap < -10.0f) {
        steer(-1.0f);
    } else {
        steeringAngle = targetDegrees;
    }
}

void Car::throttleToward(float target) {
    throttle = throttleMovedToward(throttle, target);
}

void driveCar(Driver& driver, Car& car) {
    CarControls controls;
    if (!driver.drive(car, controls)) return;
    car.applyControls(controls);
    if (!driver.seated()) {
        car.applyHandbrake(false);
        car.setBrake(0.0f);
    }
}

// The held flags are only ever set here; the step clears them, so a driver
// that gives no controls lets the car coast as if no key were held.
void Car::applyControls(const CarControls& controls) {
    if (controls.steering) {
        steerToward(controls.steeringTarget);
        steeringHeld = true;
    }
    // Anything outside 0 to 1, or not a number, is held to the nearer end.
    const float t = controls.throttle;
    throttle = t > 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
    if (controls.throttleHeld) throttleHeld = true;
    applyHandbrake(controls.handbrake);
    setBrake(controls.brake);
}

// Pulled a tenth further in every frame the key is held; released at once.
// handbrakeOn only records that it has ever been pulled.
void Car::applyHandbrake(bool on) {
    if (on) {
        handbrake = handbrake + 0.1f;
        if (handbrake > 1.0f) handbrake = 1.0f;
        handbrakeOn = true;
    } else {
        handbrake = 0.0f;
    }
}

void Car::knock(const Vector3& newVelocity) {
    velocity = Vector3(newVelocity.x, 0, newVelocity.z);
    previousVelocity = velocity;
    acceleration = previousAcceleration = Vector3(0, 0, 0);
    speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
}

void Car::setBrake(float depth) {
    if (depth > 1.0f) depth = 1.0f;
    if (!(depth > 0.0f)) depth = 0.0f;  // not a number counts as off
    brake = depth;
}

// The wheels keep their turn angle (only what they show); everything that
// would move the car on the next step is cleared.
void Car::stopStill(const Vector3& place, float yaw) {
    stopAt(place, yaw);
    for (float& spin : wheelSpin) spin = 0;
    handbrakeOn = false;
}

void Car::stopAt(const Vector3& place, float yaw) {
    const Vector3 still(0, 0, 0);
    position = place;
    rotation.y = yaw;
    velocity = still;
    speed = 0;
    previousVelocity = still;
    localVelocity = still;
    acceleration = still;
    previousAcceleration = still;
    steeringAngle = 0;
    for (int i = 0; i < kWheelCount; ++i) {
        wheelSpinRate[i] = 0;
        wheelLoad[i] = kWheelLoadAtRest;
        wheelLateralForce[i] = 0;
        wheelLongitudinalForce[i] = 0;
        wheelSlipRatio[i] = 0;
        wheelSlipAngle[i] = 0;
    }
    previousYawAcceleration = yawAcceleration = 0;
    previousYawRate = yawRate = 0;
    throttle = 0;
    throttleHeld = false;
    handbrake = 0;
    steeringHeld = false;
    brake = 0;
    inReverse = false;
}
