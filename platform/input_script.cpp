/*
 * Parses a text script of frame ranges into lines, then flattens those into spans, stretches of
 * frames with the same keys, mouse events, pad and frame time. The constructor builds the spans
 * once, and the queries then find a frame's span by binary search without going back to the lines.
 * Mouse events and pad states sit in shared arrays that the spans index. A bad line ends the parse
 * with a numbered message and no script.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>

#include "platform/key_codes.h"

namespace {

// The bit of a script key in a span's key set, -1 for any other code.
int keyBit(std::uint8_t code) {
    // The table index is the bit number, and keyState turns it back into a code through the same
    // table.
    for (std::size_t i = 0; i < std::size(kScriptKeys); ++i)
        if (kScriptKeys[i].code == code) return static_cast<int>(i);
    return -1;
}

// A whole non-negative decimal frame number.
bool parseFrame(const std::string& s, int& out) {
    // Nine digits reach at most 999999999, which fits an int, so the atoi below cannot overflow.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::atoi(s.c_str());
    return true;
}

bool parseInt32(const std::string& s, std::int32_t& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // Without any digits `end` stays at the start of the text, so the test that refuses "12x"
    // refuses "x" as well.
    if (errno != 0 || *end != '\0' || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool parseSeconds(const std::string& s, float& out) {
    if (s.empty()) return false;
    std::istringstream in(s);
    // The classic locale keeps the decimal point a dot, whatever the program's global locale is.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // The read must use up the whole text: "0.5s" leaves the s behind, so the end is not reached
    // and the value is refused.
    if (in.fail() || !in.eof() || !std::isfinite(v) || v < 0) return false;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

// A pad axis position, -1 to 1.
bool parseAxis(const std::string& s, float& out) {
    if (s.empty()) return false;
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    float v = 0;
    in >> v;
    // Written as "not inside the range" so that a NaN, which fails both comparisons, would be
    // refused too.
    if (in.fail() || !in.eof() || !(v >= -1.0f && v <= 1.0f)) return false;
    out = v;
    return true;
}

// The pad's script names, in the layout's order.
constexpr const char* kPadButtonNames[kPadButtonCount] = {
    "PadSouth",         "PadEast",  "PadWest",      "PadNorth",      "PadBack",
    "PadGuide",         "PadStart", "PadLeftStick", "PadRightStick", "PadLeftShoulder",
    "PadRightShoulder", "PadUp",    "PadDown",      "PadLeft",       "PadRight"};
// The left trigger's token is the brake's: `lt=` stands for the old layout's
// throttle-down trigger (see ScriptLine).
constexpr const char* kPadAxisNames[kPadAxisCount] = {"lx", "ly", "rx", "ry", "brake", "rt"};
constexpr const char* kThrottleDownTriggerName = "lt";

// The index doubles as the button's bit in padButtons: PadNorth gives 3, so the parser sets the
// bit worth 8. The name table must therefore stay in PadButton order.
int padButtonIndex(const std::string& token) {
    for (int b = 0; b < kPadButtonCount; ++b)
        if (token == kPadButtonNames[b]) return b;
    return -1;
}

// "lx=" and the like: the axis, or -1.
int padAxisIndex(const std::string& token) {
    // The whole text before the equals sign must match a name, so "l=1" finds no axis while
    // "brake=1" gives 4, the left trigger.
    const auto eq = token.find('=');
    if (eq == std::string::npos) return -1;
    for (int a = 0; a < kPadAxisCount; ++a)
        if (token.compare(0, eq, kPadAxisNames[a]) == 0) return a;
    return -1;
}

}  // namespace

// A result of 0 means no such key, and the parser then tries the token as a pad name.
std::uint8_t keyCodeForScriptName(const std::string& name) {
    for (const NamedKey& k : kScriptKeys)
        if (name == k.name) return k.code;
    return 0;
}

InputScript::InputScript(std::vector<ScriptLine> lines) : lines_(std::move(lines)) {
    buildSpans();
}

// One pass over the lines' ends in frame order. What covers a frame changes
// only where a line starts or ends; between two such frames it is one span.
// The held keys are counted, and the lines that set a frame time or queue
// events are kept in file order, so each span costs its own lines only.
void InputScript::buildSpans() {
    struct Edge {
        long long frame;
        int line;
        bool starts;
    };
    std::vector<Edge> edges;
    edges.reserve(lines_.size() * 2);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const int line = static_cast<int>(i);
        edges.push_back({lines_[i].first, line, true});
        // The end edge lies one frame past the inclusive range: 10-20 starts at 10 and ends at 21.
        // The sum is made in a long long so that a last frame of INT_MAX does not overflow.
        edges.push_back({static_cast<long long>(lines_[i].last) + 1, line, false});
    }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.frame < b.frame; });

    constexpr std::size_t kKeys = std::size(kScriptKeys);
    static_assert(kKeys <= 32, "a span keeps its keys in 32 bits");
    int held[kKeys] = {};
    // Covering lines with a dt=, with events, with a pad; by file order.
    std::set<int> timed, moving, padded;
    for (std::size_t e = 0; e < edges.size();) {
        const long long frame = edges[e].frame;
        // Applies every edge of this frame before a span is written, so edges on the same frame
        // need no order among themselves and no two spans start together.
        for (; e < edges.size() && edges[e].frame == frame; ++e) {
            const ScriptLine& l = lines_[static_cast<std::size_t>(edges[e].line)];
            const int step = edges[e].starts ? 1 : -1;
            // Counting keeps a key down while any line still holds it. With one key on 1-10 and
            // 5-20 the count is 2 from frame 5, 1 from 11 and 0 at 21.
            for (std::uint8_t code : l.keys)
                if (const int bit = keyBit(code); bit >= 0) held[bit] += step;
            if (l.frameTime) {
                if (edges[e].starts) timed.insert(edges[e].line); else timed.erase(edges[e].line);
            }
            if (!l.mouse.empty()) {
                if (edges[e].starts) moving.insert(edges[e].line); else moving.erase(edges[e].line);
            }
            if (l.pad) {
                if (edges[e].starts) padded.insert(edges[e].line); else padded.erase(edges[e].line);
            }
        }
        if (frame > std::numeric_limits<int>::max()) break;  // past every frame a run can reach
        // A span stores no end: it lasts until the next one starts. The span written at the last
        // end edge holds nothing, so later frames read as idle.
        Span span;
        span.first = static_cast<int>(frame);
        for (std::size_t bit = 0; bit < kKeys; ++bit)
            if (held[bit] > 0) span.keys |= std::uint32_t{1} << bit;
        if (!timed.empty()) {
            span.hasFrameTime = true;
            // The highest line index is the line furthest down the file, so where two dt= lines
            // overlap the later one wins.
            span.frameTime = *lines_[static_cast<std::size_t>(*timed.rbegin())].frameTime;
        }
        // Copies the covering lines' events in file order up to the buffer size, so the earlier
        // lines keep their place when there are too many.
        span.mouseBegin = static_cast<std::uint32_t>(mouseEvents_.size());
        for (auto it = moving.begin(); it != moving.end() && span.mouseCount < kMouseBufferSize; ++it) {
            for (const MouseEvent& m : lines_[static_cast<std::size_t>(*it)].mouse) {
                if (span.mouseCount == kMouseBufferSize) break;
                mouseEvents_.push_back(m);
                ++span.mouseCount;
            }
        }
        if (!padded.empty()) {
            // Buttons of overlapping lines add up, while an axis takes the value of the last line
            // that sets it. Axes no line sets stay at 0, and a bare Pad gives a pad at rest.
            PadState pad;
            // Kept out of the pad state because it ends up as a key. The last line to set it wins,
            // so a later lt=0 cancels an earlier lt=1.
            float throttleDownTrigger = 0;
            for (const int i : padded) {
                const ScriptLine& l = lines_[static_cast<std::size_t>(i)];
                pad.buttons |= l.padButtons;
                for (int a = 0; a < kPadAxisCount; ++a)
                    if (l.padAxesSet & (1u << a)) pad.axes[a] = l.padAxes[a];
                if (l.throttleDownTriggerSet) throttleDownTrigger = l.throttleDownTrigger;
            }
            // Pushed at all, it held the throttle-down action (replays have
            // no dead zone), which shows under Down.
            if (throttleDownTrigger > 0.0f) span.keys |= std::uint32_t{1} << keyBit(Key::Down);
            padStates_.push_back(pad);
            // Stores the index plus one, which leaves 0 to mean no pad; padState takes the one off
            // again.
            span.pad = static_cast<std::uint32_t>(padStates_.size());
        }
        spans_.push_back(span);
    }
}

const InputScript::Span* InputScript::spanOf(int frame) const {
    // Finds the first span that starts after the frame and steps back one. With spans at 10 and
    // 21, frame 15 gets the first, 21 the second, and 9 gets null.
    const auto after = std::upper_bound(spans_.begin(), spans_.end(), frame,
                                        [](int f, const Span& s) { return f < s.first; });
    return after == spans_.begin() ? nullptr : &*(after - 1);
}

void InputScript::keyState(int frame, std::uint8_t* state256) const {
    // Cleared before the lookup, so a frame ahead of the first span reads as all keys up.
    std::memset(state256, 0, 256);
    const Span* span = spanOf(frame);
    if (!span) return;
    for (std::size_t bit = 0; bit < std::size(kScriptKeys); ++bit)
        if (span->keys & (1u << bit)) state256[kScriptKeys[bit].code] = kKeyDown;
}

std::size_t InputScript::mouseEvents(int frame, MouseEvent* out, std::size_t capacity) const {
    const Span* span = spanOf(frame);
    if (!span) return 0;
    // Each frame of a span gets the same events again, so mx=5 on 1-3 moves by 5 three times.
    // Events beyond the capacity are dropped, not kept for the next call.
    const std::size_t n = std::min<std::size_t>(span->mouseCount, capacity);
    std::copy_n(mouseEvents_.begin() + span->mouseBegin, n, out);
    return n;
}

bool InputScript::padState(int frame, PadState& out) const {
    const Span* span = spanOf(frame);
    // `out` is written either way; the return value tells a scripted pad at rest from no pad.
    out = span && span->pad ? padStates_[span->pad - 1] : PadState{};
    return span && span->pad;
}

float InputScript::frameTime(int frame, float fallback) const {
    const Span* span = spanOf(frame);
    // The flag, not the value, decides, so a scripted dt=0 is returned as 0 and not replaced by
    // the fallback.
    return span && span->hasFrameTime ? span->frameTime : fallback;
}

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& message) {
        error = "script:" + std::to_string(lineNo) + ": " + message;
        return std::nullopt;
    };
    bool fixedStep = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Comes before the header test, which accepts nothing but spaces after the header and
        // would fail on a carriage return.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (lineNo == 1 && raw.rfind(kFixedStepScriptHeader, 0) == 0 &&
            raw.find_first_not_of(' ', std::string(kFixedStepScriptHeader).size()) ==
                std::string::npos)
            fixedStep = true;
        const auto hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::string range;
        if (!(words >> range)) continue;  // blank or comment only

        ScriptLine line;
        line.sourceLine = lineNo;
        // Splits at the first dash only. "-5" leaves an empty first number and "1-2-3" a last
        // number of "2-3", and parseFrame refuses both.
        const auto dash = range.find('-');
        const std::string firstText = range.substr(0, dash);
        if (!parseFrame(firstText, line.first)) return fail("bad frame number '" + firstText + "'");
        line.last = line.first;
        if (dash != std::string::npos) {
            const std::string lastText = range.substr(dash + 1);
            if (!parseFrame(lastText, line.last))
                return fail("bad frame number '" + lastText + "'");
            if (line.last < line.first) return fail("range " + range + " ends before it starts");
        }

        std::string token;
        while (words >> token) {
            if (token.rfind("mx=", 0) == 0 || token.rfind("my=", 0) == 0) {
                std::int32_t count = 0;
                if (!parseInt32(token.substr(3), count))
                    return fail("bad mouse count in '" + token + "'");
                // Each token becomes an event of its own in the order written: mx=3 my=-2 queues 3
                // across, then -2 along y.
                line.mouse.push_back(
                    {token[1] == 'x' ? MouseInput::MoveX : MouseInput::MoveY, 0, count});
            } else if (token.rfind("dt=", 0) == 0) {
                float dt = 0;
                if (!parseSeconds(token.substr(3), dt))
                    return fail("bad frame time in '" + token + "'");
                line.frameTime = dt;
            } else if (const std::uint8_t code = keyCodeForScriptName(token); code != 0) {
                line.keys.push_back(code);
            } else if (token == "Pad") {
                line.pad = true;
            } else if (const int b = padButtonIndex(token); b >= 0) {
                line.pad = true;
                line.padButtons |= 1u << b;
            } else if (token.rfind(std::string(kThrottleDownTriggerName) + "=", 0) == 0) {
                float v = 0;
                if (!parseAxis(token.substr(token.find('=') + 1), v))
                    return fail("bad pad axis position in '" + token + "'");
                line.pad = true;
                line.throttleDownTrigger = v;
                line.throttleDownTriggerSet = true;
            } else if (const int a = padAxisIndex(token); a >= 0) {
                float v = 0;
                if (!parseAxis(token.substr(token.find('=') + 1), v))
                    return fail("bad pad axis position in '" + token + "'");
                line.pad = true;
                line.padAxes[a] = v;
                line.padAxesSet |= 1u << a;
            } else {
                // An unknown word stops the parse, so a misspelt key cannot silently change a run.
                return fail("unknown token '" + token + "'");
            }
        }
        lines.push_back(std::move(line));
    }
    InputScript script(std::move(lines));
    // Set after construction, since the spans do not depend on it.
    script.fixedStep_ = fixedStep;
    return script;
}
