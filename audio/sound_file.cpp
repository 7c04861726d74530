/*
 * Decodes sound files into 16-bit mono samples and encodes such samples as a WAVE file in memory,
 * both through libsndfile. Reading checks the header's numbers, decodes the channels interleaved,
 * then averages each frame into one sample. Encoding gives libsndfile callbacks that share one
 * MemoryFile, a byte vector with a current position, in place of a file on disk.
 */
#include "audio/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Longer files than this are refused: the game's own are a few seconds, and
// a broken header must not make us allocate gigabytes.
constexpr sf_count_t kMaxFrames = 60 * 192000;
constexpr int kMaxChannels = 8;

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

bool readSoundFile(const char* path, SoundSamples& out, std::string* error) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path, SFM_READ, &info));
    if (!file) {
        // With no handle to ask, a null one fetches the error of the failed open.
        if (error) *error = sf_strerror(nullptr);
        return false;
    }
    // Must come before the allocation below, which trusts these numbers: at the limits it takes
    // 11,520,000 frames * 8 channels * 2 bytes, about 184 MB.
    if (info.frames <= 0 || info.channels <= 0 || info.channels > kMaxChannels ||
        info.samplerate <= 0 || info.frames > kMaxFrames) {
        if (error) *error = "no usable samples";
        return false;
    }
    const auto frames = static_cast<std::size_t>(info.frames);
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<std::int16_t> interleaved(frames * channels);
    const sf_count_t got = sf_readf_short(file.get(), interleaved.data(), info.frames);
    if (got <= 0) {
        if (error) *error = "no usable samples";
        return false;
    }
    // Sized by what was decoded, so a file shorter than its header claims gives a shorter sound.
    // Until here `out` is untouched, and a failure leaves its old contents.
    out.samples.resize(static_cast<std::size_t>(got));
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        int sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += interleaved[i * channels + c];
        // The cast to int keeps the division signed; dividing by a size_t would turn a negative
        // sum into a huge number. Samples 100 and -301 give -201 / 2 = -100.
        out.samples[i] = static_cast<std::int16_t>(sum / static_cast<int>(channels));
    }
    out.sampleRate = info.samplerate;
    return true;
}

namespace {

// libsndfile writes through these into a growing byte vector.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? m->position
                                                 : static_cast<sf_count_t>(m->bytes.size());
    if (base + offset < 0) return -1;
    m->position = base + offset;
    return m->position;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    const sf_count_t n = m->position >= size ? 0 : std::min(count, size - m->position);
    std::copy_n(m->bytes.begin() + m->position, n, static_cast<std::uint8_t*>(out));
    m->position += n;
    return n;
}

sf_count_t memoryWrite(const void* in, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(m->position + count);
    // Grows only by what reaches past the end: 8 bytes at position 40 of 44 overwrite four and add
    // four.
    if (end > m->bytes.size()) m->bytes.resize(end);
    const auto* from = static_cast<const std::uint8_t*>(in);
    std::copy(from, from + count, m->bytes.begin() + m->position);
    m->position += count;
    return count;
}

sf_count_t memoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

}  // namespace

std::vector<std::uint8_t> encodeWave(const SoundSamples& sound) {
    if (sound.samples.empty() || sound.sampleRate <= 0) return {};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    MemoryFile memory;
    SF_INFO info{};
    info.samplerate = sound.sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file) return {};
    const auto count = static_cast<sf_count_t>(sound.samples.size());
    const bool whole = sf_write_short(file, sound.samples.data(), count) == count;
    // Closing comes first in the test so that it happens even after a short write. It also lets
    // libsndfile finish the header, so the bytes are complete only afterwards.
    if (sf_close(file) != 0 || !whole) return {};
    return memory.bytes;
}
