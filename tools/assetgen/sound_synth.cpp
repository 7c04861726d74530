#include "tools/assetgen/sound_synth.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// The same sequence on every machine: a 32-bit xorshift, mapped to [-1, 1).
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

std::vector<double> whiteNoise(int n, std::uint32_t seed) {
    Noise noise(seed);
    std::vector<double> out(static_cast<std::size_t>(n));
    for (double& x : out) x = noise.next();
    return out;
}

// One-pole low-pass run round the loop twice and kept from the second
// turn: by then the filter has forgotten where it started, so the result
// is periodic over the buffer.
void lowPassAround(std::vector<double>& x, double a) {
    double y = 0;
    for (double v : x) y += a * (v - y);
    for (double& v : x) {
        y += a * (v - y);
        v = y;
    }
}

// The same filter for a one-shot: from rest, once.
void lowPassOnce(std::vector<double>& x, double a) {
    double y = 0;
    for (double& v : x) {
        y += a * (v - y);
        v = y;
    }
}

void highPassAround(std::vector<double>& x, double a) {
    std::vector<double> low = x;
    lowPassAround(low, a);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] -= low[i];
}

SoundSamples toSamples(const std::vector<double>& x, double peak) {
    double largest = 1e-12;
    for (double v : x) largest = std::fmax(largest, std::fabs(v));
    SoundSamples out;
    out.sampleRate = kSoundRate;
    out.samples.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        out.samples[i] = static_cast<std::int16_t>(std::lround(x[i] / largest * peak * 32767.0));
    return out;
}

// A one-shot ends on silence: the last few milliseconds fade out.
void fadeTail(std::vector<double>& x, int samples) {
    const int n = static_cast<int>(x.size());
    for (int i = 0; i < samples && i < n; ++i)
        x[static_cast<std::size_t>(n - 1 - i)] *= static_cast<double>(i) / samples;
}

}  // namespace

SoundSamples synthEngineLoop(int firingHz, std::uint32_t seed) {
    const int n = kSoundRate / 2;
    const int period = kSoundRate / firingHz;
    const int firings = n / period;
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    // The steady part: the firing frequency and its harmonics, falling off
    // so that the fundamental leads, with phases fixed by the seed.
    Noise phases(seed);
    for (int k = 1; k <= 16; ++k) {
        const double amplitude = 1.0 / std::pow(k, 1.3);
        const double phase = kPi * phases.next();
        for (int i = 0; i < n; ++i)
            x[static_cast<std::size_t>(i)] +=
                amplitude * std::sin(kTwoPi * k * (i % period) / period + phase);
    }
    // Each firing knocks the exhaust's resonance; no two firings are quite
    // alike. Tails running past the loop's end wrap round to its start.
    Noise strength(seed * 7u + 3u);
    const double resonanceHz = 420.0;
    for (int f = 0; f < firings; ++f) {
        const double a = 0.9 * (1.0 + 0.12 * strength.next());
        for (int t = 0; t < 2 * period; ++t) {
            const double env = std::exp(-static_cast<double>(t) / (0.22 * period));
            const auto at = static_cast<std::size_t>((f * period + t) % n);
            x[at] += a * env * std::sin(kTwoPi * resonanceHz * t / kSoundRate);
        }
    }
    // A breath of exhaust hiss, strongest just after each firing.
    std::vector<double> hiss = whiteNoise(n, seed * 13u + 5u);
    lowPassAround(hiss, 0.3);
    for (int i = 0; i < n; ++i) {
        const double env = std::exp(-static_cast<double>(i % period) / (0.35 * period));
        x[static_cast<std::size_t>(i)] += 0.35 * env * hiss[static_cast<std::size_t>(i)];
    }
    return toSamples(x, 0.7);
}

SoundSamples synthSquealLoop(std::uint32_t seed) {
    const int n = kSoundRate;  // one second: every rate below is in whole hertz
    const double toneHz = 1100, wobbleHz = 5, wobbleDepthHz = 35, swellHz = 3;
    std::vector<double> hiss = whiteNoise(n, seed);
    highPassAround(hiss, 0.2);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double phase =
            kTwoPi * toneHz * t + wobbleDepthHz / wobbleHz * std::sin(kTwoPi * wobbleHz * t);
        const double swell = 1.0 + 0.25 * std::sin(kTwoPi * swellHz * t);
        x[static_cast<std::size_t>(i)] =
            swell * (0.6 * std::sin(phase) + 0.25 * std::sin(2 * phase) +
                     0.1 * std::sin(3 * phase)) +
            0.25 * hiss[static_cast<std::size_t>(i)];
    }
    return toSamples(x, 0.6);
}

SoundSamples synthWindLoop(std::uint32_t seed) {
    const int n = 2 * kSoundRate;
    std::vector<double> x = whiteNoise(n, seed);
    lowPassAround(x, 0.06);
    lowPassAround(x, 0.12);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        // One slow gust and a faster flutter over the two seconds.
        x[static_cast<std::size_t>(i)] *=
            0.65 + 0.3 * std::sin(kTwoPi * 0.5 * t) + 0.1 * std::sin(kTwoPi * 1.5 * t + 1.0);
    }
    return toSamples(x, 0.6);
}

SoundSamples synthThud(std::uint32_t seed) {
    const int n = kSoundRate * 6 / 10;
    std::vector<double> crunch = whiteNoise(n, seed);
    lowPassOnce(crunch, 0.15);
    std::vector<double> x(static_cast<std::size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        // The body: a low tone that sags as it dies away.
        const double hz = 45.0 + 30.0 * std::exp(-t / 0.08);
        phase += kTwoPi * hz / kSoundRate;
        const double body = std::sin(phase) * std::exp(-t / 0.12);
        // The crash: bent metal, over in a twentieth of a second.
        const double crash = crunch[static_cast<std::size_t>(i)] * std::exp(-t / 0.045);
        x[static_cast<std::size_t>(i)] = body + 1.6 * crash;
    }
    fadeTail(x, kSoundRate / 50);
    return toSamples(x, 0.95);
}

SoundSamples synthFootstep(std::uint32_t seed) {
    const int n = kSoundRate / 5;
    std::vector<double> grit = whiteNoise(n, seed);
    lowPassOnce(grit, 0.25);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        // Heel, then the sole rolling down forty milliseconds later.
        const double heel = std::exp(-t / 0.02);
        const double sole = t > 0.04 ? 0.5 * std::exp(-(t - 0.04) / 0.025) : 0.0;
        const double thump = 0.5 * std::sin(kTwoPi * 110.0 * t) * std::exp(-t / 0.03);
        x[static_cast<std::size_t>(i)] = (heel + sole) * grit[static_cast<std::size_t>(i)] + thump;
    }
    fadeTail(x, kSoundRate / 100);
    return toSamples(x, 0.8);
}
