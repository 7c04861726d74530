/*
 * Feeds short control files to the reader and checks the bindings, the messages for bad lines and
 * the printed form. A file is laid over the defaults: an action it doesn't name keeps its default
 * inputs, except for a key that the file gives to another action. Problems come back as text in a
 * list while the controls stay usable, so the tests check both. Whole sets of controls are
 * compared by their printed text.
 */
#include "input/controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace {

Controls read(const std::string& text, std::vector<std::string>& problems) {
    std::istringstream in(text);
    // The second argument is the name that stands before the line number in each message, as in
    // "controls:2:".
    return readControls(in, "controls", problems);
}

// The action's row in the table, by its name in the file.
int row(const char* name) {
    // The comparison is exact, so tests use the table's spelling even though a file may write a
    // name in capitals. An unknown name fails the test but returns row 0, which keeps the caller's
    // index in range.
    for (int a = 0; a < kActionCount; ++a)
        if (std::strcmp(kActions[a].name, name) == 0) return a;
    ADD_FAILURE() << "no action " << name;
    return 0;
}

const Controls::Binding& of(const Controls& c, const char* action) {
    // A reference into the controls passed in, which therefore have to outlive it.
    return c.actions[row(action)];
}

TEST(Controls, DefaultsAreTheGamesOwnKeys) {
    const Controls c = Controls::defaults();
    for (int a = 0; a < kActionCount; ++a) {
        if (!isKeyboardKey(kActions[a].key)) continue;  // a pad shoulder only
        const Controls::Binding& b = c.actions[a];
        ASSERT_GE(b.count, 1) << kActions[a].name;
        EXPECT_EQ(b.inputs[0], keyInput(kActions[a].key)) << kActions[a].name;
        // The keyboard key comes first, and whatever follows it must be something other than a
        // key.
        for (int i = 1; i < b.count; ++i)
            EXPECT_NE(b.inputs[i].kind, BoundInput::Kind::Key) << kActions[a].name;
    }
    EXPECT_EQ(of(c, "camera_3").inputs[0], keyInput(Key::F4));
    EXPECT_EQ(of(c, "rescue").inputs[0], keyInput(Key::Backspace));
    EXPECT_EQ(of(c, "mute").inputs[0], keyInput(Key::M));
    EXPECT_EQ(of(c, "previous_camera").inputs[0], padButtonInput(PadButton::LeftShoulder));
    EXPECT_FLOAT_EQ(c.padDeadZone, 0.2f);
    EXPECT_FLOAT_EQ(c.mouseSensitivity, 1.0f);
    // An empty file, or one of comments only, changes nothing.
    std::vector<std::string> problems;
    EXPECT_EQ(describeControls(read("# nothing\n\n   \n", problems)), describeControls(c));
    EXPECT_TRUE(problems.empty());
}

TEST(Controls, AFileRebindsAndTakesItsKeysFromTheDefaults) {
    std::vector<std::string> problems;
    // The pieces join into one six-line file. It tries a comment after a value, capitals in a
    // name, a minus sign that inverts an axis, and "none", which unbinds.
    const Controls c = read(
        "rescue = r, pad:back   # either\n"
        "Throttle_Up = W, Up\n"
        "steer = -pad:rightx\n"
        "walk = none\n"
        "pad_dead_zone = 0.35\n"
        "mouse_sensitivity = 2.5\n",
        problems);
    // The message is evaluated only if the check fails, so problems[0] is not read from an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems[0];
    EXPECT_EQ(of(c, "rescue").count, 2);
    EXPECT_EQ(of(c, "rescue").inputs[0], keyInput(0x13));
    EXPECT_EQ(of(c, "throttle_up").count, 2);
    // pad:back was the default rescue's: still there.
    const Controls::AxisBinding steer = c.axes[static_cast<int>(AxisAction::Steer)];
    EXPECT_TRUE(steer.bound && steer.inverted && steer.axis == PadAxis::RightX);
    EXPECT_FALSE(c.axes[static_cast<int>(AxisAction::Walk)].bound);
    EXPECT_FLOAT_EQ(c.padDeadZone, 0.35f);
    EXPECT_FLOAT_EQ(c.mouseSensitivity, 2.5f);

    // V given to the rescue leaves the next camera (kept at its default)
    // without it, but with its pad shoulder.
    const Controls v = read("rescue = V\n", problems);
    EXPECT_EQ(of(v, "next_camera").count, 1);
    EXPECT_EQ(of(v, "next_camera").inputs[0].kind, BoundInput::Kind::PadButton);
}

TEST(Controls, BadLinesAreNamedAndKeepTheDefault) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The second case shows that letter case doesn't make a different key. NaN has a case because
    // it compares false with both limits, so a check for "too small or too large" would let it
    // through. Blank lines count in the line numbers, hence 3 and 4 in the last case.
    const Case cases[] = {
        {"left = Left\nleft = A\n", "controls:2: left is already set on line 1"},
        {"left = A\nright = a\n", "controls:2: 'a' is already bound to left on line 1"},
        {"left = A, A\n", "controls:1: 'A' is given twice"},
        {"left = Flux\n", "controls:1: unknown key or pad input 'Flux'"},
        {"left = A,,B\n", "controls:1: an empty input in the list"},
        {"left = A, B, C, D, E\n", "controls:1: more than 4 inputs"},
        {"left =\n", "controls:1: no value for 'left' (write 'none' to leave it unbound)"},
        {"left Left\n", "controls:1: expected 'name = value'"},
        {"fly = Space\n", "controls:1: unknown action 'fly'"},
        {"steer = pad:south\n",
         "controls:1: 'pad:south' is not a pad axis (pad:leftx, -pad:righty, ...)"},
        {"pad_dead_zone = 1\n", "controls:1: '1' is not a number from 0 to 0.95"},
        {"pad_dead_zone = nan\n", "controls:1: 'nan' is not a number from 0 to 0.95"},
        {"mouse_sensitivity = 0\n", "controls:1: '0' is not a number from 0.01 to 100"},
        {"\n\nmouse_sensitivity = 2\nmouse_sensitivity = 3\n",
         "controls:4: mouse_sensitivity is already set on line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        read(c.text, problems);
        // Stops this test here if the count is wrong, since the next line reads the first entry.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], c.problem);
    }
    // The rejected line leaves its action as it was.
    std::vector<std::string> problems;
    // The first line for "left" holds and the second is refused, so A stays bound; "right" never
    // got a valid line and keeps its default.
    const Controls c = read("left = A\nleft = B\nright = Nope\n", problems);
    EXPECT_EQ(of(c, "left").inputs[0], keyInput(0x1E));
    EXPECT_EQ(of(c, "right").inputs[0], keyInput(Key::Right));
    EXPECT_EQ(problems.size(), 2u);
}

TEST(Controls, WhatIsPrintedReadsBackTheSame) {
    std::vector<std::string> problems;
    const Controls c =
        read("quit = pad:start, Q\nlook_y = -pad:righty\npad_dead_zone = 0.1\n", problems);
    const std::string printed = describeControls(c);
    EXPECT_NE(printed.find("quit = pad:start, Q\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("look_y = -pad:righty\n"), std::string::npos);
    // Printing, reading and printing again must give the same text. That covers the actions the
    // short file didn't mention too, since the printed form states them as well.
    EXPECT_EQ(describeControls(read(printed, problems)), printed);
    EXPECT_TRUE(problems.empty());
}

}  // namespace
