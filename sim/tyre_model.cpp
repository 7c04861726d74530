#include "sim/tyre_model.h"

#include <cmath>

#include "gfx/math/step_maths.h"

float magicFormula(float b, float c, float d, float e, float x) {
    const float bx = b * x;
    return d * stepSin(c * stepAtan(bx + e * (stepAtan(bx) - bx)));
}

// Cornering force from the slip angle in degrees, unscaled. The stiffness and
// curvature depend on the load; at 1250 they are about 0.434 and 0.551.
float lateralForce(float slipAngleDegrees, float load) {
    const float b = 1363.32f * stepSin(2.0f * stepAtan(load / 6024.0f)) / load;
    const float c = 1.799f;
    const float d = 1.688f * load;
    const float e = 1.0f + (-0.3589f * load) / 1000.0f;
    return magicFormula(b, c, d, e, slipAngleDegrees);
}

// Driving force from the slip ratio, taken in percent.
float longitudinalForce(float slipRatio, float load) {
    const float b = 0.0822f;
    const float c = 1.65f;
    const float d = 1.688f * load;
    const float e = -10.0f;
    return magicFormula(b, c, d, e, 100.0f * slipRatio);
}

// The most either curve can give: its peak value D.
float peakForce(float load) {
    return 1.688f * load;
}
