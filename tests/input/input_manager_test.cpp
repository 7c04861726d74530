#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "input/camera.h"
#include "input/input_manager.h"
#include "platform/key_codes.h"
#include "sim/car.h"
#include "sim/walker.h"

namespace {

// An input device whose reads return what the test queues, and which counts
// the attempts to hold it.
class FakeDevice : public InputDevice {
  public:
    // One answer to a keyboard read: the result and the codes of the keys that are down. The keys
    // count only when the result is a success.
    struct KeyRead {
        Result result;
        std::vector<std::uint8_t> down;
    };
    struct MouseRead {
        Result result;
        std::vector<MouseEvent> events;
    };

    Result setDataFormat() override { return kInputOk; }
    Result setAccess(InputAccess) override { return kInputOk; }
    Result setEventNotification() override { return kInputOk; }
    Result setBufferSize(std::uint32_t) override { return kInputOk; }
    Result acquire() override {
        ++acquires;
        // Failures are queued by the test; with nothing queued the attempt succeeds. The counter
        // above goes up either way.
        const Result r = acquireResults.empty() ? kInputOk : acquireResults.front();
        if (!acquireResults.empty()) acquireResults.pop_front();
        return r;
    }
    Result unacquire() override { return kInputOk; }
    Result readKeyState(std::uint32_t size, std::uint8_t* state) override {
        KeyRead read{kInputOk, {}};
        if (!keyReads.empty()) {
            // Copied before the pop, which destroys the entry at the front.
            read = keyReads.front();
            keyReads.pop_front();
        }
        if (read.result != kInputOk) {
            // A failed read may leave anything in the buffer it was handed.
            std::memset(state, 0x80, size);
            return read.result;
        }
        // The buffer is cleared first, so a key from an earlier read can't stay down.
        std::memset(state, 0, size);
        for (std::uint8_t code : read.down) state[code] = kKeyDown;
        return kInputOk;
    }
    Result readEvents(MouseEvent* events, std::uint32_t& count) override {
        ++mouseReads;
        if (mouseQueue.empty()) {
            count = 0;
            return kInputOk;
        }
        MouseRead read = mouseQueue.front();
        mouseQueue.pop_front();
        if (read.result != kInputOk) {
            // A failed read reports no events, so the caller finds nothing to use in its array.
            count = 0;
            return read.result;
        }
        // The count comes in as the room in the caller's array and goes out as the number of
        // events written. With room for 16 and 20 queued, the last four are gone, because the
        // entry has already left the queue.
        std::uint32_t n = 0;
        for (const MouseEvent& e : read.events) {
            if (n == count) break;
            events[n++] = e;
        }
        count = n;
        return kInputOk;
    }

    std::deque<KeyRead> keyReads;
    std::deque<MouseRead> mouseQueue;
    std::deque<Result> acquireResults;
    int acquires = 0;
    int mouseReads = 0;
};

// The keyboard-and-mouse seam, handing out the two fake devices.
class FakeKeyboardAndMouse : public KeyboardAndMouse {
  public:
    Result openInput() override { return kInputOk; }
    InputDevice* createInputDevice(InputDeviceKind kind) override {
        // The devices are members, so the pointers stay good for as long as this object lives.
        return kind == InputDeviceKind::Keyboard ? &keyboard : &mouse;
    }

    FakeDevice keyboard;
    FakeDevice mouse;
};

// The game-controller seam: a pad the test plugs in and moves.
class FakePad : public GameControllers {
  public:
    bool readPad(PadState& out) override {
        // An unplugged pad reads as neutral, but the state the test has set is kept for when it is
        // plugged in.
        out = plugged ? state : PadState{};
        return plugged;
    }
    void rumblePad(float, std::uint32_t) override {}

    bool plugged = false;
    PadState state;
    void press(PadButton b, bool down) {
        // The button's enum value is its bit number. The change is seen at the next readPad, so a
        // press and release between two frames goes unnoticed.
        const std::uint32_t bit = 1u << static_cast<int>(b);
        state.buttons = down ? state.buttons | bit : state.buttons & ~bit;
    }
};

struct Rig {
    FakeKeyboardAndMouse platform;
    FakePad pad;
    Car car;
    Walker walker;
    Camera camera;
    InputManager input;
    explicit Rig(const Controls& controls = Controls::defaults())
        : input(&platform, walker, camera, &pad, controls) {
        input.createDevices();
        platform.keyboard.acquires = platform.mouse.acquires = 0;
    }
    // As the game's frame: the keys, then what they make of the car.
    void frame() {
        input.readKeyboard();
        driveCar(input, car);
        input.readMouse();
    }
};

TEST(InputManager, AFailedKeyboardReadKeepsTheLastKeyState) {
    for (Result failure : {kInputNotAcquired, kInputGenericFailure}) {
        Rig rig;
        // The second entry is a failure, so the second frame has to work from the keys of the
        // first: 0.1 of throttle twice.
        rig.platform.keyboard.keyReads = {{kInputOk, {Key::Up}}, {failure, {}}};
        rig.frame();
        rig.frame();
        // The up arrow of the first read counts again; the failed read's
        // buffer (every key down) never reaches the key tables.
        EXPECT_FLOAT_EQ(rig.car.getThrottle(), 0.2f) << failure;
        EXPECT_FALSE(rig.input.quitRequested()) << failure;
        EXPECT_TRUE(rig.input.isDrivingCar()) << failure;
    }
}

TEST(InputManager, EscapeAsksToQuitForTheReadsThatSeeItDown) {
    Rig rig;
    // The request follows the key: it is gone again at the first read that finds Escape up.
    rig.platform.keyboard.keyReads = {{kInputOk, {}}, {kInputOk, {Key::Escape}}, {kInputOk, {}}};
    std::vector<bool> asked;
    for (int i = 0; i < 3; ++i) {
        rig.frame();
        asked.push_back(rig.input.quitRequested());
    }
    EXPECT_EQ(asked, (std::vector<bool>{false, true, false}));
}

TEST(InputManager, ALostKeyboardIsHeldAgainAndReadOnceMore) {
    Rig rig;
    // Both entries are used up within one frame: the lost read, one attempt to hold the device,
    // then the second read. The throttle of 0.1 shows that the key acted once.
    rig.platform.keyboard.keyReads = {{kInputLost, {}}, {kInputOk, {Key::Up}}};
    rig.frame();
    EXPECT_EQ(rig.platform.keyboard.acquires, 1);
    EXPECT_FLOAT_EQ(rig.car.getThrottle(), 0.1f);
}

TEST(InputManager, ALostMouseIsTriedOnceThenLeftUntilTheFocusComesBack) {
    Rig rig;
    FakeDevice& mouse = rig.platform.mouse;
    const MouseEvent turn{MouseInput::MoveX, 0, 50};
    // One entry for each frame below, so the turn comes up in the fourth, after the focus has
    // returned.
    mouse.mouseQueue = {
        {kInputLost, {}}, {kInputNotAcquired, {}}, {kInputNotAcquired, {}}, {kInputOk, {turn}}};
    // One failure only; the attempt made on focus finds the queue empty and succeeds.
    mouse.acquireResults = {kInputGenericFailure};
    rig.frame();  // lost: one attempt to hold it again, which fails
    EXPECT_EQ(mouse.acquires, 1);
    rig.frame();  // not held: no further attempt
    rig.frame();
    EXPECT_EQ(mouse.acquires, 1);
    EXPECT_EQ(rig.walker.getRotation().y, 0.0f);

    rig.input.onFocusGained();
    EXPECT_EQ(mouse.acquires, 2);
    rig.frame();
    // 50 counts at 500 to the radian.
    EXPECT_NEAR(rig.walker.getRotation().y, 0.1f, 1e-6f);
}

TEST(InputManager, LeavingTheCarWithRightCtrlHeldReleasesTheHandbrake) {
    Rig rig;
    rig.platform.keyboard.keyReads = {{kInputOk, {Key::RControl}},
                                      {kInputOk, {Key::RControl, Key::P}},
                                      {kInputOk, {Key::RControl}}};
    rig.frame();
    EXPECT_FLOAT_EQ(rig.car.getHandbrake(), 0.1f);
    // The brake has to be let go at the moment of leaving, since on foot the key no longer reaches
    // the car to release it.
    rig.frame();  // P with right Ctrl still held: out of the car
    EXPECT_FALSE(rig.input.isDrivingCar());
    EXPECT_EQ(rig.car.getHandbrake(), 0.0f);
    rig.frame();  // on foot right Ctrl does nothing to the car
    EXPECT_EQ(rig.car.getHandbrake(), 0.0f);
}

Controls controlsFrom(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> problems;
    Controls c = readControls(in, "controls", problems);
    // For files that are meant to be valid. The message reads problems[0] only when the check
    // fails, so an empty list does no harm.
    EXPECT_TRUE(problems.empty()) << problems[0];
    return c;
}

TEST(InputManager, AReboundKeyActsUnderTheDefaultOneAndTheOldKeyNoLonger) {
    Rig rig(controlsFrom("throttle_up = W\nquit = Q\n"));
    // 0x11 is the code the file's W stands for. The second read presses the default keys, which
    // must now do nothing.
    rig.platform.keyboard.keyReads = {{kInputOk, {0x11}}, {kInputOk, {Key::Up, Key::Escape}}};
    rig.frame();
    // The game, the sound and the recorder see the action under Up.
    EXPECT_EQ(g_keyState[Key::Up], kKeyDown);
    EXPECT_EQ(g_keyState[0x11], 0);
    EXPECT_FLOAT_EQ(rig.car.getThrottle(), 0.1f);
    rig.frame();
    EXPECT_EQ(g_keyState[Key::Up], 0);
    EXPECT_FLOAT_EQ(rig.car.getThrottle(), 0.1f);  // not opened further
    EXPECT_FALSE(rig.input.quitRequested());
}

TEST(InputManager, PadButtonsForRepeatedKeysActOncePerPressHeldOnesWhileHeld) {
    Rig rig;
    rig.pad.plugged = true;
    // Getting out is a toggle that acts in each frame its key is down, so a held button has to
    // count once or the player would go in and out. The handbrake needs the opposite and stays
    // down with its button.
    rig.pad.press(PadButton::North, true);  // get out, as P
    rig.pad.press(PadButton::South, true);  // handbrake, as right Ctrl
    rig.frame();
    EXPECT_EQ(g_keyState[Key::P], kKeyDown);
    EXPECT_FALSE(rig.input.isDrivingCar());
    for (int i = 0; i < 5; ++i) rig.frame();  // still held: no toggling back and forth
    EXPECT_FALSE(rig.input.isDrivingCar());
    EXPECT_EQ(g_keyState[Key::P], 0);
    // A frame with the button up is needed before the next press can count as new.
    rig.pad.press(PadButton::North, false);
    rig.frame();
    rig.pad.press(PadButton::North, true);
    rig.frame();
    EXPECT_TRUE(rig.input.isDrivingCar());
    rig.frame();
    EXPECT_EQ(g_keyState[Key::RControl], kKeyDown);  // held: every frame
    // South was held all along, but on foot it did nothing; the brake has risen by one step since
    // the return to the car.
    EXPECT_FLOAT_EQ(rig.car.getHandbrake(), 0.1f);
}

TEST(InputManager, TheLiveKeyboardsPAndVActOncePerPressFromAnyKeyBoundToThem) {
    // Get in or out bound to E as well: holding either for six frames acts
    // once, as does V; the held frames show the action in the first only, so
    // a recording of them replays to the same.
    Rig rig(controlsFrom("get_in_out = P, E\n"));
    rig.input.setTogglesOncePerPress(true);
    const std::uint8_t kE = 0x12;
    for (int i = 0; i < 6; ++i) rig.platform.keyboard.keyReads.push_back({kInputOk, {Key::V}});
    rig.platform.keyboard.keyReads.push_back({kInputOk, {}});
    rig.platform.keyboard.keyReads.push_back({kInputOk, {Key::V}});
    for (int i = 0; i < 6; ++i) rig.platform.keyboard.keyReads.push_back({kInputOk, {kE}});
    for (int i = 0; i < 6; ++i) rig.platform.keyboard.keyReads.push_back({kInputOk, {Key::P, kE}});
    int vFrames = 0, pFrames = 0, toggles = 0;
    bool driving = true;
    for (int i = 0; i < 20; ++i) {
        rig.frame();
        vFrames += g_keyState[Key::V] == kKeyDown;
        pFrames += g_keyState[Key::P] == kKeyDown;
        toggles += rig.input.isDrivingCar() != driving;
        driving = rig.input.isDrivingCar();
    }
    EXPECT_EQ(vFrames, 2);
    EXPECT_EQ(rig.camera.getMode(), 2);
    // E then P and E together, never let go in between: one press.
    EXPECT_EQ(pFrames, 1);
    EXPECT_EQ(toggles, 1);
}

TEST(InputManager, TheRescueAndThePreviousCameraActOncePerPress) {
    Rig rig;
    rig.camera.setMode(2);
    // Backspace is down for three reads, up for one and down again, which makes two presses and
    // two requests. The previous-camera key is held for two reads but steps once, from mode 2 to
    // 1.
    rig.platform.keyboard.keyReads = {{kInputOk, {Key::Backspace}},
                                      {kInputOk, {Key::Backspace, Key::PreviousCamera}},
                                      {kInputOk, {Key::Backspace, Key::PreviousCamera}},
                                      {kInputOk, {}},
                                      {kInputOk, {Key::Backspace}}};
    int rescues = 0;
    for (int i = 0; i < 5; ++i) {
        rig.frame();
        rescues += rig.input.takeRescueRequest() ? 1 : 0;
        if (i == 0) {
            EXPECT_FALSE(rig.input.takeRescueRequest());  // asking clears it
        }
    }
    EXPECT_EQ(rescues, 2);
    EXPECT_EQ(rig.camera.getMode(), 1);
}

TEST(InputManager, TheLeftStickWalksAndTheRightOneLooksOnFoot) {
    Rig rig;
    rig.pad.plugged = true;
    rig.pad.press(PadButton::North, true);
    rig.frame();
    // Released before the next frame, so that the button has no further part in the test.
    rig.pad.press(PadButton::North, false);
    ASSERT_FALSE(rig.input.isDrivingCar());
    rig.pad.state.axes[static_cast<int>(PadAxis::LeftY)] = -0.9f;  // pushed up
    // The default dead zone is 0.2, so this small push must press neither Left nor Right.
    rig.pad.state.axes[static_cast<int>(PadAxis::LeftX)] = 0.1f;   // inside the dead zone
    rig.pad.state.axes[static_cast<int>(PadAxis::RightX)] = 0.5f;
    rig.frame();
    EXPECT_EQ(g_keyState[Key::Up], kKeyDown);
    EXPECT_EQ(g_keyState[Key::Left] | g_keyState[Key::Right], 0);
    // Half a push for a tenth of a second: 50 counts, a tenth of a radian.
    rig.input.lookWithPad(0.1f);
    EXPECT_NEAR(rig.walker.getRotation().y, 0.1f, 1e-5f);
}

TEST(InputManager, MouseSensitivityScalesTheLookAndCarriesWhatRoundingLeaves) {
    Rig rig(controlsFrom("mouse_sensitivity = 0.5\n"));
    const MouseEvent nudge{MouseInput::MoveX, 0, 25};
    // Each nudge is worth 25 * 0.5 = 12.5 counts. Cutting each to 12 would give 24 / 500 = 0.048,
    // and rounding up 0.052; both fall outside the tolerance around 0.05, so the half count has to
    // be carried over to the second frame.
    rig.platform.mouse.mouseQueue = {{kInputOk, {nudge}}, {kInputOk, {nudge}}};
    rig.frame();
    rig.frame();
    // 12.5 counts twice: 25 in all, half a tenth of a radian.
    EXPECT_NEAR(rig.walker.getRotation().y, 0.05f, 1e-6f);
}

// The car's controls as the keys and the pad give them must take the car
// exactly where the key table's single moves always took it: each arrow a
// step from where the wheels and the throttle stand, the pad's targets only
// without the keys of their pair, and every mix of the two.
TEST(InputManager, ControlsTakeTheCarWhereTheSingleMovesDid) {
    Rig rig;
    rig.pad.plugged = true;
    Car moved;  // by the single moves, from the same key state and pad reading
    std::mt19937 random(7);
    const std::uint8_t keys[] = {Key::Left,     Key::Right, Key::Up,
                                 Key::Down,     Key::RControl, Key::Space};
    auto down = [](std::uint8_t code) { return (g_keyState[code] & kKeyDown) != 0; };
    FakeDevice::KeyRead read{kInputOk, {}};
    for (int frame = 0; frame < 3000; ++frame) {
        // Held for a few frames at a time, so the throttle opens far enough
        // for every mix to matter.
        if (frame % 6 == 0) {
            read.down.clear();
            for (std::uint8_t key : keys)
                if (random() % 3 == 0) read.down.push_back(key);
            const float axes[] = {-1.0f, -0.6f, -0.25f, 0.0f, 0.3f, 0.77f, 1.0f};
            for (PadAxis a : {PadAxis::LeftX, PadAxis::RightTrigger, PadAxis::LeftTrigger})
                rig.pad.state.axes[static_cast<int>(a)] = axes[random() % 7];
        }
        rig.platform.keyboard.keyReads = {read};
        rig.frame();

        const InputManager::PadReading& pad = rig.input.padReading();
        if (down(Key::Left)) moved.steer(-1.0f), moved.setSteeringHeld(true);
        if (down(Key::Right)) moved.steer(1.0f), moved.setSteeringHeld(true);
        if (down(Key::Up)) moved.adjustThrottle(1.0f), moved.setThrottleHeld(true);
        if (down(Key::Down)) moved.adjustThrottle(-1.0f);
        moved.applyHandbrake(down(Key::RControl));
        moved.setBrake(down(Key::Space) ? 1.0f : pad.brake);
        if (pad.steering && !down(Key::Left) && !down(Key::Right))
            moved.steerToward(pad.steer * 45.0f), moved.setSteeringHeld(true);
        if (pad.throttling && !down(Key::Up))
            moved.throttleToward(pad.throttle), moved.setThrottleHeld(true);

        rig.car.simulate(1.0f / 60.0f);
        moved.simulate(1.0f / 60.0f);
        ASSERT_EQ(rig.car.getThrottle(), moved.getThrottle()) << "frame " << frame;
        ASSERT_EQ(rig.car.getSteeringAngle(), moved.getSteeringAngle()) << "frame " << frame;
        ASSERT_EQ(rig.car.getHandbrake(), moved.getHandbrake()) << "frame " << frame;
        ASSERT_EQ(rig.car.getPosition(), moved.getPosition()) << "frame " << frame;
    }
}

// Space brakes in full, the pad's left trigger by its depth (once past the
// dead zone) and no longer lowers the throttle; a pad button given the
// brake brakes in full. Only what is no axis shows under Space.
TEST(InputManager, TheBrakeComesFromSpaceOrTheLeftTriggersDepth) {
    const struct {
        const char* controls;
        bool space;
        float trigger;
        bool west;
        float brake;
        bool underSpace;
    } cases[] = {
        {"", true, 0.0f, false, 1.0f, true},     {"", false, 0.6f, false, 0.6f, false},
        {"", false, 0.15f, false, 0.0f, false},  {"", true, 0.4f, false, 1.0f, true},
        {"brake = pad:west\n", false, 0.8f, true, 1.0f, true},
        {"brake = D, -pad:righty\n", false, 0.0f, false, 0.0f, false},
    };
    for (const auto& c : cases) {
        Rig rig(controlsFrom(c.controls));
        rig.pad.plugged = true;
        rig.pad.state.axes[static_cast<int>(PadAxis::LeftTrigger)] = c.trigger;
        rig.pad.press(PadButton::West, c.west);
        FakeDevice::KeyRead read{kInputOk, {Key::Up}};
        if (c.space) read.down.push_back(Key::Space);
        rig.platform.keyboard.keyReads = {read, read};
        rig.frame();
        rig.input.readKeyboard();
        CarControls controls;
        ASSERT_TRUE(rig.input.drive(rig.car, controls));
        EXPECT_EQ(controls.brake, c.brake) << c.controls << c.trigger;
        EXPECT_EQ(g_keyState[Key::Space] == kKeyDown, c.underSpace) << c.controls << c.trigger;
        EXPECT_FLOAT_EQ(controls.throttle, 0.2f) << "the trigger no longer closes the throttle";
    }
}

TEST(InputManager, AStickPushedUpBrakesByItsDepthWhenBoundSo) {
    Rig rig(controlsFrom("brake = -pad:righty\n"));
    rig.pad.plugged = true;
    rig.pad.state.axes[static_cast<int>(PadAxis::RightY)] = -0.7f;
    rig.frame();
    EXPECT_FLOAT_EQ(rig.car.getBrake(), 0.7f);
    EXPECT_FLOAT_EQ(rig.input.padReading().brake, 0.7f);
}

TEST(InputManager, LeavingTheCarLetsGoOfTheBrake) {
    Rig rig;
    rig.platform.keyboard.keyReads = {{kInputOk, {Key::Space}},
                                      {kInputOk, {Key::Space, Key::P}},
                                      {kInputOk, {Key::Space}}};
    rig.frame();
    EXPECT_EQ(rig.car.getBrake(), 1.0f);
    rig.frame();
    EXPECT_FALSE(rig.input.isDrivingCar());
    EXPECT_EQ(rig.car.getBrake(), 0.0f);
    rig.frame();
    EXPECT_EQ(rig.car.getBrake(), 0.0f);
}

// On foot the keys give the car nothing: it coasts as it was left.
TEST(InputManager, OnFootTheCarGetsNoControls) {
    Rig rig;
    rig.platform.keyboard.keyReads = {{kInputOk, {Key::P}}, {kInputOk, {Key::Up}}};
    rig.frame();
    ASSERT_FALSE(rig.input.isDrivingCar());
    rig.input.readKeyboard();
    CarControls controls;
    EXPECT_FALSE(rig.input.drive(rig.car, controls));
    EXPECT_FALSE(rig.input.seated());
}

}  // namespace
