#include "tools/velbrisk-tool/replay_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/data_folder.h"
#include "app/render_scale.h"
#include "app/hud.h"
#include "app/scripted_run.h"
#include "app/telemetry.h"
#include "app/trial_ghost.h"
#include "app/trial_hud.h"
#include "app/trial_session.h"
#include "trial/route_file.h"
#include "trial/trial_record.h"
#include "app/window_size.h"
#include "tools/velbrisk-tool/replay_figures.h"
#include "tools/velbrisk-tool/replay_observers.h"
#if !VELBRISK_HEADLESS
#include "tools/velbrisk-tool/replay_sound.h"
#endif

namespace fs = std::filesystem;

void addReplayCommand(CLI::App& tool, int& exitStatus) {
    auto shared = std::make_shared<ReplayArgs>();
    ReplayArgs& args = *shared;
    CLI::App* cmd = tool.add_subcommand(
        "replay",
        "Run the game from a data folder with scripted input; write telemetry and "
        "screenshots");
    cmd->add_option("--data", args.data, "Data folder (holds maps/ and objets/)");
    cmd->add_option("--script", args.script, "Input script (keys, mouse events, frame times)");
    cmd->add_option("--frames", args.frames, "Frames to run (default: through the script)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--dt", args.dt, "Frame time in seconds where the script sets none")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--telemetry", args.telemetry, "Write one CSV row per frame here");
    cmd->add_option("--vehicles", args.vehicles,
                    "Write one CSV row per frame and car here (frame,vehicle,x,z,yaw,speed; "
                    "the player's car is vehicle 0)");
    cmd->add_option("--screenshots", args.screenshots, "Write PNG frames into this folder");
    cmd->add_option("--every", args.every, "A screenshot every K frames")
        ->check(CLI::PositiveNumber);
    cmd->add_flag("--no-render", args.noRender, "Draw nothing: the simulation only, flat out");
    cmd->add_flag("--window", args.window, "Show a window instead of drawing offscreen");
    cmd->add_flag("--finish", args.finish,
                  "Wait for the drawing to end after each frame's swap and report the "
                  "drawn frame time (frame start to the end of its drawing)");
    cmd->add_option("--warmup", args.warmup, "Frames left out of the drawn frame time (default 30)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--sound", args.sound,
                    "Mix the game's sound frame by frame, as heard at the camera, into this "
                    "WAVE file (44.1 kHz mono)");
    cmd->add_option("--size", args.size, "Window size in pixels, WxH (default 800x600)");
    cmd->add_option("--render-scale", args.renderScaleText,
                    "Draw the scene at this fraction of the window's pixels, stretched to the "
                    "window (0.25 to 1, default 1)");
    cmd->add_flag("--hud", args.hud,
                  "Draw the HUD and the minimap (H and N in the script toggle them); off by "
                  "default so pictures compare exactly");
    cmd->add_option("--trial", args.trial,
                    "Run the script as a time trial of this route: the car on its start, step 0 "
                    "at go, in fixed steps; with --hud, the trial's HUD");
    cmd->add_option("--ghost", args.ghost, "With --trial: drive this record beside the run as "
                                           "its ghost");
    cmd->add_flag("--fixed-step", args.fixedStep,
                  "Run the simulation in fixed 1/60 s steps with the portable maths, as "
                  "velbrisk --fixed-step does (a script recorded so says it on its first "
                  "line, and is replayed so without this): --frames and the script count "
                  "steps, --dt is the drawn frames' time, telemetry has a row per step");
    cmd->add_flag("--no-interpolation", args.atSteps,
                  "In fixed steps, draw each frame where the last step left the car, the "
                  "walker and the camera instead of between the last two steps (to time "
                  "the difference)");
    cmd->callback([shared, &exitStatus] { exitStatus = runReplay(*shared); });
}

namespace {

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Copying the whole stream buffer in binary mode keeps the bytes as they are, line ends
    // included.
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Reads and parses the script; false (with the reason printed) when it cannot.
bool loadScript(const std::string& path, InputScript& script) {
    std::string text, error;
    if (!readFile(path, text)) {
        std::fprintf(stderr, "replay: cannot read script '%s'\n", path.c_str());
        return false;
    }
    // The parser fills error when it returns nothing, and that text is printed as it stands.
    auto parsed = InputScript::parse(text, error);
    if (!parsed) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    script = std::move(*parsed);
    return true;
}

}  // namespace

int runReplay(const ReplayArgs& args) {
#if VELBRISK_HEADLESS
    if (!args.noRender || !args.sound.empty()) {
        std::fprintf(stderr, "replay: this build has no OpenGL and no sound: it runs with "
                             "--no-render only, and cannot take --sound\n");
        return 2;
    }
#endif
    if (args.noRender && (!args.screenshots.empty() || args.window || args.finish)) {
        std::fprintf(stderr,
                     "replay: --no-render draws nothing; it cannot take --screenshots, "
                     "--window or --finish\n");
        return 2;
    }

    int width = 800, height = 600;
    if (!args.size.empty() && !parseWindowSize(args.size, width, height)) {
        std::fprintf(stderr, "replay: --size takes WxH, each side %d to %d pixels\n",
                     kMinWindowSide, kMaxWindowSide);
        return 2;
    }

    float renderScale = 1.0f;
    if (!args.renderScaleText.empty() && !parseRenderScale(args.renderScaleText, renderScale)) {
        std::fprintf(stderr, "replay: --render-scale takes a number from 0.25 to 1\n");
        return 2;
    }

    InputScript script;
    if (!args.script.empty() && !loadScript(args.script, script)) return 2;
    const bool fixedStep = args.fixedStep || script.fixedStep() || !args.trial.empty();
    if (fixedStep && !(args.dt > 0)) {
        std::fprintf(stderr, "replay: --fixed-step needs a --dt above 0: a frame of no time "
                             "never reaches a step\n");
        return 2;
    }
    int lastScripted = -1;
    for (const ScriptLine& l : script.lines()) lastScripted = std::max(lastScripted, l.last);
    const int frames =
        args.frames >= 0 ? args.frames : (lastScripted >= 0 ? lastScripted + 1 : 600);

    // Output paths are taken relative to where the tool was started, before
    // the run moves into the data folder; the folder is left again at the end.
    WorkingFolderScope workingFolder;
    const fs::path telemetryPath =
        args.telemetry.empty() ? fs::path() : fs::absolute(args.telemetry);
    const fs::path vehiclesPath =
        args.vehicles.empty() ? fs::path() : fs::absolute(args.vehicles);
    const fs::path shotsPath =
        args.screenshots.empty() ? fs::path() : fs::absolute(args.screenshots);
    const fs::path soundPath = args.sound.empty() ? fs::path() : fs::absolute(args.sound);
    const fs::path ghostPath = args.ghost.empty() ? fs::path() : fs::absolute(args.ghost);
    if (!args.data.empty()) {
        if (!isDataFolder(args.data)) {
            std::fprintf(stderr, "replay: '%s' is not a data folder (no maps/ or objets/)\n",
                         args.data.c_str());
            return 2;
        }
        std::error_code ec;
        if (!workingFolder.enter(args.data, ec)) {
            std::fprintf(stderr, "replay: cannot enter '%s': %s\n", args.data.c_str(),
                         ec.message().c_str());
            return 1;
        }
    } else if (!enterDataFolder()) {
        std::fprintf(stderr, "replay: the game's data folder was not found; give --data\n");
        return 1;
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> csv(nullptr, std::fclose);
    if (!telemetryPath.empty()) {
        csv.reset(std::fopen(telemetryPath.string().c_str(), "wb"));
        if (!csv) {
            std::fprintf(stderr, "replay: cannot write '%s'\n", telemetryPath.string().c_str());
            return 1;
        }
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> vehiclesCsv(nullptr, std::fclose);
    if (!vehiclesPath.empty()) {
        vehiclesCsv.reset(std::fopen(vehiclesPath.string().c_str(), "wb"));
        if (!vehiclesCsv) {
            std::fprintf(stderr, "replay: cannot write '%s'\n", vehiclesPath.string().c_str());
            return 1;
        }
    }
    if (!shotsPath.empty()) {
        std::error_code ec;
        fs::create_directories(shotsPath, ec);
        if (ec) {
            std::fprintf(stderr, "replay: cannot make '%s'\n", shotsPath.string().c_str());
            return 1;
        }
    }

    ScriptedRunOptions options;
    options.script = std::move(script);
    options.frames = frames;
    options.frameTime = static_cast<float>(args.dt);
    options.fixedStep = fixedStep;
    options.drawBetweenSteps = !args.atSteps;
    options.graphics = args.noRender ? GraphicsKind::Null : GraphicsKind::OpenGL;
    options.visibleWindow = args.window;
    options.windowWidth = width;
    options.windowHeight = height;
    options.renderScale = renderScale;
    options.echoBoxes = true;
    LoadErrorReport loadErrors;
    DrawnFrameTimer drawnTimer(args.finish ? frames : 0);
    TelemetryWriter telemetry(csv.get());
    ScreenshotWriter screenshots(shotsPath, args.every);
    options.observers.push_back(&loadErrors);
    if (args.finish) options.observers.push_back(&drawnTimer.stop());
    if (csv) {
        telemetry.writeHeader();
        options.observers.push_back(&telemetry);
    }
    VehicleTelemetryWriter vehicleRows(vehiclesCsv.get());
    if (vehiclesCsv) {
        vehicleRows.writeHeader();
        options.observers.push_back(&vehicleRows);
    }
    if (!shotsPath.empty()) options.observers.push_back(&screenshots);
    std::unique_ptr<Hud> hud;
    if (args.hud) {
        hud = std::make_unique<Hud>();
        options.observers.push_back(hud.get());
    }
    // A time trial: its run and its ghost go first, so the car stands on the
    // route's start before anything else looks at it; its HUD over the HUD.
    Route route;
    std::unique_ptr<TrialSession> trial;
    std::unique_ptr<TrialGhost> ghost;
    std::unique_ptr<TrialHud> trialHud;
    if (!args.trial.empty()) {
        MapProblems problems;
        if (!readRouteFile(args.trial, route, &problems) || !route.playable()) {
            std::fprintf(stderr, "replay: the route '%s' cannot be run\n", args.trial.c_str());
            return 2;
        }
        TrialStanding standing;
        standing.keepRuns = false;
        TrialRecord best;
        std::string text, why;
        if (!args.ghost.empty()) {
            if (!readRecordFile(ghostPath.string(), text, &why) || !parseRecord(text, best, &why)) {
                std::fprintf(stderr, "replay: the ghost '%s' cannot be read: %s\n",
                             args.ghost.c_str(), why.c_str());
                return 2;
            }
            standing.bestSteps = best.steps;
        }
        trial = std::make_unique<TrialSession>(route, standing, 0);
        std::vector<FrameObserver*> first{trial.get()};
        if (!args.ghost.empty()) {
            ghost = std::make_unique<TrialGhost>(trial->run(), ghostPathOf(route, best));
            first.push_back(ghost.get());
        }
        options.observers.insert(options.observers.begin(), first.begin(), first.end());
        if (hud) {
            trialHud = std::make_unique<TrialHud>(*trial, *hud);
            options.observers.push_back(trialHud.get());
        }
    }
#if !VELBRISK_HEADLESS
    std::unique_ptr<ReplaySound> sound;
    if (!soundPath.empty()) {
        sound = ReplaySound::open(frames, args.dt);
        if (!sound) return 1;
        options.observers.push_back(&sound->sound());
        options.observers.push_back(&sound->mixer());
    }
#endif
    if (args.finish) options.observers.push_back(&drawnTimer.restart());

    const ScriptedRunResult r = runScripted(options);
    // A full disk shows only here: the rows went into the buffer, and the
    // writes behind it failed. A cut telemetry file must not pass as a run.
    auto closedWhole = [](std::unique_ptr<std::FILE, int (*)(std::FILE*)>& file) {
        if (!file) return true;
        std::FILE* f = file.release();
        const bool whole = std::ferror(f) == 0;
        return std::fclose(f) == 0 && whole;
    };
    const bool telemetryFailed = !closedWhole(csv);
    const bool vehiclesFailed = !closedWhole(vehiclesCsv);

    printRunFigures(r);
    if (args.finish) printDrawnFigures(drawnTimer, args.warmup);
    if (telemetryFailed) {
        std::fprintf(stderr, "replay: the telemetry '%s' could not be written whole\n",
                     telemetryPath.string().c_str());
    }
    if (vehiclesFailed) {
        std::fprintf(stderr, "replay: the vehicles' rows '%s' could not be written whole\n",
                     vehiclesPath.string().c_str());
    }
#if VELBRISK_HEADLESS
    const bool soundFailed = false;
#else
    const bool soundFailed = sound && !sound->write(soundPath);
    if (soundFailed) {
        std::fprintf(stderr, "replay: cannot write '%s'\n", soundPath.string().c_str());
    }
#endif
    if (screenshots.failed())
        std::fprintf(stderr, "replay: some screenshots could not be written\n");
    return telemetryFailed || vehiclesFailed || soundFailed || screenshots.failed() ? 1 : 0;
}
