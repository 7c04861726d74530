#include "app/trial_ghost.h"

#include <algorithm>

#include "app/globals.h"
#include "app/trial_replay.h"
#include "app/trial_run.h"

namespace {

// Notes the car's pose after every step of a replayed run.
class PoseTaker : public FrameObserver {
  public:
    explicit PoseTaker(GhostPath& path) : path_(path) {}
    void afterStartUp() override { take(); }
    void afterSimulation(const FrameInfo&) override { take(); }

  private:
    void take() { path_.poses.push_back({g_car.getPosition(), g_car.getRotation()}); }
    GhostPath& path_;
};

}  // namespace

GhostPath ghostPathOf(const Route& route, const TrialRecord& record) {
    GhostPath path;
    std::string error;
    auto script = InputScript::parse(record.script, error);
    if (!script) return path;
    path.poses.reserve(static_cast<std::size_t>(record.steps) + 2);
    PoseTaker taker(path);
    TrialReplayOptions options;
    options.route = &route;
    options.script = std::move(*script);
    options.steps = std::max(scriptSteps(options.script), record.steps + 1);
    options.observers.push_back(&taker);
    runTrialReplay(options);
    return path;
}

TrialGhost::~TrialGhost() {
    if (g_world.ghost == &ghost_) g_world.ghost = nullptr;
}

void TrialGhost::afterStartUp() {
    if (path_.poses.empty()) return;
    // The player's car as loaded: the same mesh, drawn in the ghost's colour.
    ghost_ = g_car;
    shown_ = true;
    g_world.ghost = &ghost_;
    place();
}

void TrialGhost::afterSimulation(const FrameInfo&) {
    if (shown_) place();
}

void TrialGhost::place() {
    // The trial's run placed its car before go: the pose at the step reached.
    const auto last = static_cast<int>(path_.poses.size()) - 1;
    const int step = std::clamp(run_.steps(), 0, last);
    const GhostPath::Pose& pose = path_.poses[static_cast<std::size_t>(step)];
    ghost_.setPosition(pose.position);
    ghost_.setRotation(pose.rotation);
    ghost_.setScale(2, 2, 2);
}
