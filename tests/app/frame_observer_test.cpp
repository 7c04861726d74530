/*
 * Checks where each observer point falls within a frame, by logging the recording device's calls
 * at every point of a short scripted run. The log entries are compared as text, so an early or
 * late point shows up as a wrong list of calls. Further tests cover a run whose device cannot be
 * created, and the fixed capacity of the observer list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/app/test_support.h"

namespace {

// Writes down, at each point, the frame and what the device has been asked
// since the frame began, so a test sees where each point falls.
class PointLog : public FrameObserver {
  public:
    explicit PointLog(RecordingGraphicsLog& log) : log_(log) {}

    // Start-up belongs to no frame, so it is logged under -1.
    void afterStartUp() override { note("startUp", -1); }
    void afterInput(const FrameInfo& f) override {
        throttleAfterInput.push_back(g_car.getThrottle());
        note("input", f.number);
    }
    void afterSimulation(const FrameInfo& f) override { note("simulation", f.number); }
    void beforePresent(const FrameInfo& f) override { note("beforePresent", f.number); }
    void afterFrame(const FrameInfo& f) override {
        note("frame", f.number);
        // Cleared only after the entry is written, so the frame's end still lists everything and
        // the next frame starts from an empty list.
        if (log_.device) log_.device->calls.clear();
    }

    // "point@frame:calls", the calls being the device's since the last frame ended.
    std::vector<std::string> points;
    std::vector<float> throttleAfterInput;

  private:
    // State-setting calls are left out to keep the entries short. A string still ending in ':' has
    // no call yet and so takes no comma, which gives "simulation@0:clear,beginScene".
    void note(const char* point, int frame) {
        std::string s = std::string(point) + "@" + std::to_string(frame) + ":";
        if (log_.device)
            for (const auto& c : log_.device->calls)
                if (c.name != "setTransform" && c.name != "setMaterial" && c.name != "setTexture" &&
                    c.name != "setRenderSetting")
                    s += (s.back() == ':' ? "" : ",") + c.name;
        points.push_back(s);
    }
    // Held by reference because the device appears in the log only once the run creates it, after
    // this object is built.
    RecordingGraphicsLog& log_;
};

TEST(FrameObservers, EachPointComesAtItsPlaceInTheFrame) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingGraphicsLog log;
    PointLog points(log);
    std::string error;
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 2;
    options.script = *InputScript::parse("0-1 Up\n", error);
    options.makeGraphics = [&] { return makeRecordingGraphics(log); };
    options.observers = {&points};
    // Drops the calls made while loading, so that frame 0 begins with an empty list like frame 1.
    options.afterStartUp = [&](ScriptedPlatform&) { log.device->calls.clear(); };
    runScripted(options);

    // Simulation before any drawing; the overlay point with everything drawn
    // and the scene still open; the end after present.
    ASSERT_EQ(points.points.size(), 1u + 2 * 4);
    // Only the start of the entry is compared, so whatever was called during loading does not
    // matter.
    EXPECT_EQ(points.points[0].rfind("startUp@-1:", 0), 0u);
    for (int frame = 0; frame < 2; ++frame) {
        const std::string n = std::to_string(frame);
        const auto& p = points.points;
        // One start-up entry comes first, then four per frame: frame 0 begins at index 1 and frame
        // 1 at index 5.
        const std::size_t i = 1 + static_cast<std::size_t>(frame) * 4;
        EXPECT_EQ(p[i], "input@" + n + ":");
        EXPECT_EQ(p[i + 1], "simulation@" + n + ":clear,beginScene");
        EXPECT_EQ(p[i + 2].rfind("beforePresent@" + n + ":clear,beginScene,", 0), 0u) << p[i + 2];
        EXPECT_NE(p[i + 2].find("drawSubset"), std::string::npos) << p[i + 2];
        EXPECT_EQ(p[i + 2].find("endScene"), std::string::npos);
        EXPECT_EQ(p[i + 3].rfind("frame@" + n + ":", 0), 0u);
        const std::string tail = ",endScene,present";
        EXPECT_EQ(p[i + 3].substr(p[i + 3].size() - tail.size()), tail);
    }
    // The keys of the frame have acted when its input point comes.
    ASSERT_EQ(points.throttleAfterInput.size(), 2u);
    // Up is held in both frames and each adds 0.1. Sampled before the keys acted, the first value
    // would lack frame 0's step.
    EXPECT_FLOAT_EQ(points.throttleAfterInput[0], 0.1f);
    EXPECT_FLOAT_EQ(points.throttleAfterInput[1], 0.2f);
}

TEST(FrameObservers, WithoutADeviceOnlyTheInputAndFrameEndPointsCome) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    RecordingGraphicsLog log;
    log.failCreate = true;
    PointLog points(log);
    ScriptedRunOptions options;
    options.graphics = GraphicsKind::Null;
    options.frames = 2;
    options.makeGraphics = [&] { return makeRecordingGraphics(log); };
    options.observers = {&points};
    runScripted(options);
    // Comparing the whole list also proves that no simulation or beforePresent entry was logged.
    EXPECT_EQ(points.points, (std::vector<std::string>{
                                 "startUp@-1:", "input@0:", "frame@0:", "input@1:", "frame@1:"}));
}

TEST(FrameObservers, TheListIsFixedAndRefusesOneTooMany) {
    FrameObserver observer;
    FrameObservers list;
    // The same observer is added each time, so repeats are accepted and each one takes a place.
    for (std::size_t i = 0; i < FrameObservers::kCapacity; ++i) EXPECT_TRUE(list.add(observer));
    EXPECT_FALSE(list.add(observer));
    EXPECT_EQ(list.size(), FrameObservers::kCapacity);
}

}  // namespace
