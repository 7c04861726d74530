#include "app/hud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "report/status_line.h"
#include "tests/app/test_support.h"

namespace {

struct HudRun {
    std::vector<Frame> frames;  // those asked for, in order
    std::vector<std::string> speeds;
    std::vector<Vector3> carPositions;  // at the end of each frame
};

// The game's real start-up and frames on the default city with `hud` among
// its observers (or none); keeps the picture of the frames in `grab`.
HudRun play(const char* scriptText, int frames, Hud* hud, std::vector<int> grab = {},
         const std::string& name = "") {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    std::string error;
    ScriptedRunOptions options;
    options.script = *InputScript::parse(scriptText, error);
    options.frames = frames;
    if (hud) options.observers.push_back(hud);
    HudRun run;
    options.afterFrame = [&](int frame, float) {
        if (hud) run.speeds.push_back(hud->speedText());
        run.carPositions.push_back(g_car.getPosition());
        for (int g : grab)
            if (g == frame)
                run.frames.push_back(grabFrame(name.empty() ? "" : name + std::to_string(frame)));
    };
    const ScriptedRunResult result = runScripted(options);
    EXPECT_EQ(result.framesRun, frames);
    return run;
}

int differingPixels(const Frame& a, const Frame& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3)
        n += std::memcmp(&a.rgb[i], &b.rgb[i], 3) != 0;
    return n;
}

// The mean row of the car arrow's blue inside the minimap's square, or -1.
double arrowRow(const Frame& f, const MinimapSquare& s) {
    double rows = 0;
    int count = 0;
    for (int y = static_cast<int>(s.top); y < static_cast<int>(s.top + s.size); ++y)
        for (int x = static_cast<int>(s.left); x < static_cast<int>(s.left + s.size); ++x) {
            const std::uint8_t* p = f.at(x, y);
            if (p[0] < 90 && p[1] > 120 && p[1] < 180 && p[2] > 220) {
                rows += y;
                ++count;
            }
        }
    return count > 10 ? rows / count : -1;
}

}  // namespace

TEST(Hud, SpeedReadsZeroAtTheStartAndGrowsAsTheCarSpeedsUp) {
    Hud hud;
    const HudRun run = play("0-179 Up\n", 180, &hud);
    ASSERT_EQ(run.speeds.size(), 180u);
    EXPECT_EQ(run.speeds[0], "0 km/h");
    // Whole km/h read off the text: it climbs through the run.
    const int at1s = std::atoi(run.speeds[60].c_str());
    const int at2s = std::atoi(run.speeds[120].c_str());
    const int at3s = std::atoi(run.speeds[179].c_str());
    EXPECT_GT(at1s, 0);
    EXPECT_GT(at2s, at1s);
    EXPECT_GT(at3s, at2s);
    EXPECT_EQ(run.speeds[179], std::to_string(at3s) + " km/h");
}

TEST(Hud, TheCarArrowMovesDownTheMinimapAsTheCarDrivesSouth) {
    // The car starts facing -z, which is south: down the north-up map.
    Hud hud;
    const HudRun run = play("0-239 Up\n", 240, &hud, {0, 239}, "hud-arrow");
    ASSERT_EQ(run.frames.size(), 2u);
    const MinimapSquare square = hud.minimapSquare(800, 600);
    const double before = arrowRow(run.frames[0], square);
    const double after = arrowRow(run.frames[1], square);
    ASSERT_GE(before, 0) << "no arrow on the first frame";
    ASSERT_GE(after, 0) << "no arrow on the last frame";
    // Sideways it stays put; down it goes by the distance driven at the map's scale.
    const Vector3 start = run.carPositions[0], end = run.carPositions[239];
    ASSERT_LT(end.z, start.z - 10);
    const float scale = square.size / Minimap::kWorldAcross;
    EXPECT_NEAR(after - before, (start.z - end.z) * scale, 1.5);
}

TEST(Hud, WithTheHudHiddenThePictureIsUnchangedPixelForPixel) {
    // Hidden from the first frame, and hidden after showing for a while:
    // either way the frame is the one of a run without a HUD at all.
    const HudRun plain = play("0-59 Up Left\n", 60, nullptr, {5, 59});
    Hud hiddenAtOnce;
    const HudRun hidden = play("0-59 Up Left\n0 H N\n", 60, &hiddenAtOnce, {5, 59});
    Hud shownThenHidden;
    const HudRun later = play("0-59 Up Left\n20 H N\n", 60, &shownThenHidden, {5, 59});
    ASSERT_EQ(plain.frames.size(), 2u);
    EXPECT_EQ(differingPixels(plain.frames[0], hidden.frames[0]), 0);
    EXPECT_EQ(differingPixels(plain.frames[1], hidden.frames[1]), 0);
    EXPECT_GT(differingPixels(plain.frames[0], later.frames[0]), 1000);  // it did show
    EXPECT_EQ(differingPixels(plain.frames[1], later.frames[1]), 0);
}

TEST(Hud, TheHandbrakeShowsWhileItActsAndGoesWhenLetGo) {
    // Pulled for six frames in a parked car, which stays where it is: once
    // let go, the picture is that of a run that never pulled it.
    Hud plainHud;
    const HudRun plain = play("0-5 F1\n", 320, &plainHud, {3, 310});
    Hud pulledHud;
    const HudRun pulled = play("0-5 F1 RControl\n", 320, &pulledHud, {3, 310});
    ASSERT_EQ(pulled.frames.size(), 2u);
    EXPECT_GT(differingPixels(plain.frames[0], pulled.frames[0]), 50);  // the label
    EXPECT_EQ(differingPixels(plain.frames[1], pulled.frames[1]), 0);
}

TEST(Hud, HAndNToggleOncePerPressHoweverLongTheyAreHeld) {
    Hud hud;
    play("0-30 H\n10-12 N\n20 N\n", 40, &hud);
    EXPECT_FALSE(hud.readoutsShown());
    EXPECT_TRUE(hud.minimapShown());
}

TEST(Hud, AMissingFontIsReportedOnceAndTheGameGoesOnWithoutText) {
    Hud hud("/nonexistent/fonts/DejaVuSans.ttf");
    testing::internal::CaptureStderr();
    const HudRun run = play("0-29 Up\n", 30, &hud, {29}, "hud-nofont");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos) << err;
    EXPECT_NE(err.find("fonts-dejavu-core"), std::string::npos) << err;
    EXPECT_EQ(err.find("HUD font", err.find("HUD font") + 1), std::string::npos) << "said twice";
    EXPECT_FALSE(hud.hasText());
    // The bars and the minimap still draw, from flat shapes only.
    ASSERT_GT(hud.lastBatch().size(), 0u);
    for (std::size_t i = 0; i < hud.lastBatch().size(); ++i) EXPECT_LT(hud.lastBatch()[i].u, 0);
    ASSERT_EQ(run.frames.size(), 1u);
    EXPECT_GE(arrowRow(run.frames[0], hud.minimapSquare(800, 600)), 0);
}

TEST(Hud, AStatusLineShowsForAFewSecondsThenGoes) {
    Hud hud;
    std::vector<std::size_t> sizes;
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    ScriptedRunOptions options;
    options.frames = 400;
    options.observers.push_back(&hud);
    options.afterFrame = [&](int frame, float) {
        sizes.push_back(hud.lastBatch().size());
        if (frame == 10) showStatusLine("city reloaded: 2 problems");
    };
    runScripted(options);
    ASSERT_EQ(sizes.size(), 400u);
    EXPECT_GT(sizes[12], sizes[5]);                       // shown from the next frame
    EXPECT_GT(sizes[10 + 60 * 3], sizes[5]);              // still there after three seconds
    EXPECT_EQ(sizes[10 + 60 * 5], sizes[5]);              // gone after five
}

// Light pixels at the right end of the speed panel, where reverse shows.
int lightPixelsWhereReverseShows(const Frame& f) {
    int n = 0;
    for (int y = 504; y < 576; ++y)
        for (int x = 200; x < 262; ++x) {
            const std::uint8_t* p = f.at(x, y);
            n += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    return n;
}

TEST(Hud, AnRShowsWhileTheCarIsInReverse) {
    // The brake held from the start puts the car in reverse; let go, it leaves it.
    Hud hud;
    const HudRun run = play("0-59 Space\n", 70, &hud, {0, 59, 69}, "hud-reverse");
    ASSERT_EQ(run.frames.size(), 3u);
    EXPECT_GT(lightPixelsWhereReverseShows(run.frames[0]), 20);
    EXPECT_GT(lightPixelsWhereReverseShows(run.frames[1]), 20);
    EXPECT_EQ(lightPixelsWhereReverseShows(run.frames[2]), 0);
    EXPECT_GT(run.carPositions[59].z, run.carPositions[0].z + 1.0f);  // backed up, facing -z
}
