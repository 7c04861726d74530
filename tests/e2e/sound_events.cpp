// sound_events FILE.wav: one line per sound heard in the file, as
// "ONSET DURATION PEAK" (seconds, seconds, 0 to 1). A sound starts where the
// level rises out of silence and ends where it has stayed silent for a
// while; its duration runs from its start to the last moment it is still at
// a tenth of its own peak level, so a sound cut off short shows as short
// however its file began. The end-to-end sound test reads a recording of
// the game made through OpenAL Soft's wave-file driver with it, on a data
// folder whose only sounds are the one-shots.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/sound_file.h"

namespace {

constexpr double kWindowSeconds = 0.005;
// Below this level (of full scale, as a window's RMS) is silence: far under
// any sound the game plays near its listener, far over rounding noise.
constexpr double kSilence = 0.002;
// A sound is over once this much silence follows it.
constexpr double kGapSeconds = 0.06;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_events FILE.wav\n");
        return 2;
    }
    SoundSamples sound;
    std::string error;
    if (!readSoundFile(argv[1], sound, &error)) {
        std::fprintf(stderr, "sound_events: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    const std::size_t window =
        static_cast<std::size_t>(std::lround(kWindowSeconds * sound.sampleRate));
    std::vector<double> level;
    for (std::size_t at = 0; at + window <= sound.samples.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) {
            const double v = sound.samples[i] / 32768.0;
            sum += v * v;
        }
        level.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    const auto gapWindows = static_cast<std::size_t>(kGapSeconds / kWindowSeconds);
    std::size_t k = 0;
    while (k < level.size()) {
        if (level[k] < kSilence) {
            ++k;
            continue;
        }
        const std::size_t start = k;
        std::size_t quiet = 0, end = k;
        double peak = 0;
        for (; k < level.size() && quiet < gapWindows; ++k) {
            quiet = level[k] < kSilence ? quiet + 1 : 0;
            if (level[k] > peak) peak = level[k];
            if (quiet == 0) end = k;
        }
        std::size_t last = start;
        for (std::size_t i = start; i <= end; ++i)
            if (level[i] >= 0.1 * peak) last = i;
        std::printf("%.3f %.3f %.4f\n", static_cast<double>(start) * kWindowSeconds,
                    static_cast<double>(last + 1 - start) * kWindowSeconds, peak);
    }
    return 0;
}
