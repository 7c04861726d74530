#pragma once

#include <cstdio>
#include <memory>

#include "audio/sound_parameters.h"

struct AudioDeviceState;

// The game's sound output: a device with one context, a buffer and a source
// per voice, and the listener. Everything OpenAL stays behind this class.
// A device that cannot be opened, or that goes away mid-game, costs one line
// on the log and leaves an output that does nothing: the game plays on
// silently.
class AudioOutput {
  public:
    // How the device mixes: how often a frame's settings reach the mix, and
    // how many such updates it keeps queued for the sound card.
    struct Timing {
        int sampleRate = 0;
        int updatesPerSecond = 0;
        int queuedUpdates = 0;
        double reportedLatencySeconds = -1;  // what the device says, when it can
    };

    // The system's default sound device. Null (after one line on `log`)
    // when there is none.
    static std::unique_ptr<AudioOutput> openDevice(std::FILE* log = stderr);
    // A device that mixes only when asked, into memory (tests): mono float
    // samples at `sampleRate`. Null, with one line, when it cannot be made.
    static std::unique_ptr<AudioOutput> openLoopback(int sampleRate, std::FILE* log = stderr);

    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Reads every voice's file (relative to the working directory) and
    // starts the loops, silent. A file that cannot be read costs one line and
    // leaves its voice silent.
    void loadVoices();

    // One frame's settings. Values that are not finite are never passed on.
    // Also notices a lost device. Allocates nothing.
    void apply(const SoundParameters& parameters);

    void setMuted(bool muted);
    bool isMuted() const { return muted_; }
    // Silent while the game is paused, whatever the mute and the volume;
    // both come back as they were.
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    // 0 to 1; anything else is clamped, a NaN leaves the volume as it was.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    // False once the device has been lost (or closed after a failure).
    bool isLive() const;
    Timing timing() const;

    // Loopback only: mixes the next `count` samples into `out`. False when
    // this is not a loopback output or it is no longer live.
    bool render(float* out, int count);

  private:
    explicit AudioOutput(std::FILE* log);
    void applyListenerGain();
    void checkConnected();
    void closeAfter(const char* why);

    std::unique_ptr<AudioDeviceState> state_;
    std::FILE* log_;
    bool muted_ = false;
    bool paused_ = false;
    float master_ = 1.0f;
};
