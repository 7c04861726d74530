#pragma once

#include <cstddef>

#include "gfx/math/vector3.h"

// What the game should sound like in one frame, worked out above this layer
// from the game's state and handed down whole. Plain values only: nothing
// here knows about OpenAL.

// Every sound the game plays, each from a source of its own. The engine has
// three loops recorded at rising engine speeds; the crossfade between them
// is a matter of their gains.
enum class Voice : int {
    EngineLow,
    EngineMid,
    EngineHigh,
    Squeal,
    Wind,
    Thud,
    Footstep,
};
inline constexpr std::size_t kVoiceCount = 7;

// Loops play on and are heard or not by their gain; one-shots play once from
// their start in the frame that triggers them.
inline constexpr bool isLoop(Voice v) {
    return v != Voice::Thud && v != Voice::Footstep;
}

// The file each voice is read from, relative to the data folder.
inline constexpr const char* kVoiceFiles[kVoiceCount] = {
    "sounds/engine_low.wav", "sounds/engine_mid.wav", "sounds/engine_high.wav",
    "sounds/squeal.wav",     "sounds/wind.wav",       "sounds/thud.wav",
    "sounds/footstep.wav",
};

// The firing frequency each engine loop was made at (low, mid, high): a loop
// pitched by p sounds at p times its own.
inline constexpr float kEngineLoopHz[3] = {30.0f, 90.0f, 210.0f};

struct VoiceSetting {
    float gain = 0;   // 0 is silent; 1 is the file's own level
    float pitch = 1;  // playback speed: 2 is an octave up
    Vector3 position{0, 0, 0};  // in the game's left-handed world
    bool trigger = false;       // one-shots: start again from the top this frame
};

struct ListenerSetting {
    Vector3 position{0, 0, 0};
    Vector3 forward{0, 0, -1};
    Vector3 up{0, 1, 0};
};

struct SoundParameters {
    VoiceSetting voices[kVoiceCount];
    ListenerSetting listener;

    VoiceSetting& operator[](Voice v) { return voices[static_cast<std::size_t>(v)]; }
    const VoiceSetting& operator[](Voice v) const { return voices[static_cast<std::size_t>(v)]; }
};
