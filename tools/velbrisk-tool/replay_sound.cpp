/*
 * Mixes the game's sound into memory as frames finish, then writes it out as a wave file. The
 * mixer adds up frame times and renders just the samples still owed, so the length of mixed_ also
 * marks how far the mix has come.
 */
#include "tools/velbrisk-tool/replay_sound.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "audio/sound_file.h"

// sound_ is built from *output_, so output_ must stay declared before it: members are initialised
// in declaration order.
ReplaySound::ReplaySound(std::unique_ptr<AudioOutput> output)
    : output_(std::move(output)), sound_(*output_) {}

std::unique_ptr<ReplaySound> ReplaySound::open(int frames, double frameTime) {
    auto output = AudioOutput::openLoopback(kSampleRate);
    if (!output) return nullptr;
    std::unique_ptr<ReplaySound> replay(new ReplaySound(std::move(output)));
    // Room for the whole run at the usual frame time, so frames rarely grow it.
    replay->mixed_.reserve(static_cast<std::size_t>(frames * frameTime * kSampleRate) +
                           kSampleRate);
    return replay;
}

void ReplaySound::Mixer::afterFrame(const FrameInfo& frame) {
    ReplaySound& r = *owner;
    r.seconds_ += frame.frameTime;
    // Rounding the running total keeps errors from piling up: sixteen frames of 1/64 s come to
    // 11025 samples, where rounding each to 689 would give 11024.
    const auto due = static_cast<std::size_t>(std::llround(r.seconds_ * kSampleRate));
    const std::size_t from = r.mixed_.size();
    if (due <= from) return;
    r.mixed_.resize(due);
    r.output_->render(r.mixed_.data() + from, static_cast<int>(due - from));
}

bool ReplaySound::write(const std::filesystem::path& path) const {
    SoundSamples sound;
    sound.sampleRate = kSampleRate;
    sound.samples.reserve(mixed_.size());
    for (float v : mixed_) {
        // Clipping comes before scaling so the result fits 16 bits: 1.5 becomes 1.0 and then
        // 32767.
        const float clipped = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(clipped * 32767.0f)));
    }
    const std::vector<std::uint8_t> bytes = encodeWave(sound);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && static_cast<bool>(out);
}
