#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One sound as the library plays it: 16-bit mono samples at their rate.
struct SoundSamples {
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
};

// Reads a sound file (any format libsndfile knows); several channels are
// mixed down to one. False, with the reason in `error`, when it cannot be
// read or holds no samples.
bool readSoundFile(const char* path, SoundSamples& out, std::string* error);

// The samples as a 16-bit mono WAVE file in memory, written by libsndfile.
// Empty when it cannot be encoded.
std::vector<std::uint8_t> encodeWave(const SoundSamples& sound);
