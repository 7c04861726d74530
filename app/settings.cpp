/*
 * Turns settings text into a GameSettings and back again, with one table, kRows, driving both
 * directions. Reading matches each name to a row and lets apply check and store the value; writing
 * walks the rows in order and prints what each one points at. Lines that cannot be used go to the
 * caller's problem list, and reading carries on with the next line.
 */
#include "app/settings.h"

#include <cstdio>
#include <istream>
#include <locale>
#include <sstream>

#include "input/name_value_lines.h"

namespace {

// The range is checked on the float the setting keeps, so "0.1" is inside
// a range that starts at 0.1f.
bool parseNumber(const std::string& s, float low, float high, double& out) {
    std::istringstream in(s);
    // The classic locale keeps '.' as the decimal point, whatever global locale the program has
    // set.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    const float kept = static_cast<float>(v);
    // Needing eof refuses trailing text: "5x" and "5 " both stop before the end. The range test is
    // negated as a whole so that a NaN, which fails every comparison, would be refused too.
    if (s.empty() || in.fail() || !in.eof() || !(kept >= low && kept <= high)) return false;
    out = v;
    return true;
}

// Switch and Fraction rows store through their member pointer, so a new setting of either kind
// needs only a row here. Percent and Units write volumePercent and mph directly, so a second row
// of those kinds would land in the same field.
enum class Kind { Switch, Percent, Fraction, Units };

// One row per setting: its name in the file, what it takes, where it goes.
struct SettingRow {
    const char* name;
    Kind kind;
    // A Switch row must fill `flag` and a Fraction row `number`, since both are used without a
    // null check; the other pointer stays null.
    bool GameSettings::* flag;
    float GameSettings::* number;
    float low, high;
};

constexpr SettingRow kRows[] = {
    {"volume", Kind::Percent, nullptr, nullptr, kMinVolume, kMaxVolume},
    {"mute", Kind::Switch, &GameSettings::muted, nullptr, 0, 0},
    {"fullscreen", Kind::Switch, &GameSettings::fullscreen, nullptr, 0, 0},
    {"vsync", Kind::Switch, &GameSettings::vsync, nullptr, 0, 0},
    {"render_scale", Kind::Fraction, nullptr, &GameSettings::renderScale, kMinRenderScale,
     kMaxRenderScale},
    {"hud", Kind::Switch, &GameSettings::hud, nullptr, 0, 0},
    {"minimap", Kind::Switch, &GameSettings::minimap, nullptr, 0, 0},
    {"units", Kind::Units, nullptr, nullptr, 0, 0},
    {"invert_mouse_look", Kind::Switch, &GameSettings::invertMouseLook, nullptr, 0, 0},
    {"mouse_sensitivity", Kind::Fraction, nullptr, &GameSettings::mouseSensitivity,
     kMinMouseSensitivity, kMaxMouseSensitivity},
    {"fixed_step", Kind::Switch, &GameSettings::fixedStep, nullptr, 0, 0},
};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

// Sets the row's value from the text, or says why it cannot.
std::string apply(const SettingRow& row, const std::string& value, GameSettings& s) {
    double v = 0;
    switch (row.kind) {
        case Kind::Switch:
            if (sameName(value, "on")) return s.*row.flag = true, std::string();
            if (sameName(value, "off")) return s.*row.flag = false, std::string();
            return "'" + value + "' is not on or off";
        case Kind::Percent:
            // The range is checked first, so the cast to int always fits. "12.5" is refused
            // because 12.5 differs from 12, while "1e2" passes as 100.
            if (!parseNumber(value, row.low, row.high, v) || v != static_cast<int>(v))
                return "'" + value + "' is not a whole number from 0 to 100";
            s.volumePercent = static_cast<int>(v);
            return {};
        case Kind::Fraction: {
            if (!parseNumber(value, row.low, row.high, v)) {
                char range[64];
                // %g rounds to six digits, so a limit of 0.1f reads "0.1" in the message.
                std::snprintf(range, sizeof range, "from %g to %g", static_cast<double>(row.low),
                              static_cast<double>(row.high));
                return "'" + value + "' is not a number " + range;
            }
            s.*row.number = static_cast<float>(v);
            return {};
        }
        case Kind::Units:
            if (sameName(value, "kmh")) return s.mph = false, std::string();
            if (sameName(value, "mph")) return s.mph = true, std::string();
            return "'" + value + "' is not kmh or mph";
    }
    return {};
}

// The fewest digits that read back as the very float: 0.3, not 0.300000012.
std::string shortest(float v) {
    char text[32];
    // %g drops trailing zeros, so 0.3f is done at six digits, while a third needs eight:
    // 0.33333334. Nine digits are enough to tell any two floats apart, which ends the search.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        double back = 0;
        if (parseNumber(text, -1e30f, 1e30f, back) && static_cast<float>(back) == v) break;
    }
    return text;
}

}  // namespace

GameSettings readSettings(std::istream& in, const std::string& fileName,
                          std::vector<std::string>& problems) {
    GameSettings s;
    // The line that set each row, with 0 for a row not set yet.
    int seenOn[kRowCount] = {};
    NameValueLines lines(in, fileName, problems);
    auto report = [&](const std::string& message) { lines.report(message); };
    std::string name, value;
    while (lines.next(name, value)) {
        int row = -1;
        for (int i = 0; i < kRowCount; ++i)
            if (sameName(name, kRows[i].name)) row = i;
        if (row < 0) {
            report("unknown setting '" + name + "'");
            continue;
        }
        if (value.empty()) {
            report("no value for '" + name + "'");
            continue;
        }
        if (seenOn[row] != 0) {
            report(name + " is already set on line " + std::to_string(seenOn[row]));
            continue;
        }
        const std::string problem = apply(kRows[row], value, s);
        if (!problem.empty()) {
            report(problem);
            continue;
        }
        // Recorded only once a value was accepted, so a bad line does not block a later good one:
        // after "volume = 200" is refused, "volume = 50" still counts, and a third volume line is
        // reported as a repeat of the second.
        seenOn[row] = lines.lineNumber();
    }
    return s;
}

std::string describeSettings(const GameSettings& s) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "# Velbrisk's settings, written by its menu. One 'name = value' a line;\n"
           "# switches are on or off. The command line overrides them for one run.\n";
    for (const SettingRow& row : kRows) {
        out << row.name << " = ";
        switch (row.kind) {
            case Kind::Switch:
                out << (s.*row.flag ? "on" : "off");
                break;
            case Kind::Percent:
                out << s.volumePercent;
                break;
            case Kind::Fraction:
                out << shortest(s.*row.number);
                break;
            case Kind::Units:
                out << (s.mph ? "mph" : "kmh");
                break;
        }
        out << "\n";
    }
    return out.str();
}
