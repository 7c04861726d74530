// No sound device, and a device that goes away mid-game. Each test runs in
// a process of its own, with OpenAL Soft's driver chosen by the environment
// (see CMakeLists.txt), before the library first starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/game_sound.h"
#include "app/globals.h"
#include "app/scripted_run.h"
#include "audio/audio_output.h"
#include "tests/app/test_support.h"

namespace {

std::string readAll(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char block[1024];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
    return text;
}

int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// A drive in the town with whatever output there is; the game has to run
// every frame of it and end normally.
void driveWith(AudioOutput* audio) {
    std::string error;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 240;
    options.script = *InputScript::parse("0-110 Up\n40-100 Right\n150 P\n151-239 Up M\n", error);
    std::unique_ptr<GameSound> sound;
    if (audio) {
        sound = std::make_unique<GameSound>(*audio);
        options.observers.push_back(sound.get());
    }
    const ScriptedRunResult result = runScripted(options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.framesRun, 240);
}

// Everything written to standard error, by us or the libraries below us,
// while it lives.
class CapturedStandardError {
  public:
    CapturedStandardError() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(fileno(file_), STDERR_FILENO);
    }
    std::string text() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        std::string t = readAll(file_);
        std::fclose(file_);
        return t;
    }

  private:
    std::FILE* file_;
    int saved_;
};

// Run twice: with ALSOFT_DRIVERS naming a driver that does not exist, and
// with ALSA asked for a sound card that is not there (ALSA has plenty to say
// about that on its own).
TEST(NoSoundDevice, OneLineAndTheGamePlaysSilently) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    CapturedStandardError captured;
    const auto started = std::chrono::steady_clock::now();
    auto audio = AudioOutput::openDevice(stderr);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(audio, nullptr);
    const std::string text = captured.text();
    EXPECT_EQ(lineCount(text), 1) << text;
    EXPECT_NE(text.find("no sound device"), std::string::npos) << text;
    driveWith(nullptr);
}

// The wave driver writing to a full disk: the device opens, then fails at
// its first write, as a sound card unplugged mid-game does.
TEST(LostSoundDevice, OneLineAndTheGamePlaysOnSilently) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    CapturedStandardError captured;
    auto audio = AudioOutput::openDevice(stderr);
    ASSERT_NE(audio, nullptr) << captured.text();
    audio->loadVoices();
    ASSERT_TRUE(audio->isLive());
    // Frames go on while the library finds out; the output notices within
    // its checks and lets go.
    SoundParameters p;
    p[Voice::EngineLow].gain = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio->isLive() && std::chrono::steady_clock::now() < deadline) {
        audio->apply(p);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(audio->isLive());
    // Everything after the loss is harmless.
    audio->apply(p);
    audio->setMuted(true);
    audio->setMasterVolume(0.5f);
    driveWith(audio.get());
    const std::string text = captured.text();
    EXPECT_EQ(lineCount(text), 1) << text;
    EXPECT_NE(text.find("lost"), std::string::npos) << text;
}

}  // namespace
