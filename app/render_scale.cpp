#include "app/render_scale.h"

#include <cctype>
#include <cstdlib>

bool parseRenderScale(const std::string& text, float& scale) {
    // Digits and one point only: strtod alone would take "inf", "0x1p-1",
    // leading blanks and the like.
    int points = 0, digits = 0;
    for (char c : text) {
        if (c == '.') {
            ++points;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else {
            return false;
        }
    }
    if (digits == 0 || points > 1 || text.size() > 16) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    if (value < kMinRenderScale || value > 1.0) return false;
    scale = static_cast<float>(value);
    return true;
}
