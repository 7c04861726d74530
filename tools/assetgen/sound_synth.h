#pragma once

#include <cstdint>

#include "audio/sound_file.h"

// The game's sounds, made from sines and filtered noise: no recordings.
// Loops are built around a circle (every component repeats a whole number
// of times over the loop, and the noise is filtered round and round), so
// the last sample leads into the first as any sample into the next.

inline constexpr int kSoundRate = 22050;

// Half a second of an engine firing `firingHz` times a second; firingHz must
// divide the sample rate and give a whole number of firings in the loop.
SoundSamples synthEngineLoop(int firingHz, std::uint32_t seed);
// One second of tyre squeal.
SoundSamples synthSquealLoop(std::uint32_t seed);
// Two seconds of wind with a slow gust.
SoundSamples synthWindLoop(std::uint32_t seed);
// A dull impact, from full level down to silence.
SoundSamples synthThud(std::uint32_t seed);
// One footstep on a hard street.
SoundSamples synthFootstep(std::uint32_t seed);
