#include "platform/input_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include "platform/key_codes.h"

namespace {

struct NamedKey {
    const char* name;
    std::uint8_t code;
};

constexpr NamedKey kScriptKeys[] = {
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"RControl", Key::RControl},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"V", Key::V},
    {"P", Key::P},
    {"Escape", Key::Escape},
};

bool covers(const ScriptLine& l, int frame) {
    return frame >= l.first && frame <= l.last;
}

// A whole non-negative decimal frame number.
bool parseFrame(const std::string& s, int& out) {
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
    if (errno != 0 || *end != '\0' || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool parseSeconds(const std::string& s, float& out) {
    if (s.empty()) return false;
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail() || !in.eof() || !std::isfinite(v) || v < 0) return false;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

}  // namespace

std::uint8_t keyCodeForScriptName(const std::string& name) {
    for (const NamedKey& k : kScriptKeys)
        if (name == k.name) return k.code;
    return 0;
}

void InputScript::keyState(int frame, std::uint8_t* state256) const {
    std::memset(state256, 0, 256);
    for (const ScriptLine& l : lines_) {
        if (!covers(l, frame)) continue;
        for (std::uint8_t code : l.keys) state256[code] = kKeyDown;
    }
}

std::size_t InputScript::mouseEvents(int frame, MouseEvent* out, std::size_t capacity) const {
    std::size_t n = 0;
    for (const ScriptLine& l : lines_) {
        if (!covers(l, frame)) continue;
        for (const MouseEvent& e : l.mouse) {
            if (n == capacity) return n;
            out[n++] = e;
        }
    }
    return n;
}

float InputScript::frameTime(int frame, float fallback) const {
    float dt = fallback;
    for (const ScriptLine& l : lines_)
        if (covers(l, frame) && l.frameTime) dt = *l.frameTime;
    return dt;
}

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& message) {
        error = "script:" + std::to_string(lineNo) + ": " + message;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const auto hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::string range;
        if (!(words >> range)) continue;  // blank or comment only

        ScriptLine line;
        line.sourceLine = lineNo;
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
                line.mouse.push_back(
                    {token[1] == 'x' ? MouseInput::MoveX : MouseInput::MoveY, 0, count});
            } else if (token.rfind("dt=", 0) == 0) {
                float dt = 0;
                if (!parseSeconds(token.substr(3), dt))
                    return fail("bad frame time in '" + token + "'");
                line.frameTime = dt;
            } else if (const std::uint8_t code = keyCodeForScriptName(token); code != 0) {
                line.keys.push_back(code);
            } else {
                return fail("unknown token '" + token + "'");
            }
        }
        script.add(std::move(line));
    }
    return script;
}
