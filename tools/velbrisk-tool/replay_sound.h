#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "app/frame_observer.h"
#include "app/game_sound.h"
#include "audio/audio_output.h"

// The game's sound as the player would hear it at the camera, mixed through
// the loopback device after each frame for exactly that frame's time: the
// file keeps time with the scripted frames, not with the machine, and is the
// same on every run.
class ReplaySound {
  public:
    static constexpr int kSampleRate = 44100;

    // Null (after one line) when no loopback device can be made.
    static std::unique_ptr<ReplaySound> open(int frames, double frameTime);

    // Play the game's sound first, then mix each finished frame.
    FrameObserver& sound() { return sound_; }
    FrameObserver& mixer() { return mixer_; }

    // 16-bit mono WAVE; the mix is clipped where sounds pile up past full scale.
    bool write(const std::filesystem::path& path) const;

  private:
    struct Mixer : FrameObserver {
        ReplaySound* owner;
        explicit Mixer(ReplaySound* o) : owner(o) {}
        void afterFrame(const FrameInfo& frame) override;
    };

    explicit ReplaySound(std::unique_ptr<AudioOutput> output);

    std::unique_ptr<AudioOutput> output_;
    GameSound sound_;
    Mixer mixer_{this};
    std::vector<float> mixed_;
    double seconds_ = 0;
};
