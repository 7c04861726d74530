#define AL_ALEXT_PROTOTYPES
#include "audio/audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "audio/sound_file.h"

namespace {

// A frame's settings reach the mix within one update: 10 ms.
constexpr int kUpdatesPerSecond = 100;
// OpenAL Soft keeps this many updates queued for the sound card unless its
// own configuration says otherwise.
constexpr int kDefaultQueuedUpdates = 3;
// World units within which a source is heard at its own level (the chase
// camera rides about that far behind the car); further away it
// falls off with the distance.
constexpr float kReferenceDistance = 30.0f;
// Limits OpenAL itself puts on pitch; our pitches stay well inside them.
constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 4.0f;

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The game's world is left-handed, OpenAL's right-handed: z turns round.
void toAl(const Vector3& v, ALfloat* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

float clampPitch(float p) {
    if (!std::isfinite(p)) return 1.0f;
    return p < kMinPitch ? kMinPitch : (p > kMaxPitch ? kMaxPitch : p);
}

// Opening a device that is not there makes the sound drivers below OpenAL
// (ALSA above all) print screenfuls of their own; the player gets our one
// line instead. Standard error points at /dev/null for the life of this
// object, which lives only while the device is opened, at start-up. A user
// who set ALSOFT_LOGLEVEL asked for the library's words and sees them all.
class QuietStandardError {
  public:
    QuietStandardError() {
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nothing >= 0) dup2(nothing, STDERR_FILENO);
        if (nothing >= 0) close(nothing);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

// The library logs its errors from its mixing thread too (a lost device,
// for one); unless the user asked for its log, our line is the report.
// Read once, when the library first starts, so set before any call.
void quietLibraryLog() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

}  // namespace

struct AudioDeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool canTellConnection = false;
    bool live = false;
    ALuint buffers[kVoiceCount] = {};
    ALuint sources[kVoiceCount] = {};
    bool generated = false;
    bool loaded[kVoiceCount] = {};
    int framesUntilConnectionCheck = 0;
};

AudioOutput::AudioOutput(std::FILE* log) : state_(std::make_unique<AudioDeviceState>()), log_(log) {}

AudioOutput::~AudioOutput() {
    closeAfter(nullptr);
}

std::unique_ptr<AudioOutput> AudioOutput::openDevice(std::FILE* log) {
    std::unique_ptr<AudioOutput> out(new AudioOutput(log));
    AudioDeviceState& s = *out->state_;
    {
        QuietStandardError quiet;
        quietLibraryLog();
        s.device = alcOpenDevice(nullptr);
        const ALCint attributes[] = {ALC_REFRESH, kUpdatesPerSecond, 0};
        if (s.device) s.context = alcCreateContext(s.device, attributes);
    }
    if (!s.device) {
        if (log) std::fprintf(log, "velbrisk: no sound device could be opened; playing silently\n");
        return nullptr;
    }
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        out->closeAfter("the sound device refused a context");
        return nullptr;
    }
    s.canTellConnection = alcIsExtensionPresent(s.device, "ALC_EXT_disconnect") == ALC_TRUE;
    s.live = true;
    return out;
}

std::unique_ptr<AudioOutput> AudioOutput::openLoopback(int sampleRate, std::FILE* log) {
    std::unique_ptr<AudioOutput> out(new AudioOutput(log));
    AudioDeviceState& s = *out->state_;
    quietLibraryLog();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE ||
        !(s.device = alcLoopbackOpenDeviceSOFT(nullptr))) {
        if (log) std::fprintf(log, "velbrisk: no loopback sound device; playing silently\n");
        return nullptr;
    }
    s.loopback = true;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            sampleRate,
                                 0};
    s.context = alcCreateContext(s.device, attributes);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        out->closeAfter("the loopback device refused its format");
        return nullptr;
    }
    s.live = true;
    return out;
}

void AudioOutput::loadVoices() {
    AudioDeviceState& s = *state_;
    if (!s.live) return;
    alGetError();  // start from a clean slate
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGenBuffers(static_cast<ALsizei>(kVoiceCount), s.buffers);
    alGenSources(static_cast<ALsizei>(kVoiceCount), s.sources);
    if (alGetError() != AL_NO_ERROR) {
        closeAfter("the sound device has no room for the game's sounds");
        return;
    }
    s.generated = true;
    SoundSamples sound;
    std::string error;
    for (std::size_t i = 0; i < kVoiceCount; ++i) {
        if (!readSoundFile(kVoiceFiles[i], sound, &error)) {
            if (log_)
                std::fprintf(log_, "velbrisk: sound '%s' not read (%s); it stays silent\n",
                             kVoiceFiles[i], error.c_str());
            continue;
        }
        alBufferData(s.buffers[i], AL_FORMAT_MONO16, sound.samples.data(),
                     static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)),
                     sound.sampleRate);
        const ALuint source = s.sources[i];
        alSourcei(source, AL_BUFFER, static_cast<ALint>(s.buffers[i]));
        alSourcef(source, AL_GAIN, 0.0f);
        alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        const bool loop = isLoop(static_cast<Voice>(i));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Loops run from the start and are heard by their gain alone, so a
        // crossfade never restarts one.
        if (loop) alSourcePlay(source);
        s.loaded[i] = alGetError() == AL_NO_ERROR;
    }
    applyListenerGain();
}

void AudioOutput::apply(const SoundParameters& p) {
    AudioDeviceState& s = *state_;
    if (!s.live) return;
    checkConnected();
    if (!s.live) return;

    const ListenerSetting& l = p.listener;
    if (finite(l.position) && finite(l.forward) && finite(l.up)) {
        ALfloat position[3], orientation[6];
        toAl(l.position, position);
        toAl(l.forward, orientation);
        toAl(l.up, orientation + 3);
        alListenerfv(AL_POSITION, position);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (std::size_t i = 0; i < kVoiceCount; ++i) {
        if (!s.loaded[i]) continue;
        const VoiceSetting& v = p.voices[i];
        const ALuint source = s.sources[i];
        const bool usable = std::isfinite(v.gain) && finite(v.position);
        const float gain = usable && v.gain > 0.0f ? (v.gain < 1.0f ? v.gain : 1.0f) : 0.0f;
        // A one-shot is set only in the frame that starts it and then plays
        // out as it started: the frames after it ask for silence (nothing
        // new to start), and the mixer, a few updates behind, would
        // otherwise cut the sound off before it is heard.
        const bool loop = isLoop(static_cast<Voice>(i));
        if (!loop && !(v.trigger && usable && gain > 0.0f)) continue;
        alSourcef(source, AL_GAIN, gain);
        alSourcef(source, AL_PITCH, clampPitch(v.pitch));
        if (usable) {
            ALfloat position[3];
            toAl(v.position, position);
            alSourcefv(source, AL_POSITION, position);
        }
        // Playing a source that plays already starts it again from the top.
        if (!loop) alSourcePlay(source);
    }
}

void AudioOutput::setMuted(bool muted) {
    muted_ = muted;
    applyListenerGain();
}

void AudioOutput::setPaused(bool paused) {
    paused_ = paused;
    applyListenerGain();
}

void AudioOutput::setMasterVolume(float volume) {
    if (std::isnan(volume)) return;
    master_ = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    applyListenerGain();
}

void AudioOutput::applyListenerGain() {
    if (state_->live) alListenerf(AL_GAIN, muted_ || paused_ ? 0.0f : master_);
}

bool AudioOutput::isLive() const {
    return state_->live;
}

AudioOutput::Timing AudioOutput::timing() const {
    Timing t;
    const AudioDeviceState& s = *state_;
    if (!s.live) return t;
    ALCint value = 0;
    alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &value);
    t.sampleRate = value;
    alcGetIntegerv(s.device, ALC_REFRESH, 1, &value);
    t.updatesPerSecond = value;
    t.queuedUpdates = s.loopback ? 0 : kDefaultQueuedUpdates;
    if (alcIsExtensionPresent(s.device, "ALC_SOFT_device_clock") == ALC_TRUE) {
        ALCint64SOFT latency = -1;
        alcGetInteger64vSOFT(s.device, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
        if (latency >= 0) t.reportedLatencySeconds = static_cast<double>(latency) * 1e-9;
    }
    return t;
}

bool AudioOutput::render(float* out, int count) {
    AudioDeviceState& s = *state_;
    if (!s.live || !s.loopback || count < 0) return false;
    alcRenderSamplesSOFT(s.device, out, count);
    return true;
}

// Asking the device costs a lock inside the library; twice a second is soon
// enough to notice it went away.
void AudioOutput::checkConnected() {
    AudioDeviceState& s = *state_;
    if (!s.canTellConnection) return;
    if (s.framesUntilConnectionCheck-- > 0) return;
    s.framesUntilConnectionCheck = 30;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(s.device, ALC_CONNECTED, 1, &connected);
    if (connected != ALC_TRUE) closeAfter("the sound device was lost");
}

// Lets go of everything; with a reason, says once why the game goes silent.
void AudioOutput::closeAfter(const char* why) {
    AudioDeviceState& s = *state_;
    if (why && log_) std::fprintf(log_, "velbrisk: %s; playing silently\n", why);
    if (s.context) {
        alcMakeContextCurrent(s.context);
        if (s.generated) {
            alDeleteSources(static_cast<ALsizei>(kVoiceCount), s.sources);
            alDeleteBuffers(static_cast<ALsizei>(kVoiceCount), s.buffers);
            s.generated = false;
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        s.context = nullptr;
    }
    if (s.device) alcCloseDevice(s.device);
    s.device = nullptr;
    s.live = false;
    for (bool& l : s.loaded) l = false;
}
