// The game's sound files as the game reads them, and the loops' seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sound_file.h"
#include "tests/app/test_support.h"

namespace {

SoundSamples read(const char* path) {
    SoundSamples s;
    std::string error;
    EXPECT_TRUE(readSoundFile(path, s, &error)) << path << ": " << error;
    return s;
}

template <typename T>
double sampleAt(const std::vector<T>& x, long i) {
    const long n = static_cast<long>(x.size());
    return static_cast<double>(x[static_cast<std::size_t>(((i % n) + n) % n)]);
}

// Largest first and second differences between neighbours over the span
// [first, last), indices taken round the loop.
template <typename T>
void largestSteps(const std::vector<T>& x, long first, long last, double& step, double& bend) {
    step = bend = 0;
    for (long i = first; i < last; ++i) {
        step = std::max(step, std::fabs(sampleAt(x, i + 1) - sampleAt(x, i)));
        bend = std::max(bend, std::fabs(sampleAt(x, i + 1) - 2 * sampleAt(x, i) + sampleAt(x, i - 1)));
    }
}

TEST(SoundFiles, EveryVoiceReadsAsShortMonoSound) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    for (const char* path : kVoiceFiles) {
        const SoundSamples s = read(path);
        EXPECT_EQ(s.sampleRate, 22050) << path;
        EXPECT_GT(s.samples.size(), 22050u / 10) << path;
        EXPECT_LE(s.samples.size(), 22050u * 2) << path;
    }
}

// Round the loop point a loop moves no further, and bends no harder, than
// anywhere inside it: no click when it wraps.
TEST(SoundFiles, EveryLoopsEndJoinsItsStartWithoutAStep) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    for (std::size_t v = 0; v < kVoiceCount; ++v) {
        if (!isLoop(static_cast<Voice>(v))) continue;
        const SoundSamples s = read(kVoiceFiles[v]);
        const long n = static_cast<long>(s.samples.size());
        double innerStep, innerBend, seamStep, seamBend;
        largestSteps(s.samples, 1, n - 2, innerStep, innerBend);
        largestSteps(s.samples, n - 2, n + 1, seamStep, seamBend);
        EXPECT_LE(seamStep, innerStep) << kVoiceFiles[v];
        EXPECT_LE(seamBend, innerBend) << kVoiceFiles[v];
    }
}

// The same through the library: each loop played alone, at its own rate,
// repeats itself sample for sample across its loop point, with no gap and
// no step there.
TEST(SoundFiles, EveryLoopPlaysRoundWithoutAGap) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    for (std::size_t v = 0; v < kVoiceCount; ++v) {
        if (!isLoop(static_cast<Voice>(v))) continue;
        const long n = static_cast<long>(read(kVoiceFiles[v]).samples.size());
        auto audio = AudioOutput::openLoopback(22050);
        ASSERT_TRUE(audio);
        audio->loadVoices();
        SoundParameters p;
        p.voices[v].gain = 1;
        audio->apply(p);
        std::vector<float> out(static_cast<std::size_t>(3 * n));
        ASSERT_TRUE(audio->render(out.data(), static_cast<int>(out.size())));
        // The first turn has the gain ramping up; compare the second and third.
        double worst = 0, innerStep, innerBend, seamStep, seamBend;
        for (long i = n; i < 2 * n; ++i)
            worst = std::max(worst, std::fabs(sampleAt(out, i + n) - sampleAt(out, i)));
        EXPECT_LT(worst, 1e-4) << kVoiceFiles[v];
        largestSteps(out, n + 1, 2 * n - 2, innerStep, innerBend);
        largestSteps(out, 2 * n - 2, 2 * n + 1, seamStep, seamBend);
        EXPECT_GT(innerStep, 0.01) << kVoiceFiles[v] << " is not heard";
        EXPECT_LE(seamStep, innerStep) << kVoiceFiles[v];
        EXPECT_LE(seamBend, innerBend) << kVoiceFiles[v];
    }
}

// A missing or broken file costs one line each and leaves its voice silent;
// the other voices still play.
TEST(SoundFiles, AnUnreadableFileLeavesItsVoiceSilent) {
    const DataFolderWithout folder({"sounds/engine_low.wav"});
    std::ofstream(folder.path() / "sounds/wind.wav") << "RIFF, but not really";
    ScopedWorkingDirectory cwd(folder.path());
    std::FILE* log = std::tmpfile();
    auto audio = AudioOutput::openLoopback(22050, log);
    ASSERT_TRUE(audio);
    audio->loadVoices();
    SoundParameters p;
    p[Voice::EngineLow].gain = 1;
    p[Voice::Wind].gain = 1;
    audio->apply(p);
    std::vector<float> out(4096);
    audio->render(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    p[Voice::Squeal].gain = 1;
    audio->apply(p);
    audio->render(out.data(), static_cast<int>(out.size()));
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.05f);

    std::rewind(log);
    char line[512];
    int lines = 0;
    std::string text;
    while (std::fgets(line, sizeof line, log)) {
        ++lines;
        text += line;
    }
    std::fclose(log);
    EXPECT_EQ(lines, 2) << text;
    EXPECT_NE(text.find("sounds/engine_low.wav"), std::string::npos) << text;
    EXPECT_NE(text.find("sounds/wind.wav"), std::string::npos) << text;
}

}  // namespace
