#include "tools/velbrisk-tool/replay_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/data_folder.h"
#include "app/globals.h"
#include "app/scripted_run.h"
#include "app/telemetry.h"
#include "gfx/device.h"
#include "gfx/gl/gl_device.h"
#include "gfx/gl/gl_finish.h"
#include "gfx/image/image_file.h"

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
    cmd->callback([shared, &exitStatus] { exitStatus = runReplay(*shared); });
}

namespace {

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// The median of an even count is the mean of the middle two; other
// percentiles take the nearest rank, as the usual frame-time reports do.
double percentileNearestRank(std::vector<double> values, double p) {
    const std::size_t n = values.size();
    if (n == 0) return 0;
    std::sort(values.begin(), values.end());
    if (p == 0.5) return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(n)));
    return values[std::min(n - 1, rank > 0 ? rank - 1 : 0)];
}

}  // namespace

int runReplay(const ReplayArgs& args) {
    if (args.noRender && (!args.screenshots.empty() || args.window || args.finish)) {
        std::fprintf(stderr,
                     "replay: --no-render draws nothing; it cannot take --screenshots, "
                     "--window or --finish\n");
        return 2;
    }

    InputScript script;
    int lastScripted = -1;
    if (!args.script.empty()) {
        std::string text, error;
        if (!readFile(args.script, text)) {
            std::fprintf(stderr, "replay: cannot read script '%s'\n", args.script.c_str());
            return 2;
        }
        auto parsed = InputScript::parse(text, error);
        if (!parsed) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        script = std::move(*parsed);
        for (const ScriptLine& l : script.lines()) lastScripted = std::max(lastScripted, l.last);
    }
    const int frames =
        args.frames >= 0 ? args.frames : (lastScripted >= 0 ? lastScripted + 1 : 600);

    // Output paths are taken relative to where the tool was started, before
    // the run moves into the data folder; the folder is left again at the end.
    struct RestoreWorkingDirectory {
        fs::path start = fs::current_path();
        ~RestoreWorkingDirectory() {
            std::error_code ec;
            fs::current_path(start, ec);
        }
    } restore;
    const fs::path telemetryPath =
        args.telemetry.empty() ? fs::path() : fs::absolute(args.telemetry);
    const fs::path shotsPath =
        args.screenshots.empty() ? fs::path() : fs::absolute(args.screenshots);
    if (!args.data.empty()) {
        if (!isDataFolder(args.data)) {
            std::fprintf(stderr, "replay: '%s' is not a data folder (no maps/ or objets/)\n",
                         args.data.c_str());
            return 2;
        }
        fs::current_path(args.data);
    } else if (enterDataFolder().empty()) {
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
    if (!shotsPath.empty()) {
        std::error_code ec;
        fs::create_directories(shotsPath, ec);
        if (ec) {
            std::fprintf(stderr, "replay: cannot make '%s'\n", shotsPath.string().c_str());
            return 1;
        }
    }

    TelemetryWriter telemetry(csv.get());
    if (csv) telemetry.writeHeader();
    std::vector<std::uint8_t> pixels;
    bool shotFailed = false;

    ScriptedRunOptions options;
    options.script = std::move(script);
    options.frames = frames;
    options.frameTime = static_cast<float>(args.dt);
    options.graphics = args.noRender ? GraphicsKind::Null : GraphicsKind::OpenGL;
    options.visibleWindow = args.window;
    options.echoBoxes = true;
    // The boxes say only that something is missing; say what and why.
    options.afterStartUp = [](ScriptedPlatform&) {
        const std::pair<const char*, const SceneObject*> objects[] = {
            {"car", &g_car}, {"walker", &g_walker}, {"sky", &g_skyDome}};
        for (const auto& [name, object] : objects)
            for (const std::string& error : object->getLoadErrors())
                std::fprintf(stderr, "replay: %s: %s\n", name, error.c_str());
    };
    // Drawn frame times: from the end of one frame's drawing to the end of
    // the next one's, the driver's work after the swap included; the time
    // spent here on telemetry and screenshots is left out.
    using Clock = std::chrono::steady_clock;
    std::vector<double> drawnSeconds;
    if (args.finish) drawnSeconds.reserve(static_cast<std::size_t>(frames));
    Clock::time_point frameStart;
    std::optional<GlFrameWork> lastWork;  // the device is gone by the time the run ends
    auto startUp = std::move(options.afterStartUp);
    options.afterStartUp = [&, startUp](ScriptedPlatform& platform) {
        startUp(platform);
        if (args.finish && g_device) waitForGlDrawing();
        frameStart = Clock::now();
    };
    options.afterFrame = [&](int frame, float frameTime) {
        if (args.finish && g_device) {
            waitForGlDrawing();
            drawnSeconds.push_back(
                std::chrono::duration<double>(Clock::now() - frameStart).count());
            if (const auto* gl = dynamic_cast<const GlDevice*>(g_device))
                lastWork = gl->lastFrameWork();
        }
        if (csv) telemetry.writeRow(frame, frameTime);
        if (!shotsPath.empty() && frame % args.every == 0 && g_device) {
            int w = 0, h = 0;
            char name[32];
            std::snprintf(name, sizeof name, "frame%06d.png", frame);
            if (!g_device->readBackBuffer(pixels, w, h) ||
                !writePng((shotsPath / name).string(), w, h, pixels.data(), 3)) {
                shotFailed = true;
            }
        }
        frameStart = Clock::now();
    };

    const ScriptedRunResult r = runScripted(options);
    if (csv) std::fflush(csv.get());

    const double median = percentile(r.frameSeconds, 0.5);
    const double p95 = percentile(r.frameSeconds, 0.95);
    double total = 0;
    for (double s : r.frameSeconds) total += s;
    std::printf("frames run: %d\n", r.framesRun);
    std::printf("start-up: %.3f ms\n", r.startUpSeconds * 1e3);
    std::printf("frame time: median %.3f us, 95th percentile %.3f us\n", median * 1e6, p95 * 1e6);
    std::printf("frames per second: %.0f\n",
                total > 0 ? static_cast<double>(r.framesRun) / total : 0.0);
    if (args.finish) {
        const std::size_t skip =
            std::min(drawnSeconds.size(), static_cast<std::size_t>(args.warmup));
        const std::vector<double> measured(drawnSeconds.begin() + static_cast<std::ptrdiff_t>(skip),
                                           drawnSeconds.end());
        std::printf("drawn frame time: median %.3f ms, 95th percentile %.3f ms over %zu frames\n",
                    percentileNearestRank(measured, 0.5) * 1e3,
                    percentileNearestRank(measured, 0.95) * 1e3, measured.size());
        if (lastWork) {
            const GlFrameWork& w = *lastWork;
            std::printf(
                "GL work in the last frame: %d draws (%d of them background drawn last), "
                "%d uniform uploads, %d texture binds, %d vertex array binds, %d depth state "
                "changes\n",
                w.draws, w.heldBack, w.uniformUploads, w.textureBinds, w.vertexArrayBinds,
                w.stateChanges);
        }
    }
    if (shotFailed) {
        std::fprintf(stderr, "replay: some screenshots could not be written\n");
        return 1;
    }
    return 0;
}
