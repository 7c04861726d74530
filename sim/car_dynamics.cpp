// The car's dynamics step: body-frame velocity, tyre slips and forces, wheel
// spin, drag, and a Newmark-beta update of velocity, heading and position over
// the whole frame. There is no fixed step and no sub-stepping.
//
// The arithmetic leans on IEEE semantics (the build never uses fast-math): a
// wheel standing still while sliding sideways divides by a negative zero, and
// the infinity that gives is what turns its slip angle into +-90 degrees.
#include <cmath>

#include "collision/geometry.h"
#include "gfx/math/ieee_required.h"
#include "gfx/math/step_maths.h"
#include "sim/car.h"
#include "sim/tyre_model.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesPerRadian = 57.295776f;

constexpr float kLengthScale = 1.0f;                   // k
constexpr float kWheelRadius = 0.3f * kLengthScale;    // R
constexpr float kFrontDistance = 4.0f * kLengthScale;  // b: lever of the steered pair
constexpr float kRearDistance = 0.0f * kLengthScale;   // c: lever of the fixed pair
constexpr float kHalfTrack = 0.0f * kLengthScale;      // w
constexpr float kMass = 1000.0f;
constexpr float kYawInertia = 4000.0f;
constexpr float kWheelInertia = 0.2f;
constexpr float kTorquePerThrottle = 4000.0f;
constexpr float kSpinResistance = 1.0f;
constexpr float kBeta = 0.25f;
constexpr float kGamma = 0.5f;

// Inside these bands a velocity counts as zero (standstill) or a sideways
// contact speed as too small to give a slip angle.
constexpr float kStandstill = 0.01f;
constexpr float kSideSlipBand = 0.1f;
constexpr float kMaxSlipRatio = 10.0f;
constexpr float kMinSlipRatio = -2.0f;
constexpr float kSlipRatioDeadZone = 0.1f;
constexpr float kYawRateFloorSpeed = 0.1f;

// The handbrake acts on the fixed pair (wheels 2 and 3) only, in proportion
// to how far it is pulled, in two ways:
// - a braking torque against their spin, up to 2000 at full pull. That is
//   more than the tyre can turn a wheel back with (R times the peak force,
//   about 633), so without throttle the rear wheels lock: their slip ratio
//   goes to -1 and the tyres drag the car back;
// - a skidding tyre holds sideways far less than a rolling one, so their
//   lateral force is cut by the same fraction (none left at full pull), and
//   the rear slides out in a turn.
// With the handbrake released both terms are skipped and the step is
// unchanged.
constexpr float kHandbrakeTorque = 2000.0f;
constexpr int kFirstHandbrakedWheel = 2;

// Slip angle in degrees of a contact point moving ul along and vl across the wheel.
float slipAngleDegrees(float ul, float vl) {
    float alpha;
    if (-kSideSlipBand < vl && vl < kSideSlipBand) {
        alpha = 0.0f;
    } else if (ul > 0.0f) {
        alpha = -stepAtan(vl / ul);
    } else {
        // Rolling backwards or standing (ul is +0 after the standstill band,
        // so -ul is -0 and the quotient an infinity of the opposite sign).
        alpha = -(signOf(vl) * kPi - stepAtan(vl / (-ul)));
    }
    if (alpha > kPi) alpha = alpha - kTwoPi;
    if (alpha < -kPi) alpha = alpha + kTwoPi;
    return alpha * kDegreesPerRadian;
}

}  // namespace

void Car::simulate(float dt) {
    const float psi = rotation.y;
    const float sinPsi = stepSin(psi);
    const float cosPsi = stepCos(psi);
    const float r = yawRate;
    const float delta = steeringAngle * kPi / 180.0f;
    const float sinDelta = stepSin(delta);
    const float cosDelta = stepCos(delta);

    // Body-frame velocity: u along the heading, v to the left.
    const float u = -sinPsi * velocity.x - cosPsi * velocity.z;
    const float v = cosPsi * velocity.x - sinPsi * velocity.z;
    localVelocity = Vector3(u, v, 0.0f);

    // Contact-point velocities in each wheel's own frame.
    float ul[kWheelCount];
    float vl[kWheelCount];
    {
        const float front0U = u - kHalfTrack * r;
        const float front1U = u + kHalfTrack * r;
        const float frontW = v + kFrontDistance * r;
        ul[0] = cosDelta * front0U + sinDelta * frontW;
        vl[0] = cosDelta * frontW - sinDelta * front0U;
        ul[1] = cosDelta * front1U + sinDelta * frontW;
        vl[1] = cosDelta * frontW - sinDelta * front1U;
        ul[2] = u - kHalfTrack * r;
        vl[2] = v - kRearDistance * r;
        ul[3] = u + kHalfTrack * r;
        vl[3] = v - kRearDistance * r;
    }

    // Standstill band, judged on the body and applied to every wheel.
    if (-kStandstill < u && u < kStandstill) {
        for (float& x : ul) x = 0.0f;
    }
    if (-kStandstill < v && v < kStandstill) {
        for (float& x : vl) x = 0.0f;
    }

    for (int i = 0; i < kWheelCount; ++i) {
        wheelSlipAngle[i] = slipAngleDegrees(ul[i], vl[i]);

        const float omega = wheelSpin[i];
        float kappa;
        if (-kStandstill < ul[i] && ul[i] < kStandstill) {
            // A spinning wheel on a car that stands still slips fully.
            kappa = (omega != 0.0f && throttle > 0.0f) ? kMaxSlipRatio : 0.0f;
        } else {
            kappa = (kWheelRadius * omega - ul[i]) / std::fabs(ul[i]);
        }
        if (kappa > kMaxSlipRatio) kappa = kMaxSlipRatio;
        if (kappa < kMinSlipRatio) kappa = kMinSlipRatio;
        wheelSlipRatio[i] = kappa;

        const float load = wheelLoad[i];
        float fx = 0.0f;
        if (kappa > kSlipRatioDeadZone || kappa < -kSlipRatioDeadZone)
            fx = longitudinalForce(kappa, load);
        float fy = lateralForce(wheelSlipAngle[i], load);
        const float peak = peakForce(load);

        // Friction circle: the driving force takes its share first.
        if (!(peak * peak > fx * fx + fy * fy)) fy = signOf(fy) * std::sqrt(peak * peak - fx * fx);
        if (handbrake > 0.0f && i >= kFirstHandbrakedWheel) fy = fy * (1.0f - handbrake);

        wheelLongitudinalForce[i] = fx;
        wheelLateralForce[i] = fy;
    }

    // The steered pair's forces back into the body frame.
    for (int i = 0; i < 2; ++i) {
        const float fx = wheelLongitudinalForce[i];
        const float fy = wheelLateralForce[i];
        wheelLongitudinalForce[i] = cosDelta * fx - sinDelta * fy;
        wheelLateralForce[i] = sinDelta * fx + cosDelta * fy;
    }

    // Wheel spin: the same driving torque on every wheel, against the tyre's
    // reaction and a resistance proportional to the spin.
    const float torque = kTorquePerThrottle * throttle;
    for (int i = 0; i < kWheelCount; ++i) {
        float spinTorque =
            torque - kWheelRadius * wheelLongitudinalForce[i] - kSpinResistance * wheelSpin[i];
        if (handbrake > 0.0f && i >= kFirstHandbrakedWheel)
            spinTorque = spinTorque - handbrake * kHandbrakeTorque;
        wheelSpinRate[i] = spinTorque / kWheelInertia;
        wheelSpin[i] = wheelSpin[i] + dt * wheelSpinRate[i] / 4.0f;
        // Wheels never turn backwards; a wheel held at rest cannot push the
        // car on in the direction it already moves.
        if (wheelSpin[i] < 0.0f) {
            wheelSpin[i] = 0.0f;
            if (wheelLongitudinalForce[i] * u > 0.0f)
                wheelLongitudinalForce[i] = -wheelLongitudinalForce[i];
        }
    }

    // Body forces, speed-dependent drag and the yaw torque.
    const float dragU = -(10.0f * u + 2.5f * u * std::fabs(u));
    const float dragV = -(20.0f * v + 3.5f * v * std::fabs(v));
    const float* fx = wheelLongitudinalForce;
    const float* fy = wheelLateralForce;
    const float forceU = fx[0] + fx[1] + fx[2] + fx[3] + dragU;
    const float forceV = fy[0] + fy[1] + fy[2] + fy[3] + dragV;
    const float yawTorque = -kHalfTrack * ((fx[1] - fx[0]) + fx[3] - fx[2]) +
                            kFrontDistance * (fy[0] + fy[1]) - kRearDistance * (fy[2] + fy[3]);

    // Accelerations, the yaw damped by the yaw rate; back to world axes with
    // the heading at the start of the step.
    yawAcceleration = (yawTorque - 30.0f * r - 4.0f * r * std::fabs(r)) / kYawInertia;
    const float accelU = forceU / kMass - r * v;
    const float accelV = forceV / kMass - r * u;
    acceleration.x = -sinPsi * accelU + cosPsi * accelV;
    acceleration.z = -cosPsi * accelU - sinPsi * accelV;

    // Newmark-beta: rates first, then heading and position from the previous
    // step's rates and the blend of both accelerations.
    const float halfDt2 = dt * dt / 2.0f;
    yawRate = yawRate + dt * ((1.0f - kGamma) * previousYawAcceleration + kGamma * yawAcceleration);
    velocity.x =
        velocity.x + dt * ((1.0f - kGamma) * previousAcceleration.x + kGamma * acceleration.x);
    velocity.z =
        velocity.z + dt * ((1.0f - kGamma) * previousAcceleration.z + kGamma * acceleration.z);
    rotation.y = rotation.y + dt * previousYawRate +
                 halfDt2 * ((1.0f - 2.0f * kBeta) * previousYawAcceleration +
                            2.0f * kBeta * yawAcceleration);
    position.x =
        position.x + kLengthScale * (dt * previousVelocity.x +
                                     halfDt2 * ((1.0f - 2.0f * kBeta) * previousAcceleration.x +
                                                2.0f * kBeta * acceleration.x));
    position.z =
        position.z + kLengthScale * (dt * previousVelocity.z +
                                     halfDt2 * ((1.0f - 2.0f * kBeta) * previousAcceleration.z +
                                                2.0f * kBeta * acceleration.z));

    // The car cannot turn on the spot.
    speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    if (speed < kYawRateFloorSpeed) yawRate = 0.0f;

    previousYawAcceleration = yawAcceleration;
    previousAcceleration.x = acceleration.x;
    previousAcceleration.z = acceleration.z;
    previousYawRate = yawRate;
    previousVelocity.x = velocity.x;
    previousVelocity.z = velocity.z;

    // Each held flag describes one frame: a frame without the key lets the
    // steering return and the throttle fall.
    if (steeringHeld) {
        steeringHeld = false;
    } else {
        centerSteering();
    }
    if (throttleHeld) {
        throttleHeld = false;
    } else {
        releaseThrottle();
    }
}
