/*
 * Rebuilds the time trial's shapes and text from the session's state for every presented frame,
 * and hands them to the device's overlay in a single draw. The add functions only append to the
 * shared batch, in window pixels with y growing downward, while each line of text is also recorded
 * in a fixed buffer. Both are emptied at the start of a build and stay readable until the next
 * one.
 */
#include "app/trial_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/globals.h"
#include "app/hud.h"
#include "app/hud_text.h"
#include "app/trial_session.h"
#include "gfx/device.h"
#include "trial/medal.h"

namespace {

constexpr OverlayColor kPanel{16, 20, 26, 200};
constexpr OverlayColor kLight{245, 245, 245, 255};
constexpr OverlayColor kAhead{110, 230, 120, 255};
constexpr OverlayColor kBehind{255, 120, 90, 255};
constexpr OverlayColor kGate{255, 150, 30, 255};
constexpr OverlayColor kGhost{140, 200, 255, 255};
// Indexed by the medal's integer value, so the order here must match that of the enum.
constexpr OverlayColor kMedal[] = {{200, 200, 200, 255},  // none
                                   {205, 127, 50, 255},   // bronze
                                   {192, 192, 205, 255},  // silver
                                   {255, 205, 60, 255}};  // gold
constexpr float kMargin = 12;

// A thick segment between two points, as a quad.
void addBar(OverlayBatch& batch, float x0, float y0, float x1, float y1, float thickness,
            OverlayColor color) {
    // The normal is the segment's direction turned a quarter and scaled to half the thickness.
    // From (0, 0) to (10, 0) with thickness 4 it is (0, 2), which gives the corners (0, 2), (10,
    // 2), (10, -2), (0, -2).
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment without length has no direction and would divide by zero; written this way round,
    // the test turns away NaN too.
    if (!(length > 0)) return;
    const float nx = -dy / length * thickness / 2, ny = dx / length * thickness / 2;
    const float corners[] = {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny};
    batch.convex(corners, 4, color);
}

}  // namespace

// The text is recorded even when no font is loaded, so lastText() does not depend on one.
void TrialHud::addText(float x, float baseline, bool large, const char* text, OverlayColor color) {
    const HudFont& font = hud_.font();
    if (font.loaded())
        ::addText(batch_, font, large ? TextSize::Large : TextSize::Small, x, baseline, text, color);
    const std::size_t n = std::strlen(text);
    // The 2 is for the newline and the terminator. A line that doesn't fit is left out of the
    // record whole, though it is still drawn, and the buffer stays terminated.
    if (textUsed_ + n + 2 < sizeof text_) {
        std::memcpy(text_ + textUsed_, text, n);
        textUsed_ += n;
        text_[textUsed_++] = '\n';
        text_[textUsed_] = '\0';
    }
}

// Top left: the route, the time large, the gate and the lap, the last split.
void TrialHud::addPanelAndTimes(int, int) {
    const TrialRun& run = session_.run();
    const Route& route = run.route();
    const GateProgress& p = run.progress();
    const bool finished = run.phase() == TrialRun::Phase::Finished;
    batch_.rect(kMargin, kMargin, kMargin + 260, kMargin + 132, kPanel);
    char line[96];
    addText(kMargin + 12, kMargin + 26, false, route.title.c_str(), kLight);
    addText(kMargin + 12, kMargin + 74, true, formatSteps(run.steps()).c_str(), kLight);
    const int gates = route.gateCount;
    // Crossings count on across laps, so the remainder finds the gate within this lap: 5 crossed
    // on a route of 4 gives gate 2. After the finish the remainder would wrap to 1, hence the
    // separate case. The max avoids a remainder by zero, and the min then shows 0 for a route
    // without gates.
    const int gate = finished ? gates : std::min(p.crossed() % std::max(gates, 1) + 1, gates);
    const int lap = finished ? route.laps : p.lap();
    std::snprintf(line, sizeof line, "gate %d/%d   lap %d/%d", gate, gates, lap, route.laps);
    addText(kMargin + 12, kMargin + 100, false, line, kLight);
    // A split shows for three seconds after its gate.
    if (session_.hasSplit() && run.steps() - session_.splitStep() < 3 * kStepsPerSecond) {
        // Negative means faster than the run compared with; level counts as ahead.
        const int split = session_.split();
        addText(kMargin + 12, kMargin + 124, false, formatSplit(split).c_str(),
                split <= 0 ? kAhead : kBehind);
    }
}

// Big in the middle: 3, 2, 1, then "go" for a second.
void TrialHud::addCountdown(int width, int height) {
    const TrialRun& run = session_.run();
    const char* text = nullptr;
    char digit[16];
    if (run.phase() == TrialRun::Phase::Countdown) {
        // Rounds up, so the digit changes on whole seconds and 0 is never shown. At 60 steps a
        // second, 180 to 121 steps left show 3, and the last 60 show 1.
        std::snprintf(digit, sizeof digit, "%d", (run.countdownLeft() + kStepsPerSecond - 1) / kStepsPerSecond);
        text = digit;
    } else if (run.phase() == TrialRun::Phase::Running && run.steps() < kStepsPerSecond) {
        text = "GO";
    }
    if (!text) return;
    const HudFont& font = hud_.font();
    // Without a font the width can't be measured; 40 still gives the panel a size.
    const float w = font.loaded() ? textWidth(font, TextSize::Large, text) : 40;
    const float x = std::round(static_cast<float>(width) / 2 - w / 2);
    const float y = std::round(static_cast<float>(height) / 3);
    batch_.rect(x - 24, y - 64, x + w + 24, y + 16, kPanel);
    addText(x, y, true, text, kLight);
}

// The next gate: a bar on the minimap, and a marker over its middle in the
// world, or at the window's edge when it lies out of view.
void TrialHud::addNextGate(int width, int height) {
    const TrialRun& run = session_.run();
    // With the route finished or without gates there is no next gate to look up in the list.
    if (run.phase() == TrialRun::Phase::Finished || run.route().gateCount == 0) return;
    const RouteGate& g = run.route().gates[static_cast<std::size_t>(run.progress().nextGate())];
    if (hud_.minimapShown()) {
        const MinimapSquare square = hud_.minimapSquare(width, height);
        float x0, y0, x1, y1;
        hud_.minimap().toPixels(square, g.x1, g.z1, x0, y0);
        hud_.minimap().toPixels(square, g.x2, g.z2, x1, y1);
        const float l = square.left, t = square.top, r = l + square.size, b = t + square.size;
        auto inside = [&](float x, float y) { return x >= l && x <= r && y >= t && y <= b; };
        // The bar is not clipped, so a gate with either end off the minimap's square is left out.
        if (inside(x0, y0) && inside(x1, y1)) addBar(batch_, x0, y0, x1, y1, 4, kGate);
        if (world().ghost)
            hud_.minimap().addDot(batch_, square, world().ghost->getPosition(), kGhost);
    }
    const Camera& camera = world().camera;
    // The marker's anchor is the midpoint between the gate's ends, at height 3.
    const Vector4 clip = transformPoint(
        Vector3((g.x1 + g.x2) / 2, 3, (g.z1 + g.z2) / 2),
        matrixMultiply(camera.getView(), camera.getProjection()));
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    float x = w / 2, y = h / 2;
    bool inView = false;
    // At or behind the camera's plane the division by w would blow up or mirror the point, so such
    // a gate never counts as in view.
    if (clip.w > 0.1f) {
        // Maps -1..1 to the window, with y flipped: in 800 by 600, (0.5, 0.5) after the division
        // lands at (600, 150).
        x = (clip.x / clip.w + 1) / 2 * w;
        y = (1 - clip.y / clip.w) / 2 * h;
        inView = x >= 0 && x <= w && y >= 0 && y <= h;
    }
    if (inView) {
        const float s = 12;
        const float diamond[] = {x, y - s, x + s, y, x, y + s, x - s, y};
        batch_.convex(diamond, 4, kGate);
        return;
    }
    // Out of view: a triangle at the edge, on the side the gate lies.
    float dx = clip.w > 0.1f ? x - w / 2 : -(clip.x), dy = clip.w > 0.1f ? y - h / 2 : clip.y;
    const float n = std::sqrt(dx * dx + dy * dy);
    // Without a direction there is nothing to point at, and no marker is drawn.
    if (!(n > 0)) return;
    dx /= n, dy /= n;
    // The triangle moves on a circle, not along the window's border: in 800 by 600 its radius is
    // 270.
    const float reach = std::min(w, h) / 2 - 30;
    const float cx = w / 2 + dx * reach, cy = h / 2 + dy * reach;
    // The tip lies 16 pixels ahead and the base corners 10 to each side: pointing right, (cx + 16,
    // cy), (cx, cy + 10), (cx, cy - 10).
    const float tri[] = {cx + dx * 16, cy + dy * 16, cx - dy * 10, cy + dx * 10, cx + dy * 10,
                         cy - dx * 10};
    batch_.convex(tri, 3, kGate);
}

// The finish: the time, the best before it, the medal, and what next.
void TrialHud::addFinishPanel(int width, int height) {
    const int steps = session_.finishedSteps();
    // Zero steps stands for a run not finished yet.
    if (steps == 0) return;
    const float left = std::round(static_cast<float>(width) / 2 - 190);
    const float top = std::round(static_cast<float>(height) / 2 - 110);
    batch_.rect(left, top, left + 380, top + 220, kPanel);
    char line[96];
    std::snprintf(line, sizeof line, "finished  %s", formatSteps(steps).c_str());
    addText(left + 20, top + 50, true, line, kLight);
    const int best = session_.previousBest();
    if (best > 0) {
        std::snprintf(line, sizeof line, "best %s  (%s)", formatSteps(best).c_str(),
                      formatSplit(steps - best).c_str());
    } else {
        std::snprintf(line, sizeof line, "best %s  (your first)", formatSteps(steps).c_str());
    }
    // Equalling the best keeps the plain colour; a first run, with no best before it, gets the
    // better one.
    addText(left + 20, top + 90, false, line, steps < best || best == 0 ? kAhead : kLight);
    const Medal medal = session_.medal();
    const int author = session_.standing().authorSteps;
    // A route without an author's time gets no medal line.
    if (author > 0) {
        std::snprintf(line, sizeof line, "medal: %s   (author %s)", medalName(medal),
                      formatSteps(author).c_str());
        addText(left + 20, top + 124, false, line, kMedal[static_cast<int>(medal)]);
    }
    addText(left + 20, top + 190, false, "Home to retry, Tab for the menu", kLight);
}

void TrialHud::build(int width, int height) {
    batch_.clear();
    // Reset before the size check, so a window without area leaves an empty batch and text, not
    // the last frame's.
    textUsed_ = 0;
    text_[0] = '\0';
    if (width <= 0 || height <= 0) return;
    addNextGate(width, height);
    addPanelAndTimes(width, height);
    addCountdown(width, height);
    addFinishPanel(width, height);
}

void TrialHud::beforePresent(const FrameInfo&) {
    // With no device or no overlay nothing is built, and the previous batch and text stay as they
    // were.
    Overlay* overlay = g_device ? g_device->overlay() : nullptr;
    if (!overlay) return;
    int width = 0, height = 0;
    overlay->size(width, height);
    build(width, height);
    if (batch_.size() > 0) overlay->draw(batch_.data(), batch_.size(), true);
}
