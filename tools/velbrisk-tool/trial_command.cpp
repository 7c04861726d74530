/*
 * Replays input scripts through runTrialReplay for two commands, one making records and the other
 * testing them. Both read and parse their input first, then enter the data folder with a
 * DataFolderScope, load the route there and start the replay. runTrial and runVerify return the
 * process exit status, which the CLI11 callbacks at the end store for main. Messages go to stderr,
 * so stdout holds just the result.
 */
#include "tools/velbrisk-tool/trial_command.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/trial_replay.h"
#include "sim/simulation_version.h"
#include "tools/velbrisk-tool/data_folder_scope.h"
#include "trial/city_fingerprint.h"
#include "trial/medal.h"
#include "trial/route_file.h"
#include "trial/trial_record.h"

namespace fs = std::filesystem;

namespace {

struct TrialArgs {
    std::string data, route, script, record, telemetry;
    // Used by trial alone; runVerify leaves the replay's frame time at its default.
    double dt = 1.0 / 60.0;
    // -1 means the option was not given. The check on --steps refuses negative numbers, so a user
    // cannot ask for it.
    int steps = -1;
};

// Reads a route, printing its problems; false when it cannot be run.
bool loadRoute(const char* command, const std::string& name, Route& route) {
    MapProblems problems;
    const bool read = readRouteFile(name, route, &problems);
    // Problems are printed even when the route can run: a bad line is skipped, and the rest may
    // still hold a start and a gate.
    for (const MapProblem& p : problems)
        std::fprintf(stderr, "%s: %s:%d: %s\n", command, p.file.c_str(), p.line,
                     p.message.c_str());
    if (!read || !route.playable()) {
        std::fprintf(stderr, "%s: route '%s' cannot be run\n", command, name.c_str());
        return false;
    }
    return true;
}

// A script file, or a record whose script is taken (its header says the
// route, which a given --route must match).
bool loadScript(const char* command, const std::string& path, std::string& route,
                InputScript& script, std::string& text) {
    std::string why;
    if (!readRecordFile(path, text, &why)) {
        std::fprintf(stderr, "%s: cannot read '%s': %s\n", command, path.c_str(), why.c_str());
        return false;
    }
    TrialRecord record;
    // Text that does not parse as a record is no error here: it is left as it is and taken for a
    // plain script.
    if (parseRecord(text, record)) {
        if (route.empty()) route = record.route;
        // From here on the text is the bare script, so a record written from this run holds the
        // script and not the whole record it came from.
        text = record.script;
    }
    std::string error;
    auto parsed = InputScript::parse(text, error);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n", command, error.c_str());
        return false;
    }
    script = std::move(*parsed);
    return true;
}

// Prints the reason and returns null on failure; otherwise the caller owns the file and must close
// it. Binary mode keeps line ends the same on every platform.
std::FILE* openOutput(const char* command, const fs::path& path) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) std::fprintf(stderr, "%s: cannot write '%s'\n", command, path.string().c_str());
    return f;
}

int runTrial(const TrialArgs& args) {
    // Output paths are made absolute before the data folder is entered, so a relative path means
    // the directory the tool was started in. An option left out stays an empty path, which later
    // means that output is not wanted.
    const fs::path recordPath = args.record.empty() ? fs::path() : fs::absolute(args.record);
    const fs::path telemetryPath =
        args.telemetry.empty() ? fs::path() : fs::absolute(args.telemetry);
    std::string routeName = args.route, scriptText;
    InputScript script;
    // Also read before the data folder is entered, for the same reason. It fills routeName from a
    // record when --route was left out, so the test for an empty name has to follow it.
    if (!loadScript("trial", args.script, routeName, script, scriptText)) return 2;
    if (routeName.empty()) {
        std::fprintf(stderr, "trial: give --route (the script is no record naming one)\n");
        return 2;
    }
    DataFolderScope folder(args.data);
    if (!folder.ok()) {
        std::fprintf(stderr, "trial: %s\n", folder.error().c_str());
        return 2;
    }
    Route route;
    if (!loadRoute("trial", routeName, route)) return 1;

    // Closes the file on every early return; a null pointer is never passed to fclose. Opening it
    // before the replay means a path that cannot be written fails before any step is run.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> csv(nullptr, std::fclose);
    if (!telemetryPath.empty()) {
        csv.reset(openOutput("trial", telemetryPath));
        if (!csv) return 1;
    }
    TrialReplayOptions options;
    options.route = &route;
    options.script = std::move(script);
    // Counts from options.script because the local script has just been moved from. An explicit
    // --steps 0 is kept as 0 and does not fall back to the script's length.
    options.steps = args.steps >= 0 ? args.steps : scriptSteps(options.script);
    options.frameTime = static_cast<float>(args.dt);
    options.telemetry = csv.get();
    const TrialResult result = runTrialReplay(options);
    if (csv) {
        // The file is released from the pointer so that the result of fclose can be seen: buffered
        // rows may fail to reach the disk only then. ferror has to be asked first, as the stream
        // is gone after the close.
        std::FILE* f = csv.release();
        const bool failed = std::ferror(f) != 0;
        if (std::fclose(f) != 0 || failed) {
            std::fprintf(stderr, "trial: the telemetry '%s' could not be written whole\n",
                         telemetryPath.string().c_str());
            return 1;
        }
    }
    // Printed for an unfinished run too, which still exits with 0 unless a record was asked for.
    std::printf("%s\n", trialResultJson(result).c_str());
    if (!recordPath.empty()) {
        if (!result.finished) {
            std::fprintf(stderr, "trial: the run did not finish; no record written\n");
            return 1;
        }
        // Needs the data folder still entered, since the fingerprint reads the map files from the
        // working directory. The script is stored as the text that was read, not written back from
        // its parsed form.
        const TrialRecord record{route.name, cityFingerprint(route.name), kSimulationVersion,
                                 result.steps, scriptText};
        std::string why;
        if (!writeFileReplacing(recordPath.string(), recordText(record), &why)) {
            std::fprintf(stderr, "trial: %s\n", why.c_str());
            return 1;
        }
    }
    return 0;
}

struct VerifyArgs {
    std::string file, data;
};

// Returns 0 only when the replay finishes at exactly the recorded step, 2 when the data folder
// cannot be used, and 1 for everything else.
int runVerify(const VerifyArgs& args) {
    std::string text, why;
    TrialRecord record;
    if (!readRecordFile(args.file, text, &why)) {
        std::fprintf(stderr, "verify: cannot read '%s': %s\n", args.file.c_str(), why.c_str());
        return 1;
    }
    // Unlike trial, a plain script is refused here: without a recorded time there is nothing to
    // compare.
    if (!parseRecord(text, record, &why)) {
        std::fprintf(stderr, "verify: '%s' is not a record: %s\n", args.file.c_str(),
                     why.c_str());
        return 1;
    }
    std::string error;
    auto script = InputScript::parse(record.script, error);
    if (!script) {
        std::fprintf(stderr, "verify: %s\n", error.c_str());
        return 1;
    }
    DataFolderScope folder(args.data);
    if (!folder.ok()) {
        std::fprintf(stderr, "verify: %s\n", folder.error().c_str());
        return 2;
    }
    Route route;
    if (!loadRoute("verify", record.route, route)) return 1;
    // A different simulation or city is only a warning. The replay still runs, and its time alone
    // decides the exit status.
    if (record.simulation != kSimulationVersion) {
        std::fprintf(stderr, "verify: recorded with simulation %d; this is simulation %d\n",
                     record.simulation, kSimulationVersion);
    }
    if (record.city != cityFingerprint(route.name))
        std::fprintf(stderr, "verify: the city has changed since the record was made\n");

    TrialReplayOptions options;
    options.route = &route;
    options.script = std::move(*script);
    // A run that has not finished by a step past its recorded time never will.
    options.steps = std::max(scriptSteps(options.script), record.steps + 1);
    const TrialResult result = runTrialReplay(options);
    // A faster run fails as well: 740 steps against a recorded 741 does not match.
    const bool holds = result.finished && result.steps == record.steps;
    if (result.finished) {
        std::printf("%s: %s (%d steps), recorded %s (%d steps): %s\n", record.route.c_str(),
                    formatSteps(result.steps).c_str(), result.steps,
                    formatSteps(record.steps).c_str(), record.steps,
                    holds ? "verified" : "does not match");
    } else {
        std::printf("%s: the run does not finish, recorded %s (%d steps): does not match\n",
                    record.route.c_str(), formatSteps(record.steps).c_str(), record.steps);
    }
    return holds ? 0 : 1;
}

}  // namespace

void addTrialCommand(CLI::App& tool, int& exitStatus) {
    // The options write into these fields while the command line is parsed, after this function
    // has returned. The callback's copy of the shared pointer keeps them alive until then;
    // exitStatus is held by reference and must outlive the parse too.
    auto args = std::make_shared<TrialArgs>();
    CLI::App* cmd = tool.add_subcommand(
        "trial",
        "Run a time trial headless: the car on the route's start, the script's step 0 at "
        "go; print the result as JSON");
    cmd->add_option("--data", args->data, "Data folder (holds maps/ and objets/)");
    cmd->add_option("--route", args->route, "Route name (maps/routes/NAME.route)");
    cmd->add_option("--script", args->script, "Input script, or a record")->required();
    cmd->add_option("--dt", args->dt, "Frame time in seconds")->check(CLI::PositiveNumber);
    cmd->add_option("--steps", args->steps, "Steps to run at most (default: through the script)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--record", args->record, "Write the finished run's record here");
    cmd->add_option("--telemetry", args->telemetry, "Write one CSV row per step here");
    cmd->callback([args, &exitStatus] { exitStatus = runTrial(*args); });
}

void addVerifyCommand(CLI::App& tool, int& exitStatus) {
    auto args = std::make_shared<VerifyArgs>();
    CLI::App* cmd = tool.add_subcommand(
        "verify",
        "Replay a trial record in the data folder's city; exit status 0 when its time holds, "
        "1 when it differs or the record cannot be read");
    cmd->add_option("FILE", args->file, "The record")->required();
    cmd->add_option("--data", args->data, "Data folder (holds maps/ and objets/)");
    cmd->callback([args, &exitStatus] { exitStatus = runVerify(*args); });
}
