#include "platform/sdl_game_controllers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/drive_recorder.h"
#include "app/globals.h"
#include "app/pad_rumble.h"
#include "app/scripted_run.h"
#include "app/telemetry.h"
#include "tests/app/test_support.h"

namespace {

// A pad made by SDL's virtual joystick driver in the standard layout: no
// hardware, no display. Counts the rumble requests that reach it.
class VirtualPad {
  public:
    explicit VirtualPad(bool canRumble) : canRumble_(canRumble) {}
    ~VirtualPad() { unplug(); }

    void plug() {
        if (index_ >= 0) return;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.userdata = this;
        if (canRumble_) desc.Rumble = onRumble;
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        // Triggers rest at their low end.
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    void unplug() {
        if (index_ < 0) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }
    // Virtual axes run over the joystick's whole range: a trigger from -32768
    // (released) to 32767 (pressed).
    void axis(SDL_GameControllerAxis a, int value) {
        if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value));
    }
    void trigger(SDL_GameControllerAxis a, float depth) {
        axis(a, static_cast<int>(-32768 + depth * 65535));
    }
    void button(SDL_GameControllerButton b, bool down) {
        if (joystick_) SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    int rumbles = 0;
    Uint16 lastRumble = 0;

  private:
    static int onRumble(void* self, Uint16 low, Uint16) {
        auto* pad = static_cast<VirtualPad*>(self);
        ++pad->rumbles;
        pad->lastRumble = low;
        return 0;
    }
    bool canRumble_;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class Pad : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
};

struct PadRun {
    std::string recording, telemetry;
    std::vector<float> steering, throttle, brake, forwardSpeed;
    std::vector<bool> driving;
    std::vector<int> cameraMode;
};

// Runs the game on the real SDL pads, moving the virtual pad before each
// frame's input is read (the callback after frame k sets up frame k + 1);
// records the drive and its telemetry.
PadRun runWithPad(const std::string& script, int frames,
                  const std::function<void(int frame)>& movePad) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    PadRun run;
    char* recBuf = nullptr;
    char* telBuf = nullptr;
    std::size_t recSize = 0, telSize = 0;
    std::FILE* recFile = open_memstream(&recBuf, &recSize);
    std::FILE* telFile = open_memstream(&telBuf, &telSize);
    {
        SdlGameControllers pads;
        DriveRecorder recorder(recFile);
        TelemetryWriter telemetry(telFile);
        telemetry.writeHeader();
        PadRumble rumble;
        std::string error;
        ScriptedRunOptions options;
        options.graphics = GraphicsKind::Null;
        options.frames = frames;
        options.script = *InputScript::parse(script, error);
        options.controls = Controls::defaults();
        options.pads = &pads;
        options.observers = {&rumble};
        movePad(0);
        options.afterStartUp = [&](ScriptedPlatform&) { recorder.watchMouse(); };
        options.afterFrame = [&](int frame, float dt) {
            recorder.endFrame(dt);
            telemetry.writeRow(g_world, frame, dt);
            run.steering.push_back(g_car.getSteeringAngle());
            run.throttle.push_back(g_car.getThrottle());
            run.brake.push_back(g_car.getBrake());
            run.forwardSpeed.push_back(g_car.getLocalVelocity().x);
            run.driving.push_back(g_input->isDrivingCar());
            run.cameraMode.push_back(g_camera.getMode());
            movePad(frame + 1);
        };
        runScripted(options);
        recorder.close();
    }
    std::fclose(telFile);
    run.recording.assign(recBuf, recSize);
    run.telemetry.assign(telBuf, telSize);
    std::free(recBuf);
    std::free(telBuf);
    return run;
}

std::string replayTelemetry(const std::string& recording, int frames) {
    ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buf, &size);
    {
        TelemetryWriter telemetry(f);
        telemetry.writeHeader();
        std::string error;
        ScriptedRunOptions options;
        options.graphics = GraphicsKind::Null;
        options.frames = frames;
        auto script = InputScript::parse(recording, error);
        EXPECT_TRUE(script) << error;
        if (script) options.script = *script;
        options.afterFrame = [&](int frame, float dt) { telemetry.writeRow(g_world, frame, dt); };
        runScripted(options);
    }
    std::fclose(f);
    std::string out(buf, size);
    std::free(buf);
    return out;
}

// A drive on the pad, plugged in late, pulled out and plugged back in: the
// trigger opens the throttle, the stick steers, the north button gets out
// and back in, the shoulders change the camera; on foot the stick walks
// and the other stick looks around.
TEST_F(Pad, APadDriveWithHotPlugRecordsAndReplaysByteForByte) {
    VirtualPad pad(false);
    const int frames = 260;
    const PadRun run = runWithPad("", frames, [&](int f) {
        if (f == 20) pad.plug();
        if (f == 20) pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
        if (f == 60) pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
        if (f == 80) pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        if (f == 100) pad.unplug();
        if (f == 120) pad.plug();                                 // everything at rest again
        if (f == 130) pad.button(SDL_CONTROLLER_BUTTON_Y, true);  // held for 10 frames
        if (f == 140) pad.button(SDL_CONTROLLER_BUTTON_Y, false);
        if (f == 150) pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
        if (f == 150) pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 16000);
        if (f == 190) pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        if (f == 190) pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
        if (f == 200) pad.button(SDL_CONTROLLER_BUTTON_Y, true);
        if (f == 210) pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
        if (f == 230) pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
        if (f == 235) pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    });

    // Nothing before the pad is there; then the throttle climbs at 0.1 a frame.
    EXPECT_EQ(run.throttle[19], 0.0f);
    EXPECT_NEAR(run.throttle[20], 0.1f, 1e-6f);
    EXPECT_NEAR(run.throttle[22], 0.3f, 1e-6f);
    EXPECT_EQ(run.throttle[60], 1.0f);
    // -20000 of 32767 to the left: a target of about -27.5 degrees, reached
    // 10 degrees a frame; released, the wheels come back.
    EXPECT_EQ(run.steering[60], -10.0f);
    EXPECT_EQ(run.steering[61], -20.0f);
    EXPECT_NEAR(run.steering[62], -20000.0f / 32767 * 45, 1e-4f);
    EXPECT_EQ(run.steering[85], 0.0f);
    // Pulled out: the throttle falls as with the key released.
    EXPECT_LT(run.throttle[101], run.throttle[100]);
    EXPECT_EQ(run.throttle[110], 0.0f);
    // Ten frames of the north button: out of the car once.
    EXPECT_TRUE(run.driving[129]);
    for (int f = 130; f < 200; ++f) ASSERT_FALSE(run.driving[f]) << "frame " << f;
    EXPECT_TRUE(run.driving[200]);
    // The right shoulder held for 20 frames: one camera step; the left one back.
    EXPECT_EQ(run.cameraMode[210], run.cameraMode[209] + 1);
    EXPECT_EQ(run.cameraMode[229], run.cameraMode[210]);
    EXPECT_EQ(run.cameraMode[235], run.cameraMode[234] - 1);

    EXPECT_NE(run.recording.find(" rt=1"), std::string::npos) << run.recording.substr(0, 400);
    EXPECT_NE(run.recording.find(" lx=-0.61"), std::string::npos);
    EXPECT_NE(run.recording.find(" rx=0.48"), std::string::npos);
    EXPECT_NE(run.recording.find("130 dt=0.0166666675 P\n"), std::string::npos);
    EXPECT_NE(run.recording.find(" PreviousCamera"), std::string::npos);
    const std::string replayed = replayTelemetry(run.recording, frames);
    EXPECT_EQ(replayed, run.telemetry);
}

TEST_F(Pad, SticksAndTriggersActOnlyPastTheDeadZone) {
    VirtualPad pad(false);
    const PadRun run = runWithPad("", 40, [&](int f) {
        if (f == 0) pad.plug();
        if (f == 0) pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);  // 0.18
        if (f == 0) pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.15f);
        if (f == 10) pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 8192);  // 0.25
        if (f == 10) pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.5f);
    });
    for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(run.steering[f], 0.0f) << "frame " << f;
        EXPECT_EQ(run.throttle[f], 0.0f) << "frame " << f;
    }
    EXPECT_EQ(run.steering[10], 10.0f);
    EXPECT_NEAR(run.steering[11], 8192.0f / 32767 * 45, 1e-4f);
    // The trigger half down holds the throttle at half.
    EXPECT_NEAR(run.throttle[20], 0.5f, 0.01f);
    EXPECT_NEAR(run.throttle[39], 0.5f, 0.01f);
}

// The left trigger brakes by its depth past the dead zone, and held at the
// stop it backs the car up; the recording carries its depth as brake=.
TEST_F(Pad, TheLeftTriggerBrakesByItsDepthAndReverses) {
    VirtualPad pad(false);
    const int frames = 300;
    const PadRun run = runWithPad("", frames, [&](int f) {
        if (f == 0) pad.plug();
        if (f == 0) pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
        if (f == 120) pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
        if (f == 120) pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.1f);  // inside the dead zone
        if (f == 130) pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.5f);
        if (f == 160) pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    });
    EXPECT_EQ(run.brake[125], 0.0f);
    EXPECT_NEAR(run.brake[140], 0.5f, 0.01f);
    EXPECT_EQ(run.brake[200], 1.0f);
    EXPECT_GT(run.forwardSpeed[120], 5.0f);
    EXPECT_LT(run.forwardSpeed[299], -3.0f);  // backing up
    EXPECT_NE(run.recording.find(" brake=1"), std::string::npos);
    EXPECT_EQ(run.recording.find(" Space"), std::string::npos);
    EXPECT_EQ(run.recording.find(" Down"), std::string::npos);
    EXPECT_EQ(replayTelemetry(run.recording, frames), run.telemetry);
}

// From the start, full trigger and the stick to the right run the car into
// the apartment block beside the start street.
void driveIntoTheBlock(VirtualPad& pad, int f) {
    if (f == 0) pad.plug();
    if (f == 0) pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    if (f == 0) pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    if (f == 61) pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
}

TEST_F(Pad, AWallHitShakesThePadWithTheSpeedLost) {
    VirtualPad pad(true);
    runWithPad("", 240, [&](int f) { driveIntoTheBlock(pad, f); });
    ASSERT_GE(pad.rumbles, 1);
    // Hit at about 10 units a second, nine tenths of it lost: about 0.3 of
    // full strength.
    EXPECT_GT(pad.lastRumble, 0.15 * 65535);
    EXPECT_LT(pad.lastRumble, 0.5 * 65535);
}

TEST_F(Pad, APadThatCannotRumbleIsNotAsked) {
    VirtualPad pad(false);
    const PadRun run = runWithPad("", 240, [&](int f) { driveIntoTheBlock(pad, f); });
    EXPECT_EQ(pad.rumbles, 0);
    EXPECT_FALSE(run.telemetry.empty());
}

}  // namespace
