/*
 * Runs a time trial inside the game loop and decides which run stands as the best.
 * loadTrialStanding comes first: it replays the kept record and returns the standing the session
 * is built with. During play afterSimulation moves the run on and marks whether the step counts,
 * then afterStep writes that step's frame and calls finish() once the run is over. finish() reads
 * the script back from the temporary file and, for a faster run, updates the standing and writes
 * the record. A restart pairs run_.restart() with startRecording(), so run and script begin afresh
 * together.
 */
#include "app/trial_session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "app/globals.h"
#include "app/trial_replay.h"
#include "app/user_folders.h"
#include "platform/key_codes.h"
#include "report/status_line.h"
#include "sim/simulation_version.h"
#include "trial/city_fingerprint.h"
#include "trial/trial_record.h"

namespace {

// A recorded script without its comment lines: the record writes its own.
std::string withoutComments(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        // A '#' counts at the start of a line and nowhere else. A last line without a newline is
        // kept as it is.
        if (text[at] != '#') out.append(text, at, end - at);
        at = end;
    }
    return out;
}

std::string readBack(int fd) {
    std::string text;
    // The rewind is needed because a duplicated descriptor shares its offset with the one written
    // through, which stands at the end of the text after recording. No descriptor gives an empty
    // string, which finish() takes as a failed recording.
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) return text;
    char block[4096];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(n));
    return text;
}

// On the HUD's status line, and on standard error for whoever started the
// game from a terminal.
void status(const std::string& text) {
    showStatusLine(text.c_str());
    std::fprintf(stderr, "velbrisk: %s\n", text.c_str());
}

}  // namespace

// The route is held by reference and must outlive the session.
TrialSession::TrialSession(const Route& route, TrialStanding standing, int countdownSteps)
    : route_(route), standing_(std::move(standing)), run_(route, countdownSteps, false) {}

TrialSession::~TrialSession() {
    recorder_.reset();
    if (recorded_ >= 0) ::close(recorded_);
}

void TrialSession::startRecording() {
    recorder_.reset();
    if (recorded_ >= 0) ::close(recorded_);
    recorded_ = -1;
    // An unnamed file that goes with the run; a second descriptor on it
    // reads it back once the recorder has closed its own.
    std::FILE* file = std::tmpfile();
    // Without a file recorder_ stays null, so afterStep returns early and finish() is not reached.
    if (!file) return;
    // This descriptor belongs to the session, and it keeps the unnamed file alive after the
    // recorder has closed its stream.
    recorded_ = ::dup(fileno(file));
    recorder_ = std::make_unique<DriveRecorder>(file, true);
    stepCounted_ = false;
    split_ = splitStep_ = 0;
    lastCrossing_ = -1;
}

void TrialSession::afterStartUp() {
    run_.restart();
    startRecording();
}

void TrialSession::afterInput(const FrameInfo&) {
    // Said once the HUD is up, so that the player sees it.
    if (!notePosted_ && !standing_.note.empty()) status(standing_.note);
    notePosted_ = true;
    // Home starts the run again, from the countdown; once per press.
    const bool home = (g_keyState[Key::Home] & kKeyDown) != 0;
    if (home && !homeWasDown_) {
        run_.restart();
        startRecording();
    }
    homeWasDown_ = home;
}

void TrialSession::afterSimulation(const FrameInfo& frame) {
    // Read before run_ moves on: the step that ends the run still counts, so its frame is recorded
    // and afterStep gets as far as finish().
    const bool running = run_.phase() == TrialRun::Phase::Running;
    run_.afterSimulation(frame);
    stepCounted_ = running;
    if (run_.lastCrossing() == lastCrossing_) return;
    lastCrossing_ = run_.lastCrossing();
    const auto best = static_cast<int>(standing_.bestGates.size());
    // A gate beyond those the best run has gives no new split.
    if (standing_.bestSteps > 0 && lastCrossing_ < best) {
        // With the best at this gate on step 600 and this run on 570, the split is -30: half a
        // second ahead at 60 steps a second.
        split_ = run_.progress().stepAt(lastCrossing_) - standing_.bestGates[lastCrossing_];
        splitStep_ = run_.steps();
    }
}

void TrialSession::afterStep(const FrameInfo& frame) {
    if (!stepCounted_ || !recorder_) return;
    recorder_->endFrame(frame.frameTime);
    stepCounted_ = false;
    if (run_.phase() == TrialRun::Phase::Finished) finish();
}

void TrialSession::finish() {
    // Closed before the read back, so that everything the recorder wrote is in the file. Dropping
    // the recorder also keeps later steps from finishing the same run twice.
    const bool written = recorder_->close();
    recorder_.reset();
    const std::string script = withoutComments(readBack(recorded_));
    const int steps = run_.steps();
    // Taken before the standing changes, so the finished run can be shown against the best it had
    // to beat.
    previousBest_ = standing_.bestSteps;
    // An equal time does not replace the best: against 1800 steps, 1799 does and 1800 does not.
    // With no best yet (0), any finish does.
    if (!standing_.keepRuns || (previousBest_ > 0 && steps >= previousBest_)) return;
    // The standing changes before anything is written, so a run that cannot be saved is still the
    // one to beat for the rest of the session.
    standing_.bestSteps = steps;
    standing_.bestGates.clear();
    for (int i = 0; i < run_.progress().crossed(); ++i)
        standing_.bestGates.push_back(run_.progress().stepAt(i));
    if (standing_.recordPath.empty()) {
        status("a best run, not kept: there is no folder for records");
        return;
    }
    // Stands as the reason when the recording failed, since the write is then not attempted; a
    // failed write can put its own reason here.
    std::string why = "the run's inputs could not be read back";
    const TrialRecord record{route_.name, cityFingerprint(route_.name), kSimulationVersion, steps,
                             script};
    if (!written || script.empty() ||
        !writeFileReplacing(standing_.recordPath.string(), recordText(record), &why)) {
        status("a best run, not kept: " + why);
        return;
    }
    status("a new best run: " + formatSteps(steps));
}

namespace {

// A kept record that no longer holds goes beside it under a new name.
std::filesystem::path setAside(const std::filesystem::path& record) {
    std::error_code error;
    // Tries ".set-aside", then ".set-aside-2" up to ".set-aside-999". Taken names are skipped
    // because a rename would replace the file there. An empty path means that nothing was moved.
    for (int n = 1; n < 1000; ++n) {
        // Appended piece by piece: gcc 12 at -O3 warns (-Wrestrict, wrongly)
        // on "-" + std::to_string(n).
        std::string suffix = ".set-aside";
        if (n > 1) {
            suffix += '-';
            suffix += std::to_string(n);
        }
        std::filesystem::path aside = record;
        aside += suffix;
        if (std::filesystem::exists(aside, error)) continue;
        std::filesystem::rename(record, aside, error);
        return error ? std::filesystem::path() : aside;
    }
    return {};
}

// The run a record holds, driven in the city as it is now.
bool replayRecord(const Route& route, const TrialRecord& record, TrialResult& result) {
    std::string error;
    auto script = InputScript::parse(record.script, error);
    if (!script) return false;
    TrialReplayOptions options;
    options.route = &route;
    options.script = std::move(*script);
    // Takes the longer of the script and one step past the recorded time: 900 and 900 give 901.
    options.steps = std::max(scriptSteps(options.script), record.steps + 1);
    result = runTrialReplay(options);
    return result.finished;
}

}  // namespace

TrialStanding loadTrialStanding(const Route& route, const std::filesystem::path& recordsFolder) {
    TrialStanding standing;
    TrialRecord author;
    std::string text;
    // Without a readable author record authorSteps stays 0.
    if (readRecordFile("records/" + route.name + ".record", text) && parseRecord(text, author))
        standing.authorSteps = author.steps;
    if (recordsFolder.empty()) {
        standing.note = "there is no folder for records: runs are not kept";
        return standing;
    }
    std::string error;
    if (!makeUserFolder(recordsFolder, error)) {
        standing.note = "records cannot be kept: " + error;
        // The path is set even so: finish() then tries the write and reports why it failed, rather
        // than saying there is no folder.
        standing.recordPath = recordsFolder / (route.name + ".record");
        return standing;
    }
    standing.recordPath = recordsFolder / (route.name + ".record");
    std::error_code exists;
    if (!std::filesystem::exists(standing.recordPath, exists)) return standing;

    TrialRecord best;
    TrialResult result;
    // A record naming another route counts as unreadable, even if it parses.
    const bool read = readRecordFile(standing.recordPath.string(), text) &&
                      parseRecord(text, best) && best.route == route.name;
    if (!read || !replayRecord(route, best, result)) {
        const std::filesystem::path aside = setAside(standing.recordPath);
        standing.note = (std::string(read ? "your best run no longer finishes here" : "your best run cannot be read") +
               (aside.empty() ? "" : ": set aside as " + aside.filename().string()));
        return standing;
    }
    // Time and gates come from the replay, not from the file: a record that claims 500 steps but
    // takes 620 stands at 620.
    standing.bestSteps = result.steps;
    standing.bestGates = result.gates;
    const std::uint64_t city = cityFingerprint(route.name);
    // When time, city and simulation all match, the file is left untouched and there is no note.
    if (result.steps == best.steps && best.city == city && best.simulation == kSimulationVersion)
        return standing;
    // The city (or the simulation) changed and the run still finishes: it
    // stays the best, at the time it now takes.
    const int wasSteps = best.steps;
    best.steps = result.steps;
    best.city = city;
    best.simulation = kSimulationVersion;
    writeFileReplacing(standing.recordPath.string(), recordText(best), &error);
    standing.note = (wasSteps == result.steps
               ? "the city changed; your best run still stands at " + formatSteps(wasSteps)
               : "the city changed; your best run now takes " + formatSteps(result.steps) +
                     " (was " + formatSteps(wasSteps) + ")");
    return standing;
}
