// A scripted drive through the town with the game's sound mixed by OpenAL
// Soft's loopback device into memory, one frame's worth of samples after
// each frame, and measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game_menu.h"
#include "app/game_sound.h"
#include "app/globals.h"
#include "app/scripted_run.h"
#include "app/telemetry.h"
#include "audio/audio_output.h"
#include "sound/sound_shaping.h"
#include "tests/app/test_support.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSamplesPerFrame = kRate / 60;

// Chase camera from the first frame, so the listener rides behind the car;
// then the right turn into the apartment block's wall.
constexpr const char* kIntoTheBlock = "0 F3\n0-110 Up\n40-100 Right\n";
constexpr int kFrames = 200;

struct Drive {
    std::vector<std::vector<float>> frames;  // each frame's samples
    std::vector<float> speed, spin;
    std::string telemetry;
};

std::string readAll(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
    return text;
}

// Runs the script with `audio` (null: no sound) and keeps each frame's sound
// and the telemetry the replay tool would write.
Drive drive(const std::string& script, AudioOutput* audio, int frames = kFrames,
            GameMenu* menu = nullptr) {
    std::string error;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = frames;
    options.script = *InputScript::parse(script, error);
    if (menu) {
        options.observers.push_back(menu);
        options.menu = menu;
    }
    std::unique_ptr<GameSound> sound;
    if (audio) {
        sound = std::make_unique<GameSound>(*audio);
        options.observers.push_back(sound.get());
    }
    Drive d;
    std::FILE* csv = std::tmpfile();
    TelemetryWriter telemetry(csv);
    telemetry.writeHeader();
    options.observers.push_back(&telemetry);
    options.afterFrame = [&](int, float) {
        d.speed.push_back(g_car.getSpeed());
        d.spin.push_back(g_car.getWheelSpin(0));
        if (!audio) return;
        std::vector<float> samples(kSamplesPerFrame);
        EXPECT_TRUE(audio->render(samples.data(), kSamplesPerFrame));
        d.frames.push_back(std::move(samples));
    };
    runScripted(options);
    d.telemetry = readAll(csv);
    std::fclose(csv);
    return d;
}

std::unique_ptr<AudioOutput> loopback() {
    auto out = AudioOutput::openLoopback(kRate);
    EXPECT_TRUE(out);
    return out;
}

float peak(const std::vector<float>& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

// The frames' samples from `first` to `last`, end to end.
std::vector<float> joined(const Drive& d, int first, int last) {
    std::vector<float> out;
    for (int k = first; k <= last; ++k) out.insert(out.end(), d.frames[k].begin(), d.frames[k].end());
    return out;
}

// Fundamental frequency by autocorrelation: the shortest lag that repeats
// the (low-passed) signal nearly as well as the best lag does, between 25
// and 400 Hz.
double fundamentalHz(std::vector<float> x) {
    float y = 0;
    for (float& v : x) v = y += 0.08f * (v - y);  // keeps the engine, drops the squeal
    const int shortest = kRate / 400, longest = kRate / 25;
    const int n = static_cast<int>(x.size()) - longest;
    std::vector<double> r(static_cast<std::size_t>(longest + 1), 0.0);
    double best = 0;
    for (int lag = shortest; lag <= longest; ++lag) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += static_cast<double>(x[i]) * x[i + lag];
        r[lag] = sum;
        best = std::max(best, sum);
    }
    for (int lag = shortest + 1; lag < longest; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return static_cast<double>(kRate) / lag;
    return 0;
}

class LoopbackDrive : public ::testing::Test {
  protected:
    ScopedWorkingDirectory cwd{VELBRISK_DATA_DIR};
};

// The engine follows the wheels: early in the run and late, the pitch heard
// is the one the wheel spin asks for, and it has climbed a long way.
TEST_F(LoopbackDrive, EngineFundamentalRisesAsTheCarSpeedsUp) {
    auto audio = loopback();
    const Drive d = drive(kIntoTheBlock, audio.get());
    ASSERT_EQ(d.frames.size(), static_cast<std::size_t>(kFrames));
    struct Window {
        int first, last;
    };
    double previous = 0;
    for (const Window w : {Window{8, 14}, Window{30, 36}, Window{85, 91}}) {
        const double heard = fundamentalHz(joined(d, w.first, w.last));
        const double asked = engineHzForSpin(d.spin[(w.first + w.last) / 2]);
        EXPECT_NEAR(heard, asked, 0.1 * asked) << "frames " << w.first << "-" << w.last;
        EXPECT_GT(heard, 1.4 * previous);
        EXPECT_GT(d.speed[w.last], d.speed[w.first]);
        previous = heard;
    }
}

// The wall: the frame in which the collision pass stops the car carries a
// transient well above the level of the drive before it.
TEST_F(LoopbackDrive, TheWallHitIsHeardWithinItsFrame) {
    auto audio = loopback();
    const Drive d = drive(kIntoTheBlock, audio.get());
    int hit = -1;
    for (int k = 1; k < kFrames && hit < 0; ++k)
        if (d.speed[k - 1] > 10 && d.speed[k] < 2) hit = k;
    ASSERT_GT(hit, 10) << "the drive never hit the wall";
    float before = 0;
    for (int k = hit - 10; k < hit; ++k) before = std::max(before, peak(d.frames[k]));
    const float at = peak(d.frames[hit]);
    EXPECT_GT(at, 0.6f);
    EXPECT_GT(at, 1.5f * before) << "the hit's frame peaks at " << at << ", the drive at " << before;
}

// Muted from the start, the mix is silence throughout; the drive is not.
TEST_F(LoopbackDrive, MutedIsSilent) {
    auto audio = loopback();
    audio->setMuted(true);
    const Drive d = drive(kIntoTheBlock, audio.get());
    for (int k = 0; k < kFrames; ++k) ASSERT_EQ(peak(d.frames[k]), 0.0f) << "frame " << k;
    EXPECT_GT(*std::max_element(d.speed.begin(), d.speed.end()), 5.0f);
}

// M held for several frames mutes once; pressed again it unmutes. The
// library ramps the gain down within a few milliseconds, so the frame of the
// press may still fade.
TEST_F(LoopbackDrive, MTogglesTheSoundOncePerPress) {
    auto audio = loopback();
    const Drive d =
        drive(std::string(kIntoTheBlock) + "30-40 M\n80 M\n", audio.get(), 120);
    EXPECT_GT(peak(d.frames[29]), 0.05f);
    for (int k = 31; k < 80; ++k) ASSERT_EQ(peak(d.frames[k]), 0.0f) << "frame " << k;
    for (int k = 82; k < 120; ++k) ASSERT_GT(peak(d.frames[k]), 0.05f) << "frame " << k;
    EXPECT_FALSE(audio->isMuted());
}

// The open menu silences everything, the mute and the volume untouched;
// closed again, the drive's sound comes back.
TEST_F(LoopbackDrive, TheOpenMenuIsSilentAndResumingBringsTheSoundBack) {
    auto audio = loopback();
    GameMenu menu(GameMenu::Setup{}, audio.get(), nullptr);
    const Drive d = drive(std::string(kIntoTheBlock) + "30 Tab\n80 Tab\n", audio.get(), 120, &menu);
    EXPECT_GT(peak(d.frames[29]), 0.05f);
    for (int k = 32; k < 80; ++k) ASSERT_EQ(peak(d.frames[k]), 0.0f) << "frame " << k;
    for (int k = 83; k < 120; ++k) ASSERT_GT(peak(d.frames[k]), 0.05f) << "frame " << k;
    EXPECT_FALSE(audio->isMuted());
    EXPECT_EQ(audio->masterVolume(), 1.0f);
}

// The sound only ever reads the game: the same drive gives the same
// telemetry byte for byte with sound, muted, and without any.
TEST_F(LoopbackDrive, TelemetryIsTheSameWithSoundOnOffOrAbsent) {
    const std::string script = std::string(kIntoTheBlock) + "150 P\n151-199 Up mx=30\n60 M\n";
    auto on = loopback();
    const std::string withSound = drive(script, on.get()).telemetry;
    auto muted = loopback();
    muted->setMuted(true);
    const std::string withMuted = drive(script, muted.get()).telemetry;
    const std::string without = drive(script, nullptr).telemetry;
    EXPECT_GT(without.size(), 10000u);
    EXPECT_TRUE(withSound == without);
    EXPECT_TRUE(withMuted == without);
}

}  // namespace
