/*
 * Runs a scripted trial to its end and gathers the outcome. The trial itself is an observer of the
 * scripted run, so its counters are read only after that run has returned.
 */
#include "app/trial_replay.h"

#include <algorithm>

#include "app/hud.h"
#include "app/scripted_run.h"
#include "app/telemetry.h"
#include "app/trial_run.h"
#include "trial/medal.h"

TrialResult runTrialReplay(const TrialReplayOptions& options) {
    // No countdown, so script step 0 is go, and crossing the finish asks the run to end before
    // `steps` is used up.
    TrialRun trial(*options.route, 0, true);
    // Built even when the file is null; it is only written to or registered under the check below.
    TelemetryWriter telemetry(options.telemetry);
    ScriptedRunOptions run;
    run.script = options.script;
    run.frames = options.steps;
    // Trials always run in fixed steps: `frames` counts steps, and the frame
    // time is only that of the drawn frames between them.
    run.fixedStep = true;
    run.frameTime = options.frameTime;
    run.graphics = options.graphics;
    // First in the list, ahead of the telemetry and the caller's observers.
    run.observers.push_back(&trial);
    if (options.telemetry) {
        telemetry.writeHeader();
        run.observers.push_back(&telemetry);
    }
    for (FrameObserver* o : options.observers) run.observers.push_back(o);
    Hud hud;
    if (options.hud) run.observers.push_back(&hud);
    runScripted(run);

    TrialResult result;
    result.finished = trial.progress().finished();
    result.steps = trial.steps();
    for (int i = 0; i < trial.progress().crossed(); ++i)
        result.gates.push_back(trial.progress().stepAt(i));
    return result;
}

int scriptSteps(const InputScript& script) {
    // Starting at -1 makes an empty script cover 0 steps.
    int last = -1;
    for (const ScriptLine& l : script.lines()) last = std::max(last, l.last);
    return last + 1;
}

std::string trialResultJson(const TrialResult& r) {
    std::string gates;
    for (int step : r.gates) gates += (gates.empty() ? "" : ", ") + std::to_string(step);
    return std::string("{\"finished\": ") + (r.finished ? "true" : "false") +
           ", \"steps\": " + std::to_string(r.steps) + ", \"time\": \"" + formatSteps(r.steps) +
           "\", \"gates\": [" + gates + "]}";
}
