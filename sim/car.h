#pragma once

#include "gfx/math/vector3.h"
#include "render/scene_object.h"

struct CarControls;

// A car: a scene object with a four-wheel vehicle model. Its driver moves
// the throttle, steering and handbrake once per frame;
// simulate() turns them into tyre forces and integrates the body over the
// frame. Wheels 0 and 1 steer, 2 and 3 are fixed; 0 and 2 share a side.
//
// Units: world units and seconds; the heading and yaw rate in radians, the
// steering angle and the slip angles in degrees.
class Car : public SceneObject {
  public:
    static constexpr int kWheelCount = 4;
    // Each wheel's share of the weight while the car stands still.
    static constexpr float kWheelLoadAtRest = 1250;

    Car();

    // A driver's controls for the coming step (sim/car_controls.h).
    void applyControls(const CarControls& controls);

    // The single moves the controls are made of, before simulate().
    void adjustThrottle(float direction);
    void releaseThrottle();
    void steer(float direction);
    void centerSteering();
    void applyHandbrake(bool on);
    // The brake pedal's depth this frame, 0 (off) to 1 (full); the caller
    // sets it every frame the player drives. Held while the car is all but
    // stopped, it puts the car in reverse, and it then drives backwards.
    void setBrake(float depth);
    // A pad's targets: the wheels turn toward the angle at the keys' 10
    // degrees a frame; the throttle opens toward the depth at their 0.1 a
    // frame and closes at the usual 0.15.
    void steerToward(float targetDegrees);
    void throttleToward(float target);
    void setThrottleHeld(bool held) { throttleHeld = held; }
    void setSteeringHeld(bool held) { steeringHeld = held; }
    float getSteeringAngle() const { return steeringAngle; }
    void setSteeringAngle(float degrees) { steeringAngle = degrees; }

    // Puts the car at rest at a place and heading: no motion, throttle,
    // steering or handbrake left over from before.
    void stopAt(const Vector3& place, float yaw);
    // As stopAt, and the wheels stopped too: the car exactly as it stands
    // before it has ever moved, so that what happens next depends on nothing
    // before (a time trial's start).
    void stopStill(const Vector3& place, float yaw);

    // A knock from another body: the car moves at `newVelocity` from now
    // on, as if it had been moving so through the last step (so the next
    // step carries it on from there, not at its old speed).
    void knock(const Vector3& newVelocity);

    // One dynamics step over the whole frame; any dt >= 0.
    void simulate(float dt);

    // Read-only views for telemetry, tools and tests.
    Vector3 getLocalVelocity() const { return localVelocity; }
    Vector3 getAcceleration() const { return acceleration; }
    Vector3 getPreviousAcceleration() const { return previousAcceleration; }
    float getWheelSpin(int wheel) const { return wheelSpin[wheel]; }
    float getWheelSpinRate(int wheel) const { return wheelSpinRate[wheel]; }
    float getWheelLateralForce(int wheel) const { return wheelLateralForce[wheel]; }
    float getWheelLongitudinalForce(int wheel) const { return wheelLongitudinalForce[wheel]; }
    float getWheelSlipRatio(int wheel) const { return wheelSlipRatio[wheel]; }
    float getWheelSlipAngle(int wheel) const { return wheelSlipAngle[wheel]; }
    float getPreviousYawAcceleration() const { return previousYawAcceleration; }
    float getYawAcceleration() const { return yawAcceleration; }
    float getPreviousYawRate() const { return previousYawRate; }
    float getYawRate() const { return yawRate; }
    float getThrottle() const { return throttle; }
    float getHandbrake() const { return handbrake; }
    bool isHandbrakeOn() const { return handbrakeOn; }
    float getBrake() const { return brake; }
    bool isInReverse() const { return inReverse; }

  private:
    Vector3 previousVelocity{0, 0, 0};
    // x: speed along the heading, y: speed to the left; z stays 0.
    Vector3 localVelocity{0, 0, 0};
    Vector3 acceleration{0, 0, 0};
    Vector3 previousAcceleration{0, 0, 0};
    float steeringAngle = 0;
    float wheelSpin[kWheelCount] = {0, 0, 0, 0};
    float wheelSpinRate[kWheelCount] = {0, 0, 0, 0};
    float wheelLoad[kWheelCount] = {kWheelLoadAtRest, kWheelLoadAtRest, kWheelLoadAtRest,
                                    kWheelLoadAtRest};
    float wheelLateralForce[kWheelCount] = {0, 0, 0, 0};
    float wheelLongitudinalForce[kWheelCount] = {0, 0, 0, 0};
    float wheelSlipRatio[kWheelCount] = {0, 0, 0, 0};
    float wheelSlipAngle[kWheelCount] = {0, 0, 0, 0};
    float previousYawAcceleration = 0;
    float yawAcceleration = 0;
    float previousYawRate = 0;
    float yawRate = 0;
    float throttle = 0;
    bool throttleHeld = false;
    float handbrake = 0;
    bool handbrakeOn = false;
    bool steeringHeld = false;
    float brake = 0;
    bool inReverse = false;
};
