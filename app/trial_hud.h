#pragma once

#include "app/frame_observer.h"
#include "gfx/overlay.h"

class Hud;
class TrialSession;

// What a time trial adds over the HUD: the countdown, the time, the gate and
// the lap, the split at each gate against the best run, the next gate as a
// marker in the world and a bar on the minimap, and at the finish a panel
// with the time, the best, the medal and what to press next. Drawn after
// the HUD, with its font; changes nothing the game reads back.
class TrialHud : public FrameObserver {
  public:
    TrialHud(const TrialSession& session, const Hud& hud) : session_(session), hud_(hud) {}

    void beforePresent(const FrameInfo& frame) override;

    // This frame's shapes for a window of this size (tests call it alone).
    void build(int width, int height);
    const OverlayBatch& lastBatch() const { return batch_; }
    // The lines of text the last build drew, joined by '\n', for tests.
    const char* lastText() const { return text_; }

  private:
    void addText(float x, float baseline, bool large, const char* text, OverlayColor color);
    void addPanelAndTimes(int width, int height);
    void addCountdown(int width, int height);
    void addNextGate(int width, int height);
    void addFinishPanel(int width, int height);

    const TrialSession& session_;
    const Hud& hud_;
    OverlayBatch batch_;
    char text_[512] = {};
    std::size_t textUsed_ = 0;
};
