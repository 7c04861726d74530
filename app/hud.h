#pragma once

#include <string>
#include <utility>

#include "app/frame_observer.h"
#include "app/hud_font.h"
#include "app/minimap.h"
#include "gfx/overlay.h"

// The HUD: the speed, the throttle bar and handbrake while driving, "on
// foot" while walking, the camera mode's name for a moment after it changes,
// the status line, and the minimap in the top right corner. Drawn last in
// each frame, over the scene, at the window's full size. H shows or hides
// the readouts, N the minimap, once per press. It changes nothing the game
// reads back, so replays stay exact with it on or off.
class Hud : public FrameObserver {
  public:
    static constexpr float kCameraNameSeconds = 2;
    static constexpr float kStatusSeconds = 4;

    explicit Hud(std::string fontPath = kHudFontPath) : fontPath_(std::move(fontPath)) {}

    // Bakes the font: without it, one line on standard error, and the HUD
    // goes on with its bars and minimap but no text.
    void afterStartUp() override;
    void afterInput(const FrameInfo& frame) override;
    void afterSimulation(const FrameInfo& frame) override;
    void beforePresent(const FrameInfo& frame) override;

    bool readoutsShown() const { return readoutsShown_; }
    // What H and N switch, set directly (the benchmark alternates them).
    void show(bool readouts, bool minimap) { readoutsShown_ = readouts, minimapShown_ = minimap; }
    bool minimapShown() const { return minimapShown_; }
    // The speed in miles an hour instead of km/h (the player's setting).
    void showMph(bool mph) { mph_ = mph; }
    bool hasText() const { return font_.loaded(); }
    // The baked font whose atlas the overlay holds, for other overlays' text.
    const HudFont& font() const { return font_; }
    // What the last drawn frame showed, for tests: the shapes, the speed text
    // and where the minimap put its square.
    const OverlayBatch& lastBatch() const { return batch_; }
    const char* speedText() const { return speedText_; }
    const Minimap& minimap() const { return minimap_; }
    MinimapSquare minimapSquare(int width, int height) const;

    // Builds this frame's shapes for a window of this size (beforePresent
    // draws them; tests call it without a device).
    void build(int width, int height);

  private:
    void addReadoutShapes(int height);
    void addReadoutText(int width, int height);
    void addBanner(float centreX, float top, const char* text, float alpha);

    std::string fontPath_;
    HudFont font_;
    OverlayBatch batch_;
    std::size_t opaqueCount_ = 0;  // the batch's first shapes, drawn without blending
    Minimap minimap_;
    bool readoutsShown_ = true;
    bool mph_ = false;
    bool minimapShown_ = true;
    bool hWasDown_ = false, nWasDown_ = false;
    int lastCameraMode_ = 0;
    float cameraNameLeft_ = 0;  // seconds the camera's name still shows
    unsigned statusSerial_ = 0;
    float statusLeft_ = 0;
    char speedText_[32] = "0 km/h";
};

// The camera mode's name as the HUD shows it ("chase", "city view", ...).
const char* cameraModeName(int mode);
