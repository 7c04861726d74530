#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fixed_step_clock.h"
#include "app/globals.h"
#include "gfx/math/step_maths.h"
#include "report/status_line.h"
#include "tests/app/test_support.h"

namespace {

constexpr float kStep = FixedStepClock::kStepSeconds;

TEST(FixedStepClock, AFrameRunsTheWholeStepsItsTimeHoldsAndCarriesTheRest) {
    struct Case {
        const char* what;
        std::vector<float> frames;
        std::vector<int> steps;
        float blendAfter;
    };
    const Case cases[] = {
        {"60 Hz: a step a frame", {kStep, kStep, kStep}, {1, 1, 1}, 0.0f},
        {"30 Hz: two a frame", {2 * kStep, 2 * kStep}, {2, 2}, 0.0f},
        {"120 Hz: every other frame", {kStep / 2, kStep / 2, kStep / 2}, {0, 1, 0}, 0.5f},
        {"a long frame: 15 steps, the rest dropped", {50.5f * kStep, kStep}, {15, 1}, 0.5f},
        {"a quarter of a step kept past the cap", {20.25f * kStep}, {15}, 0.25f},
        {"no time, no step", {0.0f, -1.0f, NAN, INFINITY}, {0, 0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        FixedStepClock clock;
        std::vector<int> got;
        for (float t : c.frames) got.push_back(clock.addFrame(t));
        EXPECT_EQ(got, c.steps) << c.what;
        EXPECT_NEAR(clock.blend(), c.blendAfter, 1e-4f) << c.what;
    }
}

// Follows a fixed-step run: where the car and the camera stood after each
// step, and what each drawn frame asked of the recording device.
class StepWatcher : public FrameObserver {
  public:
    struct Drawn {
        int stepsBefore = 0;
        Vector3 carDrawnAt;
        Matrix view;
        Vector3 carAfter;  // where the car is once the frame is over
    };
    std::vector<Vector3> carAfterStep, eyeAfterStep, targetAfterStep;
    std::vector<Drawn> drawn;
    bool portableMathsDuringRun = false;

    void afterStartUp() override { portableMathsDuringRun = g_portableStepMaths; }
    void afterStep(const FrameInfo&) override {
        carAfterStep.push_back(g_car.getPosition());
        eyeAfterStep.push_back(g_camera.getEye());
        targetAfterStep.push_back(g_camera.getTarget());
    }
    void afterFrame(const FrameInfo&) override {
        auto* device = dynamic_cast<RecordingDevice*>(g_device);
        ASSERT_NE(device, nullptr);
        Drawn d;
        d.stepsBefore = static_cast<int>(carAfterStep.size());
        d.view = device->getTransform(Transform::View);
        d.carAfter = g_car.getPosition();
        // The car's world transform is the last one set before its mesh is
        // drawn; its fourth row is where it was drawn.
        Matrix world;
        for (const RecordingDevice::Call& call : device->calls) {
            if (call.name == "setTransform" && call.a == static_cast<std::uint32_t>(Transform::World))
                world = call.matrix;
            if (call.name == "drawSubset" && call.object == g_car.getMesh()) {
                d.carDrawnAt = Vector3(world._41, world._42, world._43);
                break;
            }
        }
        device->calls.clear();
        drawn.push_back(d);
    }
};

Vector3 midway(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f, a.z + (b.z - a.z) * 0.5f);
}

// At 120 drawn frames a second a frame runs a step, then one runs none. The
// drawing lies between the last two steps, as far past the older one as the
// frame is past the newer one: on the older one just after a step, halfway
// between them in the frame after. The simulation goes on from where the
// step left everything.
TEST(FixedStepFrames, DrawingLiesBetweenTheLastTwoStepsAndChangesNothing) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    ScriptedRunOptions options;
    options.script = *InputScript::parse("0-59 Up\n30-59 Left\n", error);
    options.fixedStep = true;
    options.frames = 60;
    options.frameTime = kStep / 2;
    options.graphics = GraphicsKind::Recording;
    StepWatcher watcher;
    options.observers.push_back(&watcher);
    const ScriptedRunResult r = runScripted(options);
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(watcher.carAfterStep.size(), 60u);
    EXPECT_TRUE(watcher.portableMathsDuringRun);
    EXPECT_FALSE(g_portableStepMaths) << "the frame-time mode's maths are back after the run";
    EXPECT_STREQ(statusLineText(), "fixed step");

    int halfway = 0;
    int previousSteps = 0;
    for (const StepWatcher::Drawn& d : watcher.drawn) {
        const bool justStepped = d.stepsBefore > previousSteps;
        previousSteps = d.stepsBefore;
        if (d.stepsBefore < 2) continue;
        const std::size_t newer = static_cast<std::size_t>(d.stepsBefore) - 1;
        const std::size_t older = newer - 1;
        EXPECT_EQ(d.carAfter, watcher.carAfterStep[newer]);
        auto drawnAt = [&](const std::vector<Vector3>& after) {
            return justStepped ? after[older] : midway(after[older], after[newer]);
        };
        const Vector3 car = drawnAt(watcher.carAfterStep);
        EXPECT_EQ(d.view, g_camera.viewFrom(drawnAt(watcher.eyeAfterStep),
                                            drawnAt(watcher.targetAfterStep)))
            << "after step " << newer;
        EXPECT_FLOAT_EQ(d.carDrawnAt.x, car.x) << "after step " << newer;
        EXPECT_FLOAT_EQ(d.carDrawnAt.z, car.z) << "after step " << newer;
        halfway += !justStepped;
    }
    EXPECT_GE(halfway, 25);
}

}  // namespace
