#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/drive_recorder.h"
#include "app/frame_observer.h"
#include "app/trial_run.h"
#include "trial/medal.h"
#include "trial/route.h"

// What the game knows of a route before its first run: the player's best
// (checked against the city as it is now) and the author's time.
struct TrialStanding {
    int bestSteps = 0;             // 0: no best yet
    std::vector<int> bestGates;    // the best run's step at each gate
    int authorSteps = 0;           // 0: the route has no author record
    std::filesystem::path recordPath;  // where the best is kept; empty: nowhere
    std::string note;  // what became of the kept best, for the status line
    bool keepRuns = true;  // false: a replay's run, never kept nor said
};

// The steps of the countdown before go: 3, 2, 1, a second each.
inline constexpr int kCountdownSteps = 3 * 60;

// A time trial in the live game: the run itself (countdown, steps, gates),
// Home to start it again, the inputs of each run recorded from go, and at
// the finish the new best kept as a record, written through a new file
// renamed into place. A records folder that cannot be written is said on
// the status line and the runs go on, unkept.
class TrialSession : public FrameObserver {
  public:
    TrialSession(const Route& route, TrialStanding standing, int countdownSteps = kCountdownSteps);
    ~TrialSession() override;

    void afterStartUp() override;
    void afterInput(const FrameInfo& frame) override;
    void afterSimulation(const FrameInfo& frame) override;
    void afterStep(const FrameInfo& frame) override;

    const TrialRun& run() const { return run_; }
    const TrialStanding& standing() const { return standing_; }
    // The time of the run that just finished, and what it earned; the best
    // it is shown against is the one from before it.
    int finishedSteps() const { return run_.phase() == TrialRun::Phase::Finished ? run_.steps() : 0; }
    int previousBest() const { return previousBest_; }
    Medal medal() const { return medalFor(finishedSteps(), standing_.authorSteps); }
    // The last gate's split against the best run, in steps (negative: ahead),
    // and the step it was made at; no split before the first gate or
    // without a best.
    bool hasSplit() const { return splitStep_ > 0; }
    int split() const { return split_; }
    int splitStep() const { return splitStep_; }

  private:
    void startRecording();
    void finish();

    const Route& route_;
    TrialStanding standing_;
    TrialRun run_;
    std::unique_ptr<DriveRecorder> recorder_;
    int recorded_ = -1;     // a descriptor kept on the recording's file, to read it back
    bool stepCounted_ = false;
    bool homeWasDown_ = false;
    bool notePosted_ = false;
    int previousBest_ = 0;
    int split_ = 0;
    int splitStep_ = 0;
    int lastCrossing_ = -1;
};

// Reads the best run kept for `route` in `recordsFolder` and drives it again
// in the city of the working directory: a run that still finishes stays the
// best, with its time brought up to date when the city changed it; one that
// no longer finishes (or cannot be read) is set aside by renaming, never
// deleted. What happened goes to the status line. The game must not be
// running yet. Also reads the author's time from data's records/.
TrialStanding loadTrialStanding(const Route& route, const std::filesystem::path& recordsFolder);
