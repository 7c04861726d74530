/*
 * Builds the table that says which keys, pad buttons and pad axes drive which action, and writes
 * it out as text. readControls() starts from the defaults and goes through the lines once. Axis
 * and number settings are stored as they are met, but action bindings are held back until the last
 * line, since which defaults lose an input depends on all of them. A refused line is reported and
 * changes nothing, and reading goes on with the next.
 */
#include "input/controls.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <locale>
#include <sstream>

#include "input/name_value_lines.h"
#include "platform/key_codes.h"

namespace {

constexpr const char* kAxisActionNames[kAxisActionCount] = {"steer",  "walk",   "step",
                                                            "look_x", "look_y", "throttle"};
// Entry i belongs to kAxisActionNames[i], so the two lists must be changed together. The enum
// value found here is the index into Controls::axes.
constexpr AxisAction kAxisActionOrder[kAxisActionCount] = {AxisAction::Steer, AxisAction::Walk,
                                                           AxisAction::Step,  AxisAction::LookX,
                                                           AxisAction::LookY, AxisAction::Throttle};

// Keys beyond the replay script's own, by the names a player would write.
constexpr NamedKey kMoreKeyNames[] = {
    {"F9", 0x43},        {"F10", 0x44},        {"F11", 0x57},         {"F12", 0x58},
    {"A", 0x1E},         {"B", 0x30},          {"C", 0x2E},           {"D", 0x20},
    {"E", 0x12},         {"F", 0x21},          {"G", 0x22},           {"H", 0x23},
    {"I", 0x17},         {"J", 0x24},          {"K", 0x25},           {"L", 0x26},
    {"N", 0x31},         {"O", 0x18},          {"Q", 0x10},           {"R", 0x13},
    {"S", 0x1F},         {"T", 0x14},          {"U", 0x16},           {"W", 0x11},
    {"X", 0x2D},         {"Y", 0x15},          {"Z", 0x2C},           {"1", 0x02},
    {"2", 0x03},         {"3", 0x04},          {"4", 0x05},           {"5", 0x06},
    {"6", 0x07},         {"7", 0x08},          {"8", 0x09},           {"9", 0x0A},
    {"0", 0x0B},         {"Space", 0x39},      {"Return", 0x1C},      {"Tab", 0x0F},
    {"LControl", 0x1D},  {"LShift", 0x2A},     {"RShift", 0x36},      {"LAlt", 0x38},
    {"RAlt", 0xB8},      {"End", 0xCF},         {"PageUp", 0xC9},
    {"PageDown", 0xD1},  {"Insert", 0xD2},     {"Delete", 0xD3},      {"Minus", 0x0C},
    {"Equals", 0x0D},    {"Comma", 0x33},      {"Period", 0x34},      {"Slash", 0x35},
    {"Semicolon", 0x27}, {"Apostrophe", 0x28}, {"Grave", 0x29},       {"Backslash", 0x2B},
    {"LBracket", 0x1A},  {"RBracket", 0x1B},   {"KeypadEnter", 0x9C},
};

// The name of a keyboard key in the file, or nullptr: the script's names
// first, so a file and a recording say the same.
const char* keyName(std::uint8_t code) {
    // Checked before the tables, so a script entry whose code is not a keyboard key gives no name
    // here. parseInput() applies the same test to that table.
    if (!isKeyboardKey(code)) return nullptr;
    for (const NamedKey& k : kScriptKeys)
        if (k.code == code) return k.name;
    for (const NamedKey& k : kMoreKeyNames)
        if (k.code == code) return k.name;
    return nullptr;
}

constexpr const char* kPadButtonNames[kPadButtonCount] = {
    "pad:south",         "pad:east",  "pad:west",      "pad:north",      "pad:back",
    "pad:guide",         "pad:start", "pad:leftstick", "pad:rightstick", "pad:leftshoulder",
    "pad:rightshoulder", "pad:dpup",  "pad:dpdown",    "pad:dpleft",     "pad:dpright"};
constexpr const char* kPadAxisNames[kPadAxisCount] = {
    "pad:leftx", "pad:lefty", "pad:rightx", "pad:righty", "pad:lefttrigger", "pad:righttrigger"};

// Tries keys, then pad buttons, then pad axes, and writes to out only when a name matches. Each
// return uses the comma operator: it fills out first and then yields true.
bool parseInput(const std::string& text, BoundInput& out) {
    for (const NamedKey& k : kScriptKeys)
        if (isKeyboardKey(k.code) && sameName(text, k.name)) return out = keyInput(k.code), true;
    for (const NamedKey& k : kMoreKeyNames)
        if (sameName(text, k.name)) return out = keyInput(k.code), true;
    for (int b = 0; b < kPadButtonCount; ++b)
        if (sameName(text, kPadButtonNames[b])) return out = padButtonInput(PadButton(b)), true;
    // A sign is dropped only for the axis names. "-pad:lefty" gives that axis with negative set,
    // while "+pad:lefty" and "pad:lefty" both give it without.
    const bool signedAxis = !text.empty() && (text[0] == '-' || text[0] == '+');
    const std::string axisName = signedAxis ? text.substr(1) : text;
    for (int a = 0; a < kPadAxisCount; ++a)
        if (sameName(axisName, kPadAxisNames[a]))
            return out = padAxisInput(PadAxis(a), text[0] == '-'), true;
    return false;
}

std::string inputName(const BoundInput& in) {
    switch (in.kind) {
        case BoundInput::Kind::None:
            return "none";
        case BoundInput::Kind::Key:
            if (const char* name = keyName(in.code)) return name;
            // A code found in neither table is still shown, as "key" and its decimal number.
            return "key" + std::to_string(in.code);
        case BoundInput::Kind::PadButton:
            // The remainder keeps the index inside the table whatever code the input holds; the
            // axis case below does the same.
            return kPadButtonNames[in.code % kPadButtonCount];
        case BoundInput::Kind::PadAxis:
            return std::string(in.negative ? "-" : "") + kPadAxisNames[in.code % kPadAxisCount];
    }
    return {};
}

bool parseNumber(const std::string& s, float low, float high, float& out) {
    std::istringstream in(s);
    // The classic locale makes '.' the decimal point on every system.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // Requiring the end of the text refuses "0.5x". Both limits are allowed values, and the
    // comparison is written as a negation so that not-a-number fails it as well.
    if (s.empty() || in.fail() || !in.eof() || !(v >= low && v <= high)) return false;
    out = static_cast<float>(v);
    return true;
}

bool binds(const Controls::Binding& b, const BoundInput& in) {
    for (int i = 0; i < b.count; ++i)
        if (b.inputs[i] == in) return true;
    return false;
}

// Closes the gaps in place and keeps the order: removing B from A, B, C leaves A, C with a count
// of 2. Slots from count on may hold old inputs, so readers must stop at count.
void unbind(Controls::Binding& b, const BoundInput& in) {
    int kept = 0;
    for (int i = 0; i < b.count; ++i)
        if (!(b.inputs[i] == in)) b.inputs[kept++] = b.inputs[i];
    b.count = static_cast<std::uint8_t>(kept);
}

// What one accepted line of the file sets.
struct FileBinding {
    // 0 means that no line has set this action; the duplicate checks and the final merge rely on
    // that.
    int line = 0;
    Controls::Binding binding;
};

}  // namespace

Controls Controls::defaults() {
    Controls c;
    for (int a = 0; a < kActionCount; ++a) {
        Controls::Binding& b = c.actions[a];
        // The key goes in before the pad input, which is also the order describeControls() lists
        // them in. An action with neither stays unbound.
        if (isKeyboardKey(kActions[a].key)) b.inputs[b.count++] = keyInput(kActions[a].key);
        if (kActions[a].pad.kind != BoundInput::Kind::None) b.inputs[b.count++] = kActions[a].pad;
    }
    auto axis = [&](AxisAction a, PadAxis pad, bool inverted) {
        c.axes[static_cast<int>(a)] = {pad, inverted, true};
    };
    axis(AxisAction::Steer, PadAxis::LeftX, false);
    axis(AxisAction::Throttle, PadAxis::RightTrigger, false);
    // Pushed up, the stick walks forward; pushed left, it steps left.
    axis(AxisAction::Walk, PadAxis::LeftY, true);
    axis(AxisAction::Step, PadAxis::LeftX, true);
    axis(AxisAction::LookX, PadAxis::RightX, false);
    axis(AxisAction::LookY, PadAxis::RightY, false);
    return c;
}

Controls Controls::forReplay() {
    // Only the dead zone differs from defaults(), so a change to the default bindings changes
    // replays too.
    Controls c = defaults();
    c.padDeadZone = 0;
    return c;
}

Controls readControls(std::istream& in, const std::string& fileName,
                      std::vector<std::string>& problems) {
    Controls c = Controls::defaults();
    FileBinding fromFile[kActionCount];
    int axisLine[kAxisActionCount] = {};
    int deadZoneLine = 0, sensitivityLine = 0;
    NameValueLines lines(in, fileName, problems);
    auto report = [&](const std::string& message) { lines.report(message); };
    // Records the line of the first setting and returns true; a later one is reported and the
    // first stays. Callers test the value before calling this, so a refused value does not block a
    // correct line further down.
    auto setOnce = [&](int& seenOn, const std::string& name) {
        if (seenOn == 0) return seenOn = lines.lineNumber(), true;
        report(name + " is already set on line " + std::to_string(seenOn));
        return false;
    };

    std::string name, value;
    while (lines.next(name, value)) {
        if (value.empty()) {
            report("no value for '" + name + "' (write 'none' to leave it unbound)");
            continue;
        }

        if (sameName(name, "pad_dead_zone") || sameName(name, "mouse_sensitivity")) {
            const bool deadZone = sameName(name, "pad_dead_zone");
            float v = 0;
            if (!(deadZone ? parseNumber(value, 0.0f, 0.95f, v)
                           : parseNumber(value, 0.01f, 100.0f, v))) {
                report(std::string("'") + value + "' is not a number " +
                       (deadZone ? "from 0 to 0.95" : "from 0.01 to 100"));
            } else if (setOnce(deadZone ? deadZoneLine : sensitivityLine, name)) {
                (deadZone ? c.padDeadZone : c.mouseSensitivity) = v;
            }
            continue;
        }

        // Stays -1 when the name is no axis action, and the line is then tried as an ordinary
        // action.
        int axisAction = -1;
        for (int i = 0; i < kAxisActionCount; ++i)
            if (sameName(name, kAxisActionNames[i])) axisAction = i;
        if (axisAction >= 0) {
            const int slot = static_cast<int>(kAxisActionOrder[axisAction]);
            BoundInput input;
            const bool none = sameName(value, "none");
            // A key or button parses correctly but is refused here, because these actions take a
            // whole axis.
            if (!none && (!parseInput(value, input) || input.kind != BoundInput::Kind::PadAxis)) {
                report("'" + value + "' is not a pad axis (pad:leftx, -pad:righty, ...)");
            } else if (setOnce(axisLine[slot], name)) {
                // The sign of the input becomes the inversion: "-pad:lefty" stores LeftY, inverted
                // and bound. For "none" an empty AxisBinding replaces the default.
                c.axes[slot] =
                    none ? Controls::AxisBinding{}
                         : Controls::AxisBinding{PadAxis(input.code), input.negative, true};
            }
            continue;
        }

        int action = -1;
        for (int i = 0; i < kActionCount; ++i)
            if (sameName(name, kActions[i].name)) action = i;
        if (action < 0) {
            report("unknown action '" + name + "'");
            continue;
        }
        // Filled aside and stored only if the whole line is accepted, so one bad item leaves the
        // action with its default inputs.
        Controls::Binding binding;
        std::string problem;
        if (!sameName(value, "none")) {
            std::istringstream items(value);
            std::string item;
            // Stops at the first problem, so a line gives one message. "A,,B" has an empty item
            // and is refused, but a comma after the last item adds none.
            while (problem.empty() && std::getline(items, item, ',')) {
                item = trimBlanks(item);
                BoundInput input;
                if (item.empty()) {
                    problem = "an empty input in the list";
                } else if (!parseInput(item, input)) {
                    problem = "unknown key or pad input '" + item + "'";
                } else if (binds(binding, input)) {
                    problem = "'" + item + "' is given twice";
                } else if (binding.count == Controls::kMaxInputs) {
                    problem = "more than " + std::to_string(Controls::kMaxInputs) + " inputs";
                } else {
                    // Looks only at lines accepted so far, so the earlier line keeps a disputed
                    // input. The action itself is left out because setting it twice has its own
                    // message below.
                    for (int other = 0; other < kActionCount && problem.empty(); ++other) {
                        const FileBinding& f = fromFile[other];
                        if (other != action && f.line != 0 && binds(f.binding, input))
                            problem = "'" + item + "' is already bound to " + kActions[other].name +
                                      " on line " + std::to_string(f.line);
                    }
                    // The count is below kMaxInputs here. The input is added even if the loop
                    // above found a conflict, which has no effect because the binding is then
                    // dropped.
                    binding.inputs[binding.count++] = input;
                }
            }
        }
        if (!problem.empty()) {
            report(problem);
        } else if (fromFile[action].line != 0) {
            report(std::string(kActions[action].name) + " is already set on line " +
                   std::to_string(fromFile[action].line));
        } else {
            // Stored for "none" too, with a count of 0. The line number is what tells an action
            // deliberately left unbound from one the file does not mention.
            fromFile[action] = {lines.lineNumber(), binding};
        }
    }

    // The file's bindings replace the defaults; an input the file gives to
    // one action is taken from any action that kept its default.
    for (int a = 0; a < kActionCount; ++a) {
        if (fromFile[a].line == 0) continue;
        c.actions[a] = fromFile[a].binding;
        for (int other = 0; other < kActionCount; ++other) {
            // Actions set by the file are passed over, as conflicts between them were refused
            // above; this also covers other == a. If the file gives key K to one action and
            // another has K and a pad button by default, the second keeps only the button. An
            // action may end up with no input this way.
            if (fromFile[other].line != 0) continue;
            for (int i = 0; i < fromFile[a].binding.count; ++i)
                unbind(c.actions[other], fromFile[a].binding.inputs[i]);
        }
    }
    return c;
}

std::string describeControls(const Controls& c) {
    std::string out;
    for (int a = 0; a < kActionCount; ++a) {
        out += kActions[a].name;
        out += " = ";
        const Controls::Binding& b = c.actions[a];
        if (b.count == 0) out += "none";
        // The separator goes before every input but the first. The blank after the comma is
        // harmless when read back, since readControls() trims each item.
        for (int i = 0; i < b.count; ++i) out += (i ? ", " : "") + inputName(b.inputs[i]);
        out += '\n';
    }
    for (int i = 0; i < kAxisActionCount; ++i) {
        const Controls::AxisBinding& b = c.axes[static_cast<int>(kAxisActionOrder[i])];
        out += kAxisActionNames[i];
        out += " = ";
        // Inversion is written as the sign parseInput() understands, so the default for walk comes
        // out as "-pad:lefty".
        out += b.bound ? inputName(padAxisInput(b.axis, b.inverted)) : "none";
        out += '\n';
    }
    char numbers[96];
    // %g keeps six significant digits, so 0.1234567 is written as 0.123457. The fixed text takes
    // 38 characters, which leaves ample room in the buffer for two such numbers.
    std::snprintf(numbers, sizeof numbers, "pad_dead_zone = %g\nmouse_sensitivity = %g\n",
                  static_cast<double>(c.padDeadZone), static_cast<double>(c.mouseSensitivity));
    return out + numbers;
}
