#pragma once

#include <cstdint>

#include "audio/sound_parameters.h"
#include "sound/sound_inputs.h"

// What the sound carries from one frame to the next: how far the walker
// still has to go before the next footstep, and which foot it is.
struct SoundMemory {
    float strideLeft = 0;
    std::uint32_t steps = 0;
};

struct ShapedSound {
    SoundParameters parameters;
    SoundMemory memory;
};

// The firing frequency the engine sounds at for a mean wheel spin.
float engineHzForSpin(float spin);

// Turns one frame's state into every source's gain, pitch and place. Pure:
// the same inputs and memory give the same result. A value that is not
// finite silences the sources it feeds (gain 0, pitch 1, no trigger) rather
// than reaching the sound library. Allocates nothing.
ShapedSound shapeSound(const SoundInputs& in, const SoundMemory& before);
