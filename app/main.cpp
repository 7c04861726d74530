#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/command_line.h"
#include "app/controls_file.h"
#include "app/data_folder.h"
#include "app/display_keys.h"
#include "app/drive_recorder.h"
#include "app/game.h"
#include "app/game_menu.h"
#include "app/game_sound.h"
#include "app/hud.h"
#include "app/menu_trials_page.h"
#include "app/screenshot_saver.h"
#include "app/pad_rumble.h"
#include "app/settings_file.h"
#include "app/telemetry.h"
#include "app/trial_ghost.h"
#include "app/trial_hud.h"
#include "app/trial_session.h"
#include "app/user_folders.h"
#include "audio/audio_output.h"
#include "platform/sdl_platform.h"
#include "trial/route_file.h"

namespace {

struct Outputs {
    std::unique_ptr<DriveRecorder> recorder;
    std::FILE* telemetry = nullptr;
    std::unique_ptr<TelemetryWriter> telemetryWriter;
};

// Relative names of output files mean where the game was started: the game
// reads its data by the data folder's path and never leaves that folder.
std::FILE* openOutput(const char* path, const char* what) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) std::fprintf(stderr, "velbrisk: cannot write the %s '%s'\n", what, path);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    // The settings file gives what the command line leaves out; a line with
    // a problem is named on standard error and its setting keeps its default.
    const std::filesystem::path settingsPath = settingsFilePath();
    bool settingsFound = false;
    const GameSettings stored = loadSettingsFile(settingsPath, settingsFound);
    GameCommandLine defaults;
    defaults.muted = stored.muted;
    defaults.volumePercent = stored.volumePercent;
    defaults.fullscreen = stored.fullscreen;
    defaults.vsync = stored.vsync;
    defaults.renderScale = stored.renderScale;
    defaults.fixedStep = stored.fixedStep;
    const ParsedCommandLine parsed =
        parseCommandLine(argc, argv, std::cout, std::cerr, defaults);
    if (parsed.exitStatus) return *parsed.exitStatus;
    GameSettings inForce = stored;
    inForce.muted = parsed.options.muted;
    inForce.volumePercent = parsed.options.volumePercent;
    inForce.fullscreen = parsed.options.fullscreen;
    inForce.vsync = parsed.options.vsync;
    inForce.renderScale = parsed.options.renderScale;
    inForce.fixedStep = parsed.options.fixedStep;
    const std::string& recordPath = parsed.options.recordPath;
    const std::string& telemetryPath = parsed.options.telemetryPath;
    const bool muted = parsed.options.muted;
    const int volumePercent = parsed.options.volumePercent;
    // Refused before any output file is made, like every other bad argument.
    const std::string& chosenData = parsed.options.dataFolder;
    if (!chosenData.empty() && !isDataFolder(chosenData)) {
        std::fprintf(stderr, "velbrisk: '%s' is not a data folder (no maps/ or objets/)\n",
                     chosenData.c_str());
        return 2;
    }

    // A controls file with problems still gives a game: each is named on
    // standard error and its action keeps its default.
    const std::filesystem::path controlsPath = controlsFilePath();
    ControlsFileStatus controlsStatus;
    Controls controls = loadControlsFile(controlsPath, controlsStatus);
    const std::string controlsText = describeControlsFile(controlsPath, controlsStatus, controls);
    if (parsed.options.showControls) {
        std::fputs(controlsText.c_str(), stdout);
        return 0;
    }
    // The look as the settings want it, changeable from the menu; replays
    // never see either.
    controls.settingsSensitivity = inForce.mouseSensitivity;
    controls.invertMouseLook = inForce.invertMouseLook;
    controls.lookAdjustable = true;

    Outputs outputs;
    GameOptions options;
    options.controls = &controls;
    static_cast<RunOptions&>(options) = parsed.options;
    options.cityReload = {true, parsed.options.watch};
    options.togglesOncePerPress = true;
    options.startUpReport = stderr;
    // A time trial always runs in fixed steps: its time is a count of them.
    const bool trial = !parsed.options.trialRoute.empty();
    options.fixedStep = parsed.options.fixedStep || trial;
    if (!recordPath.empty()) {
        std::FILE* f = openOutput(recordPath.c_str(), "recording");
        if (!f) return 1;
        outputs.recorder = std::make_unique<DriveRecorder>(f, options.fixedStep);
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

    if (!useDataFolder(chosenData)) {
        std::fprintf(stderr, "velbrisk: no data folder found (maps/ or objets/); give --data\n");
    }
    // The trial's route, and the best run kept for it checked against the
    // city before the game starts.
    Route route;
    std::unique_ptr<TrialSession> trialSession;
    std::unique_ptr<TrialGhost> trialGhost;
    if (trial) {
        MapProblems problems;
        if (!readRouteFile(parsed.options.trialRoute, route, &problems) || !route.playable()) {
            for (const MapProblem& p : problems)
                std::fprintf(stderr, "velbrisk: %s:%d: %s\n", p.file.c_str(), p.line,
                             p.message.c_str());
            std::fprintf(stderr, "velbrisk: the route '%s' cannot be run\n",
                         parsed.options.trialRoute.c_str());
            return 2;
        }
        const UserFolders places = userFolders();
        trialSession = std::make_unique<TrialSession>(
            route, loadTrialStanding(route, places.data.empty() ? std::filesystem::path()
                                                                 : places.data / "records"));
        options.observers.add(*trialSession);
        // The best run drives beside the player as the ghost.
        std::string text;
        TrialRecord best;
        const TrialStanding& standing = trialSession->standing();
        if (standing.bestSteps > 0 && readRecordFile(standing.recordPath.string(), text) &&
            parseRecord(text, best)) {
            trialGhost = std::make_unique<TrialGhost>(trialSession->run(), ghostPathOf(route, best));
            options.observers.add(*trialGhost);
        }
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
    // Drawn over everything else, so it comes after every other observer.
    auto hud = std::make_unique<Hud>();
    hud->show(inForce.hud, inForce.minimap);
    hud->showMph(inForce.mph);
    options.observers.add(*hud);
    std::unique_ptr<TrialHud> trialHud;
    if (trialSession) {
        trialHud = std::make_unique<TrialHud>(*trialSession, *hud);
        options.observers.add(*trialHud);
    }
    // Over the HUD, so after it.
    GameMenu::Setup menuSetup;
    menuSetup.inForce = inForce;
    menuSetup.stored = stored;
    menuSetup.settingsPath = settingsPath;
    menuSetup.firstStart = !settingsFound;
    menuSetup.controlsText = controlsText;
    GameMenu menu(std::move(menuSetup), audio.get(), hud.get());
    options.observers.add(menu);
    options.menu = &menu;
    SdlPlatform platform(boxesToStderr);
    // F12's pictures go to the player's pictures folder, or with no such
    // folder at all, to the game's data folder in the player's home.
    const UserFolders folders = userFolders();
    ScreenshotSaver screenshots(folders.pictures.empty() ? folders.data : folders.pictures);
    DisplayKeys displayKeys(&screenshots);
    options.observers.add(displayKeys);
    PadRumble rumble;
    options.observers.add(rumble);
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
    // A route chosen on the menu's time trials page: the game starts again
    // in that trial, with the rest of its command line as it was.
    const std::string chosenTrial = takeChosenTrial();
    if (!chosenTrial.empty()) {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--trial" && i + 1 < argc) {
                ++i;
                continue;
            }
            if (a.rfind("--trial=", 0) == 0) continue;
            args.push_back(a);
        }
        args.push_back("--trial");
        args.push_back(chosenTrial);
        std::vector<char*> next{argv[0]};
        for (std::string& a : args) next.push_back(a.data());
        next.push_back(nullptr);
        std::fflush(nullptr);
        ::execv("/proc/self/exe", next.data());
        std::fprintf(stderr, "velbrisk: cannot start the trial '%s'\n", chosenTrial.c_str());
    }
    return status;
}
