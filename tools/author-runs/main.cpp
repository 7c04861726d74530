// velbrisk-author-runs: drives each route of the default town once with the
// autopilot, checks that the recorded inputs finish the route again at the
// same step, and writes the run as the route's author record.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "app/drive_recorder.h"
#include "app/scripted_run.h"
#include "app/trial_replay.h"
#include "app/trial_run.h"
#include "sim/simulation_version.h"
#include "tools/assetgen/city_routes.h"
#include "tools/author-runs/autopilot.h"
#include "trial/city_fingerprint.h"
#include "trial/medal.h"
#include "trial/route_file.h"
#include "trial/trial_record.h"

namespace fs = std::filesystem;

namespace {

// The recorder's script, one line a step, without its comment lines: the
// record writes its own header.
std::string stepScript(const std::string& recorded) {
    std::string text;
    // The recording is read back whole, so the recorder must have closed the file before this is
    // called.
    readRecordFile(recorded, text);
    // With the multiline flag, ^ matches at the start of every line, so comment lines go wherever
    // they stand, each with its newline: "#a\nX\n#b\n" leaves "X\n". Being static, the pattern is
    // built once for all the attempts.
    static const std::regex comment("^#[^\n]*\n", std::regex::multiline);
    return std::regex_replace(text, comment, "");
}

// Drives one route; the record's text, or empty when the run failed.
std::string driveRoute(const CityRoutePlan& plan, const Autopilot::Settings& settings,
                       std::string& error) {
    Route route;
    MapProblems problems;
    if (!readRouteFile(plan.name, route, &problems) || !route.playable()) {
        error = "the route cannot be read";
        return {};
    }
    // The path comes from the plan, the number of laps from the route file just read.
    Autopilot driver(plan, route.laps, settings);
    TrialRun trial(route, 0, true);
    const std::string recorded =
        (fs::temp_directory_path() / ("author-run-" + plan.name + ".txt")).string();
    std::FILE* file = std::fopen(recorded.c_str(), "wb");
    if (!file) {
        error = "cannot write " + recorded;
        return {};
    }
    DriveRecorder recorder(file, true);
    ScriptedRunOptions run;
    // 9000 frames: an attempt that gets stuck ends here and fails the finish test below.
    run.frames = 60 * 150;  // a run this long has gone wrong
    run.fixedStep = true;
    run.graphics = GraphicsKind::Null;
    run.pads = &driver;
    // The driver supplies the pad while the trial and the recorder watch the same run. All three
    // are passed by address, so they have to outlive runScripted.
    run.observers = {&trial, &recorder};
    runScripted(run);
    if (!trial.progress().finished()) {
        error = "the autopilot did not finish (" + std::to_string(trial.progress().crossed()) +
                " gates crossed)";
        return {};
    }
    // Closed before it is read back, or text still buffered could be absent from the script.
    recorder.close();
    const std::string script = stepScript(recorded);
    fs::remove(recorded);

    std::string parseError;
    // What is parsed is the stripped text that goes into the record, so the replay below tests
    // exactly what is saved.
    auto parsed = InputScript::parse(script, parseError);
    if (!parsed) {
        error = parseError;
        return {};
    }
    TrialReplayOptions again;
    again.route = &route;
    again.script = std::move(*parsed);
    // Counted from again.script, because the line above has moved the script out of parsed.
    again.steps = scriptSteps(again.script);
    const TrialResult replayed = runTrialReplay(again);
    // Finishing is not enough: a replay that crosses the line even one step earlier or later is
    // rejected.
    if (!replayed.finished || replayed.steps != trial.steps()) {
        error = "the recorded inputs do not drive the same run (" +
                std::to_string(replayed.steps) + " steps, not " + std::to_string(trial.steps()) +
                ")";
        return {};
    }
    return recordText({route.name, cityFingerprint(route.name), kSimulationVersion,
                       trial.steps(), script});
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Drives the default town's routes and writes their author records",
                 "velbrisk-author-runs"};
    std::string data, out;
    app.add_option("--data", data, "Data folder (holds maps/routes)")->required();
    app.add_option("--out", out, "Folder for the records (NAME.record)")->required();
    CLI11_PARSE(app, argc, argv);
    // Made absolute before the working folder changes below; a relative --out would otherwise end
    // up inside the data folder.
    const fs::path outFolder = fs::absolute(out);
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    fs::current_path(data, ec);
    if (ec) {
        std::fprintf(stderr, "velbrisk-author-runs: cannot enter '%s'\n", data.c_str());
        return 2;
    }
    // One failed route sets this to 1 and the loop goes on to the next, so the other records are
    // still written.
    int status = 0;
    for (const CityRoutePlan& plan : cityRoutes()) {
        // The fastest of a few ways of driving it that finish.
        std::string error, record;
        // Zero stands for no finished attempt yet.
        int best = 0;
        // 3 * 2 * 2 * 3 = 36 attempts a route. A higher deceleration makes the autopilot slow down
        // later: 40 units before a corner taken at 10, it allows sqrt(100 + 2 * 3 * 40) = 18.4
        // with 3, but sqrt(100 + 2 * 6 * 40) = 24.1 with 6.
        for (float corner : {8.0f, 10.0f, 12.0f})
            for (float top : {30.0f, 40.0f})
                for (float deceleration : {3.0f, 6.0f})
                    for (float gain : {2.0f, 2.5f, 3.0f}) {
                        std::string why;
                        const std::string text =
                            driveRoute(plan, {corner, top, deceleration, gain}, why);
                        TrialRecord r;
                        if (text.empty() || !parseRecord(text, r)) {
                            // A failure matters only while nothing has succeeded; the last such
                            // reason is the one reported.
                            if (record.empty()) error = why;
                            continue;
                        }
                        // Strictly fewer steps, so of equal runs the first one tried is kept.
                        if (best == 0 || r.steps < best) {
                            best = r.steps;
                            record = text;
                        }
                    }
        if (record.empty()) {
            std::fprintf(stderr, "%s: %s\n", plan.name.c_str(), error.c_str());
            status = 1;
            continue;
        }
        const std::string path = (outFolder / (plan.name + ".record")).string();
        if (!writeFileReplacing(path, record, &error)) {
            std::fprintf(stderr, "%s: %s\n", plan.name.c_str(), error.c_str());
            status = 1;
            continue;
        }
        TrialRecord r;
        // Only the text of the best run was kept, so it is parsed again for its step count; the
        // same text already parsed in the search.
        parseRecord(record, r);
        std::printf("%s: %s (%d steps)\n", plan.name.c_str(), formatSteps(r.steps).c_str(),
                    r.steps);
    }
    return status;
}
