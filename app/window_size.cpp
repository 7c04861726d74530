#include "app/window_size.h"

#include <cctype>

namespace {

// Digits only, at most five of them, so no overflow and no sign or blank.
bool parseSide(const std::string& text, int& value) {
    if (text.empty() || text.size() > 5) return false;
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value >= kMinWindowSide && value <= kMaxWindowSide;
}

}  // namespace

bool parseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseSide(text.substr(0, x), w) || !parseSide(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}
