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

// The brake acts on all four wheels, against their spin, with a torque in
// proportion to the pedal's depth. At full depth it is half as much again
// as the tyre can turn a rolling wheel back with, so on its own it would
// lock the wheels and leave the car sliding on the weaker grip of slip -1.
// An anti-lock holds each wheel back at the slip below, just past the
// tyre's peak, where it brakes with about 1850 a wheel; a lighter pedal
// lets the wheels roll on between bites and brakes in proportion.
//
// Under throttle the wheels spin many times faster than the road (slip
// ratio up to 10); at the pedal's torque that spin would take most of a
// second to come out, pushing the car on all the while. A wheel that turns
// faster than the road under it therefore takes a far larger torque, as a
// real brake stops an over-spinning wheel almost at once.
constexpr float kBrakeTorque = 900.0f;
constexpr float kSpinDownTorque = 100000.0f;
constexpr float kAntiLockSlip = -0.12f;

// Reverse: the brake held while the car is all but stopped (under 1 km/h)
// engages it, and letting go of the brake leaves it. The pedal then drives
// the wheels backwards, in proportion to its depth, and a governor keeps
// their backward spin below that of 28 km/h: once the car is within the
// tyre's 10 % of slip of it (about 25 km/h) the tyres stop pushing.
constexpr float kReverseEngageSpeed = 1.0f / 3.6f;
constexpr float kReverseTorque = 1000.0f;
constexpr float kReverseGovernorSpin = (28.0f / 3.6f) / kWheelRadius;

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

// The brake torque on a wheel spinning at `omega`, with its contact point
// rolling at `ul` and expected at `nextUl` when the next step reads the slip,
// that the rest of its torque would leave at `freeSpin` after the step: the
// pedal's, but never more than brings the wheel down to the anti-lock's spin.
float brakeTorque(float depth, float ul, float nextUl, float omega, float freeSpin, float dt) {
    const float rollingSpin = ul > 0.0f ? ul / kWheelRadius : 0.0f;
    const float floorSpin =
        nextUl > 0.0f ? (1.0f + kAntiLockSlip) * nextUl / kWheelRadius : 0.0f;
    if (!(freeSpin > floorSpin)) return 0.0f;
    const float pedal = depth * (omega > rollingSpin ? kSpinDownTorque : kBrakeTorque);
    if (!(dt > 0.0f)) return pedal;
    const float toFloor = (freeSpin - floorSpin) * 4.0f * kWheelInertia / dt;
    return toFloor < pedal ? toFloor : pedal;
}

}  // namespace

void Car::simulate(float dt) {
    // Only the brake engages reverse, only at a standstill; and only
    // letting go of it leaves reverse.
    if (brake > 0.0f) {
        if (!inReverse && std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z) <
                              kReverseEngageSpeed)
            inReverse = true;
    } else if (inReverse) {
        inReverse = false;
    }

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
            // A spinning wheel on a car that stands still slips fully; in
            // reverse, only one that the reverse drive turns backwards.
            if (inReverse) {
                kappa = omega < 0.0f ? kMinSlipRatio : 0.0f;
            } else {
                kappa = (omega != 0.0f && throttle > 0.0f) ? kMaxSlipRatio : 0.0f;
            }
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
    // reaction and a resistance proportional to the spin. In reverse the
    // throttle does not reach them: the brake pedal drives them backwards.
    const float torque = kTorquePerThrottle * throttle;
    for (int i = 0; i < kWheelCount; ++i) {
        const float drive = inReverse ? -kReverseTorque * brake : torque;
        float spinTorque =
            drive - kWheelRadius * wheelLongitudinalForce[i] - kSpinResistance * wheelSpin[i];
        const bool handbraked = handbrake > 0.0f && i >= kFirstHandbrakedWheel;
        if (handbraked && !inReverse) {
            spinTorque = spinTorque - handbrake * kHandbrakeTorque;
        } else if (handbraked && wheelSpin[i] != 0.0f) {
            // In reverse the wheels may turn either way; it acts against the spin.
            const float against = wheelSpin[i] > 0.0f ? -1.0f : 1.0f;
            spinTorque = spinTorque + against * handbrake * kHandbrakeTorque;
        }
        // The brake slows a wheel that turns forwards, in reverse too. The
        // anti-lock reckons with the speed the frame takes off, at the last
        // step's deceleration, so the next step finds the slip it aimed at.
        if (brake > 0.0f && wheelSpin[i] >= 0.0f) {
            const float freeSpin = wheelSpin[i] + dt * (spinTorque / kWheelInertia) / 4.0f;
            const float lastAlong = -sinPsi * acceleration.x - cosPsi * acceleration.z;
            const float nextUl = lastAlong < 0.0f ? ul[i] + dt * lastAlong : ul[i];
            spinTorque =
                spinTorque - brakeTorque(brake, ul[i], nextUl, wheelSpin[i], freeSpin, dt);
        }
        const float spinBefore = wheelSpin[i];
        wheelSpinRate[i] = spinTorque / kWheelInertia;
        wheelSpin[i] = wheelSpin[i] + dt * wheelSpinRate[i] / 4.0f;
        if (inReverse) {
            // Wheels may turn backwards now, up to the governor's spin; the
            // handbrake holds them but never turns them round.
            if (wheelSpin[i] < -kReverseGovernorSpin) wheelSpin[i] = -kReverseGovernorSpin;
            if (handbraked && spinBefore * wheelSpin[i] < 0.0f) wheelSpin[i] = 0.0f;
            continue;
        }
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
