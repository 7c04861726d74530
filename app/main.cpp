#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/data_folder.h"
#include "app/drive_recorder.h"
#include "app/game.h"
#include "app/game_sound.h"
#include "app/telemetry.h"
#include "audio/audio_output.h"
#include "platform/sdl_platform.h"

namespace {

struct Outputs {
    std::unique_ptr<DriveRecorder> recorder;
    std::FILE* telemetry = nullptr;
    std::unique_ptr<TelemetryWriter> telemetryWriter;
};

int usage(const char* problem) {
    if (problem) std::fprintf(stderr, "velbrisk: %s\n", problem);
    std::fprintf(stderr,
                 "usage: velbrisk [--record SCRIPT] [--telemetry FILE.csv] [--mute] [--volume 0-100]\n"
                 "  --record     write the drive as a replay script (velbrisk-tool replay)\n"
                 "  --telemetry  write one CSV row per frame, as the replay tool does\n"
                 "  --mute       start with the sound off (M turns it on and off)\n"
                 "  --volume     master volume in percent (default 100)\n");
    return problem ? 2 : 0;
}

// Output files are opened before the game moves into its data folder, so
// relative names mean where the game was started.
std::FILE* openOutput(const char* path, const char* what) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) std::fprintf(stderr, "velbrisk: cannot write the %s '%s'\n", what, path);
    return f;
}

// A whole number from 0 to 100, nothing else.
bool parsePercent(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 100) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string recordPath, telemetryPath;
    bool muted = false;
    int volumePercent = 100;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) return usage(nullptr);
        if (std::strcmp(a, "--mute") == 0) {
            muted = true;
            continue;
        }
        if (std::strcmp(a, "--volume") == 0) {
            if (i + 1 >= argc || !parsePercent(argv[++i], volumePercent))
                return usage("--volume needs a whole number from 0 to 100");
            continue;
        }
        std::string* target = std::strcmp(a, "--record") == 0      ? &recordPath
                              : std::strcmp(a, "--telemetry") == 0 ? &telemetryPath
                                                                   : nullptr;
        if (!target) return usage((std::string("unknown argument '") + a + "'").c_str());
        if (i + 1 >= argc) return usage((std::string(a) + " needs a file name").c_str());
        *target = argv[++i];
    }

    Outputs outputs;
    GameOptions options;
    if (!recordPath.empty()) {
        std::FILE* f = openOutput(recordPath.c_str(), "recording");
        if (!f) return 1;
        outputs.recorder = std::make_unique<DriveRecorder>(f);
        options.observers.add(*outputs.recorder);
    }
    if (!telemetryPath.empty()) {
        outputs.telemetry = openOutput(telemetryPath.c_str(), "telemetry");
        if (!outputs.telemetry) return 1;
        // Large blocks: a row a frame costs a formatted print, never a write.
        std::setvbuf(outputs.telemetry, nullptr, _IOFBF, 1 << 16);
        outputs.telemetryWriter = std::make_unique<TelemetryWriter>(outputs.telemetry);
        outputs.telemetryWriter->writeHeader();
        options.observers.add(*outputs.telemetryWriter);
    }

    if (enterDataFolder().empty()) {
        std::fprintf(stderr, "velbrisk: no data folder found (maps/ or objets/)\n");
    }
    // Under automated runs a blocking box would hang the run: send boxes to
    // standard error instead.
    const bool boxesToStderr = std::getenv("VELBRISK_BOXES_TO_STDERR") != nullptr;
    // No sound device costs one line and leaves the game silent.
    std::unique_ptr<AudioOutput> audio = AudioOutput::openDevice();
    std::unique_ptr<GameSound> sound;
    if (audio) {
        audio->setMuted(muted);
        audio->setMasterVolume(static_cast<float>(volumePercent) / 100.0f);
        sound = std::make_unique<GameSound>(*audio);
        options.observers.add(*sound);
    }
    SdlPlatform platform(boxesToStderr);
    int status = runGame(platform, options);
    if (outputs.recorder && !outputs.recorder->close()) {
        std::fprintf(stderr, "velbrisk: the recording '%s' could not be written whole\n",
                     recordPath.c_str());
        status = status ? status : 1;
    }
    if (outputs.telemetry && std::fclose(outputs.telemetry) != 0) {
        std::fprintf(stderr, "velbrisk: the telemetry '%s' could not be written whole\n",
                     telemetryPath.c_str());
        status = status ? status : 1;
    }
    return status;
}
