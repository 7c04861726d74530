#include "sound/sound_inputs.h"

#include <cmath>

#include "sim/car.h"
#include "sim/walker.h"

namespace {

// The larger of the two, where a NaN on either side wins: the shaping has to
// see it to silence the source.
float largerKeepingNaN(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return NAN;
    return a > b ? a : b;
}

}  // namespace

void readCarAndWalker(const Car& car, const Walker& walker, SoundInputs& in) {
    float spin = 0, slip = 0, angle = 0;
    for (int i = 0; i < Car::kWheelCount; ++i) {
        // In reverse the wheels turn backwards; the engine follows them all the same.
        spin += std::fabs(car.getWheelSpin(i));
        slip = largerKeepingNaN(slip, std::fabs(car.getWheelSlipRatio(i)));
        angle = largerKeepingNaN(angle, std::fabs(car.getWheelSlipAngle(i)));
    }
    in.engineSpin = spin / Car::kWheelCount;
    in.throttle = car.getThrottle();
    in.drivenSlip = slip;
    in.slipAngle = angle;
    in.carSpeed = std::fabs(car.getSpeed());
    in.carPosition = car.getPosition();
    const Vector3 step = walker.getLocalVelocity();
    in.walkerSpeed = std::sqrt(step.x * step.x + step.y * step.y);
    in.walkerPosition = walker.getPosition();
}
