#include "sound/sound_shaping.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr float kHalfPi = 1.5707964f;

// Wheel spin at which the engine reaches the top loop's frequency; the
// spin settles near 4000 at full throttle.
constexpr float kSpinAtTopLoop = 3600.0f;
// The top loop is not pitched above this, whatever the spin.
constexpr float kMaxEnginePitch = 1.25f;
// The engine at full throttle, and the share of that it keeps at idle: it
// sits under a hit, which has to stand out of the mix.
constexpr float kEngineGain = 0.6f;
constexpr float kEngineIdleShare = 0.5f;

// Squeal: the slip ratio of a driven wheel starts it past the threshold and
// reaches full level at kSlipFull; the slip angle likewise, weighted by speed
// so that a car at rest (whose slip angle can read 90 degrees) stays quiet.
constexpr float kSlipThreshold = 1.0f;
constexpr float kSlipFull = 10.0f;
constexpr float kSlipShare = 0.5f;  // spin alone never squeals at full level
constexpr float kAngleThreshold = 8.0f;
constexpr float kAngleFull = 30.0f;
constexpr float kAngleFullSpeed = 3.0f;
constexpr float kSquealGain = 0.6f;

// Wind is heard from a walking pace up and is full at the car's top speeds.
constexpr float kWindFullSpeed = 15.0f;
constexpr float kWindGain = 0.7f;

// A hit takes at least this much speed off the car to be heard; the thud is
// at full level from kThudFullLoss.
constexpr float kThudMinLoss = 0.5f;
constexpr float kThudFullLoss = 10.0f;
constexpr float kThudFloorGain = 0.3f;

// One footstep per stride: two a second at the walker's 30 units/s.
constexpr float kStride = 15.0f;
constexpr float kFootstepGain = 0.7f;

bool finite(float x) {
    return std::isfinite(x);
}

bool finite(const Vector3& v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}

float clamp01(float x) {
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

Vector3 unitOr(const Vector3& v, const Vector3& fallback) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 1e-6f) || !finite(length)) return fallback;
    return Vector3(v.x / length, v.y / length, v.z / length);
}

void setEngine(const SoundInputs& in, SoundParameters& out) {
    if (!finite(in.engineSpin) || !finite(in.throttle)) return;
    const float hz = engineHzForSpin(in.engineSpin);
    const float level =
        kEngineGain * (kEngineIdleShare + (1.0f - kEngineIdleShare) * clamp01(in.throttle));
    const Voice loops[3] = {Voice::EngineLow, Voice::EngineMid, Voice::EngineHigh};
    // Two neighbouring loops at a time, both pitched to the same frequency
    // and crossfaded at equal power along the octave scale, so the blend
    // never dips or swells; below the first and above the last loop one
    // loop carries the engine alone.
    int lower = 0;
    float blend = 0;
    if (hz >= kEngineLoopHz[2]) {
        lower = 1;
        blend = 1;
    } else if (hz > kEngineLoopHz[0]) {
        lower = hz < kEngineLoopHz[1] ? 0 : 1;
        blend = std::log(hz / kEngineLoopHz[lower]) /
                std::log(kEngineLoopHz[lower + 1] / kEngineLoopHz[lower]);
    }
    // A loop in the blend sounds at exactly the engine's frequency (at most
    // three times its own, the ratio between neighbouring loops); only the
    // top loop goes on alone past its own, and not far.
    for (int i = 0; i < 3; ++i) {
        float pitch = hz / kEngineLoopHz[i];
        const float most = i == 2 ? kMaxEnginePitch : kEngineLoopHz[i + 1] / kEngineLoopHz[i];
        if (pitch > most) pitch = most;
        out[loops[i]].pitch = pitch;
    }
    // cos and sin of the ends of the range are a hair off zero, either side.
    out[loops[lower]].gain = level * std::fmax(0.0f, std::cos(blend * kHalfPi));
    out[loops[lower + 1]].gain = level * std::fmax(0.0f, std::sin(blend * kHalfPi));
}

void setSqueal(const SoundInputs& in, SoundParameters& out) {
    if (!finite(in.drivenSlip) || !finite(in.slipAngle) || !finite(in.carSpeed)) return;
    const float fromSpin =
        kSlipShare * clamp01((in.drivenSlip - kSlipThreshold) / (kSlipFull - kSlipThreshold));
    const float fromAngle =
        clamp01((in.slipAngle - kAngleThreshold) / (kAngleFull - kAngleThreshold)) *
        clamp01(in.carSpeed / kAngleFullSpeed);
    const float amount = fromSpin > fromAngle ? fromSpin : fromAngle;
    out[Voice::Squeal].gain = kSquealGain * amount;
    out[Voice::Squeal].pitch = 0.9f + 0.2f * amount;
}

void setWind(const SoundInputs& in, SoundParameters& out) {
    if (!finite(in.carSpeed)) return;
    const float a = clamp01(in.carSpeed / kWindFullSpeed);
    out[Voice::Wind].gain = kWindGain * a * a;
    out[Voice::Wind].pitch = 0.8f + 0.5f * a;
}

void setThud(const SoundInputs& in, SoundParameters& out) {
    const float lost = in.speedLostInHit;
    if (!finite(lost) || !(lost >= kThudMinLoss)) return;
    VoiceSetting& thud = out[Voice::Thud];
    thud.trigger = true;
    thud.gain = kThudFloorGain + (1.0f - kThudFloorGain) * clamp01(lost / kThudFullLoss);
}

// Steps come at a stride's distance from each other, the first as soon as
// the walker sets off; standing still starts the count again.
void setFootsteps(const SoundInputs& in, const SoundMemory& before, SoundParameters& out,
                  SoundMemory& after) {
    after = before;
    const bool walking = !in.driving && finite(in.walkerSpeed) && in.walkerSpeed > 0.0f &&
                         finite(in.dt) && in.dt > 0.0f && finite(before.strideLeft);
    if (!walking) {
        after.strideLeft = 0;
        return;
    }
    // Nothing left to go (the walker just set off, or the last frame ended
    // on the stride) steps at once; otherwise this frame's walk counts down.
    // Within a hair of the stride counts as there: frame after frame of
    // rounding must not put a step one frame late.
    const float hair = kStride * 1e-4f;
    float left = before.strideLeft;
    if (left > hair) left -= in.walkerSpeed * in.dt;
    if (left > hair) {
        after.strideLeft = left;
        return;
    }
    after.strideLeft = left + kStride;
    if (after.strideLeft <= hair) after.strideLeft = kStride;  // a frame longer than a stride
    ++after.steps;
    VoiceSetting& step = out[Voice::Footstep];
    step.trigger = true;
    step.gain = kFootstepGain;
    step.pitch = (after.steps % 2) ? 0.94f : 1.06f;  // one foot, then the other
}

}  // namespace

float engineHzForSpin(float spin) {
    const float s = spin > 0.0f ? (spin < 2.0f * kSpinAtTopLoop ? spin : 2.0f * kSpinAtTopLoop) : 0.0f;
    return kEngineLoopHz[0] + (kEngineLoopHz[2] - kEngineLoopHz[0]) * s / kSpinAtTopLoop;
}

ShapedSound shapeSound(const SoundInputs& in, const SoundMemory& before) {
    ShapedSound shaped;
    SoundParameters& out = shaped.parameters;
    const bool heard = finite(in.eye) && finite(in.target);
    if (heard) {
        out.listener.position = in.eye;
        out.listener.forward = unitOr(Vector3(in.target.x - in.eye.x, in.target.y - in.eye.y, in.target.z - in.eye.z),
                                      Vector3(0, 0, -1));
    }
    if (heard && finite(in.carPosition)) {
        setEngine(in, out);
        setSqueal(in, out);
        setWind(in, out);
        setThud(in, out);
        for (Voice v : {Voice::EngineLow, Voice::EngineMid, Voice::EngineHigh, Voice::Squeal,
                        Voice::Wind, Voice::Thud})
            out[v].position = in.carPosition;
    }
    if (heard && finite(in.walkerPosition)) {
        setFootsteps(in, before, out, shaped.memory);
        out[Voice::Footstep].position = in.walkerPosition;
    } else {
        shaped.memory = SoundMemory{};
    }
    return shaped;
}
