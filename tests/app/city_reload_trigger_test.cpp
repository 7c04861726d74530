/*
 * Plays the frame loop for CityReloadTrigger by hand: a test sets g_keyState or the clock, calls
 * betweenFrames() and reads g_cityReloader.lastResult() to see whether a reload took place.
 * RunningTown supplies a loaded town in a data folder whose files the tests rewrite, and
 * afterStartUp() is called before those edits. The trigger, the reloader and the town meet only
 * through the globals, so RunningTown resets them at both ends of its life.
 */
#include "app/city_reload_trigger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/globals.h"
#include "gfx/headless/null_device.h"
#include "map/map_files.h"
#include "platform/events_and_clock.h"
#include "platform/key_codes.h"
#include "tests/app/test_support.h"

namespace fs = std::filesystem;

namespace {

// A millisecond clock the test moves by hand.
class HandClock : public EventsAndClock {
  public:
    std::uint32_t now = 0;
    // Counts the calls to milliseconds(), so that a test can show the time was not even asked for.
    int looks = 0;
    bool pollEvent(WindowEvent&) override { return false; }
    void requestQuit(int) override {}
    bool counterFrequency(std::int64_t&) override { return false; }
    std::int64_t counterTicks() override { return 0; }
    std::uint32_t milliseconds() override {
        ++looks;
        return now;
    }
};

// The game's own town, loaded as start-up loads it, with the car and the
// walker moved away from their start places.
struct RunningTown {
    // The order of these members matters: cwd needs data's path, and since members are destroyed
    // in reverse, the working directory is given back before the folder goes.
    DataFolderWithout data{};
    ScopedWorkingDirectory cwd{data.path()};
    NullDevice device;
    HandClock clock;

    RunningTown() {
        resetGlobals();
        g_device = &device;
        g_cityMap.loadMap(&device);
        g_car.setPosition(Vector3(31, 2, 47));
        g_walker.setPosition(Vector3(-12, 10, 5));
    }
    ~RunningTown() {
        // This body runs before device is destroyed, so the global pointer is cleared while the
        // device still exists.
        g_device = nullptr;
        resetGlobals();
    }
    // Moves placed entry 0 (line 2 of the placement file) to x = 777.
    void moveFirstEntry() {
        // Everything is read into memory first, because opening the same file for writing below
        // empties it. The old entry is read only to be skipped; one line replaces one line, so the
        // count stays right.
        std::ifstream in(data.path() / kPlacementFile);
        std::string count, first, rest;
        std::getline(in, count);
        std::getline(in, first);
        std::stringstream tail;
        tail << in.rdbuf();
        const fs::path path = data.path() / kPlacementFile;
        const auto before = fs::last_write_time(path);
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the file's time is set on the next line.
        std::ofstream(path, std::ios::binary) << count << "\n1,777,0,0,0,\n" << tail.str();
        // Two seconds are added to the old time so that the change shows even when both writes
        // fall within one tick of the file system's clock.
        fs::last_write_time(path, before + std::chrono::seconds(2));
    }
    float firstEntryX() const { return g_cityMap.getPlacedEntry(0).getPosition().x; }
};

TEST(CityReloadTrigger, F9ReloadsOncePerPressAndTheCarAndWalkerStay) {
    RunningTown town;
    // The first flag lets F9 reload, the second turns on watching. Here the changed file alone
    // must do nothing until the key goes down.
    CityReloadTrigger trigger({true, false});
    trigger.afterStartUp();
    town.moveFirstEntry();
    trigger.betweenFrames(town.clock);
    EXPECT_EQ(g_cityReloader.lastResult().reloads, 0);

    g_keyState[Key::F9] = kKeyDown;
    // The key stays down for three frames, which must count as one press.
    for (int frame = 0; frame < 3; ++frame) trigger.betweenFrames(town.clock);
    EXPECT_EQ(g_cityReloader.lastResult().reloads, 1);
    EXPECT_TRUE(g_cityReloader.lastResult().replaced);
    EXPECT_EQ(town.firstEntryX(), 777.0f);
    EXPECT_EQ(g_car.getPosition().x, 31.0f);
    EXPECT_EQ(g_car.getPosition().z, 47.0f);
    EXPECT_EQ(g_walker.getPosition().x, -12.0f);

    // The trigger has to see a frame with the key up before the next press counts. The second
    // reload comes although no file has changed since the first.
    g_keyState[Key::F9] = 0;
    trigger.betweenFrames(town.clock);
    g_keyState[Key::F9] = kKeyDown;
    trigger.betweenFrames(town.clock);
    EXPECT_EQ(g_cityReloader.lastResult().reloads, 2);
    // Without --watch the clock is never read: frames stay as they were.
    EXPECT_EQ(town.clock.looks, 0);
}

// A reload puts the parked cars where the file now says, the pushed one too.
TEST(CityReloadTrigger, AReloadParksTheCarsWhereTheFileNowPutsThem) {
    RunningTown town;
    g_world.setVehicleModel(g_car);
    g_world.placeParkedCars();
    const int shipped = g_world.vehicleCount();
    ASSERT_GT(shipped, 0);
    g_world.vehicle(0).car.setPosition(Vector3(1, 2, 1));  // pushed about
    CityReloadTrigger trigger({true, false});
    trigger.afterStartUp();
    const fs::path path = town.data.path() / kParkedCarFile;
    const auto before = fs::last_write_time(path);
    // One car at x = 30, z = -60 with yaw 0.5. The height of 2 expected below does not come from
    // this line.
    std::ofstream(path, std::ios::binary) << "1\n30,-60,0.5,\n";
    fs::last_write_time(path, before + std::chrono::seconds(2));
    g_keyState[Key::F9] = kKeyDown;
    trigger.betweenFrames(town.clock);
    ASSERT_TRUE(g_cityReloader.lastResult().replaced);
    // Stops the test here on a wrong count, before vehicle(0) is looked at.
    ASSERT_EQ(g_world.vehicleCount(), 1);
    EXPECT_EQ(g_world.vehicle(0).car.getPosition(), Vector3(30, 2, -60));
    EXPECT_EQ(g_world.vehicle(0).car.getYaw(), 0.5f);
}

TEST(CityReloadTrigger, WatchingReloadsAfterAChangeLookingOnceASecond) {
    RunningTown town;
    CityReloadTrigger trigger({false, true});
    trigger.afterStartUp();
    town.clock.now = 1000;
    trigger.betweenFrames(town.clock);
    EXPECT_EQ(g_cityReloader.lastResult().reloads, 0);

    town.moveFirstEntry();
    town.clock.now = 1500;
    trigger.betweenFrames(town.clock);
    EXPECT_EQ(g_cityReloader.lastResult().reloads, 0);  // not a second yet
    town.clock.now = 2000;
    trigger.betweenFrames(town.clock);
    EXPECT_EQ(g_cityReloader.lastResult().reloads, 1);
    EXPECT_EQ(town.firstEntryX(), 777.0f);
    // Another full second has gone by, so a look is due, but the file's time is the one already
    // loaded.
    town.clock.now = 3000;
    trigger.betweenFrames(town.clock);
    EXPECT_EQ(g_cityReloader.lastResult().reloads, 1);  // nothing changed since
}

TEST(CityReloadTrigger, ReplaysOfferNoReload) {
    RunningTown town;
    // Both flags are off, so the held F9 and the changed file together must leave the town as it
    // was loaded.
    CityReloadTrigger trigger({});
    trigger.afterStartUp();
    town.moveFirstEntry();
    g_keyState[Key::F9] = kKeyDown;
    trigger.betweenFrames(town.clock);
    EXPECT_EQ(g_cityReloader.lastResult().reloads, 0);
    EXPECT_NE(town.firstEntryX(), 777.0f);
}

}  // namespace
