/*
 * Rescales the movement events the wrapped device delivers, in place, and keeps each axis's
 * fraction between calls; button events pass through unchanged.
 */
#include "input/scaled_mouse.h"

#include <cmath>
#include <limits>

Result ScaledMouse::readEvents(MouseEvent* events, std::uint32_t& count) {
    const Result r = behind_.readEvents(events, count);
    if (r != kInputOk) return r;
    for (std::uint32_t i = 0; i < count; ++i) {
        MouseEvent& e = events[i];
        if (e.input == MouseInput::Button) continue;
        float& carried = carried_[e.input == MouseInput::MoveX ? 0 : 1];
        const bool turned = invertY_ && e.input == MouseInput::MoveY;
        const double wanted = static_cast<double>(e.data) * (turned ? -sensitivity_ : sensitivity_) + carried;
        // Far beyond any real motion; kept inside what the count can hold.
        const double limit = std::numeric_limits<std::int32_t>::max() / 2;
        const double clamped = wanted > limit ? limit : (wanted < -limit ? -limit : wanted);
        // Truncation goes toward zero, so the remainder keeps the motion's sign: at sensitivity
        // 0.25, four moves of 1 give 0, 0, 0 and then 1.
        const double whole = std::trunc(clamped);
        carried = static_cast<float>(clamped - whole);
        e.data = static_cast<std::int32_t>(whole);
    }
    return r;
}
