#include "app/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/globals.h"
#include "app/hud_text.h"
#include "gfx/device.h"
#include "platform/key_codes.h"
#include "report/status_line.h"

namespace {

constexpr OverlayColor kPanel{16, 20, 26, 255};
constexpr OverlayColor kBanner{16, 20, 26, 170};
constexpr OverlayColor kText{245, 245, 245, 255};
constexpr OverlayColor kBarBack{70, 74, 80, 255};
constexpr OverlayColor kThrottle{90, 210, 110, 255};
constexpr OverlayColor kHandbrake{255, 120, 90, 255};
constexpr OverlayColor kCar{60, 150, 255, 255};
constexpr OverlayColor kWalker{80, 230, 90, 255};
constexpr OverlayColor kOtherCar{235, 200, 70, 255};

constexpr float kMargin = 12;
constexpr float kMinimapPixels = 160;

// The clamp lets callers pass time left divided by fade time: 2 s / 0.5 gives 4, which counts as
// fully opaque, while 0.25 s / 0.5 gives 0.5 and turns kBanner's alpha of 170 into 85.
OverlayColor faded(OverlayColor c, float alpha) {
    c.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * std::clamp(alpha, 0.0f, 1.0f));
    return c;
}

// Light text. It always stands on a dark panel, which keeps it readable over
// the bright sky and the road alike; a shadow would double the glyphs the
// software rasterizer blends and add nothing to see.
float addLightText(OverlayBatch& batch, const HudFont& font, TextSize size, float x,
                   float baseline, const char* text, float alpha = 1) {
    return addText(batch, font, size, x, baseline, text, faded(kText, alpha));
}

bool keyDown(std::uint8_t code) {
    return (g_keyState[code] & kKeyDown) != 0;
}

// Leaves out the vertical part, so falling or bouncing does not raise the speed shown.
float horizontalSpeed(const SceneObject& body) {
    const Vector3 v = body.getVelocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// The car's own flag stays set once the handbrake has ever been pulled; the
// label is for the brake acting now.
bool handbrakeHeld(const Car& car) {
    return car.getHandbrake() > 0.0f;
}

}  // namespace

// The table is indexed by the mode number, so its order must match the camera's modes; a number
// outside it gets the fallback name.
const char* cameraModeName(int mode) {
    static const char* const kNames[] = {"watch point",     "overhead",  "chase",
                                         "city view",       "rising overhead", "left side",
                                         "right side",      "trailing",  "first person"};
    if (mode < 0 || mode >= static_cast<int>(std::size(kNames))) return "camera held";
    return kNames[mode];
}

void Hud::afterStartUp() {
    std::string error;
    if (!font_.load(fontPath_, error)) {
        std::fprintf(stderr,
                     "velbrisk: the HUD font '%s' cannot be used (%s); the game goes on without "
                     "the HUD's text (Debian's fonts-dejavu-core provides it)\n",
                     fontPath_.c_str(), error.c_str());
    }
    // The atlas goes to the device once, before the first frame.
    Overlay* overlay = g_device ? g_device->overlay() : nullptr;
    if (overlay && font_.loaded())
        overlay->setAtlas(font_.atlas().data(), HudFont::kAtlasWidth, HudFont::kAtlasHeight);
    lastCameraMode_ = world().camera.getMode();
    statusSerial_ = statusLineSerial();  // only lines set from now on
    minimap_.centreOn(world().playerBody().getPosition());
}

void Hud::afterInput(const FrameInfo& frame) {
    const bool h = keyDown(Key::H), n = keyDown(Key::N);
    if (h && !hWasDown_) readoutsShown_ = !readoutsShown_;
    if (n && !nWasDown_) minimapShown_ = !minimapShown_;
    hWasDown_ = h;
    nWasDown_ = n;

    cameraNameLeft_ = std::max(0.0f, cameraNameLeft_ - frame.frameTime);
    statusLeft_ = std::max(0.0f, statusLeft_ - frame.frameTime);
    if (world().camera.getMode() != lastCameraMode_) {
        lastCameraMode_ = world().camera.getMode();
        cameraNameLeft_ = kCameraNameSeconds;
    }
    if (statusLineSerial() != statusSerial_) {
        statusSerial_ = statusLineSerial();
        statusLeft_ = kStatusSeconds;
    }
}

void Hud::afterSimulation(const FrameInfo&) {
    minimap_.follow(world().playerBody().getPosition());
}

// For a window 1280 wide the square starts at x = 1280 - 12 - 160 = 1108; the height plays no
// part.
MinimapSquare Hud::minimapSquare(int width, int) const {
    return {static_cast<float>(width) - kMargin - kMinimapPixels, kMargin, kMinimapPixels};
}

// The panel reaches 10 pixels past the text on each side and 8 above and below the capitals, hence
// cap + 16. Must be called after opaqueCount_ is set, because both panel and text blend.
void Hud::addBanner(float centreX, float top, const char* text, float alpha) {
    if (!font_.loaded() || !*text) return;
    const float w = textWidth(font_, TextSize::Small, text);
    const float cap = font_.capHeight(TextSize::Small);
    const float left = std::round(centreX - w / 2);
    batch_.rect(left - 10, top, left + w + 10, top + cap + 16, faded(kBanner, alpha));
    addLightText(batch_, font_, TextSize::Small, left, top + 8 + cap, text, alpha);
}

// Bottom left: the speed over the throttle bar, on a dark panel.
struct ReadoutPlace {
    float x, top, barTop, barBottom;
};
static ReadoutPlace readoutPlace(int height) {
    const float bottom = static_cast<float>(height) - kMargin;
    return {kMargin + 12, bottom - 84, bottom - 22, bottom - 12};
}
constexpr float kBarWidth = 120;
constexpr float kPanelWidth = 250;

void Hud::addReadoutShapes(int height) {
    const bool driving = world().playerInCar();
    const ReadoutPlace at = readoutPlace(height);
    batch_.rect(kMargin, at.top, kMargin + kPanelWidth, at.barBottom + 12, kPanel);
    if (!driving) return;
    const float throttle = std::clamp(world().car.getThrottle(), 0.0f, 1.0f);
    batch_.rect(at.x, at.barTop, at.x + kBarWidth, at.barBottom, kBarBack);
    if (throttle > 0) batch_.rect(at.x, at.barTop, at.x + kBarWidth * throttle, at.barBottom, kThrottle);
    // Without a font the handbrake still shows, as a block beside the bar.
    if (handbrakeHeld(world().car) && !font_.loaded())
        batch_.rect(at.x + kBarWidth + 12, at.barTop, at.x + kBarWidth + 32, at.barBottom, kHandbrake);
}

void Hud::addReadoutText(int width, int height) {
    const bool driving = world().playerInCar();
    formatSpeed(horizontalSpeed(world().playerBody()),
                speedText_, sizeof speedText_, mph_);
    if (!font_.loaded()) return;
    const ReadoutPlace at = readoutPlace(height);
    // The number large, the unit small beside it.
    char number[32];
    std::snprintf(number, sizeof number, "%s", speedText_);
    char* space = std::strchr(number, ' ');
    const char* unit = space ? std::strchr(speedText_, ' ') : "";
    if (space) *space = '\0';
    const float baseline = at.top + 10 + font_.capHeight(TextSize::Large);
    const float end = addLightText(batch_, font_, TextSize::Large, at.x, baseline, number);
    addLightText(batch_, font_, TextSize::Small, end, baseline, unit);
    // Reverse shows as the gearbox letter at the panel's right end.
    if (driving && world().car.isInReverse()) {
        const float right = kMargin + kPanelWidth - 12;
        addLightText(batch_, font_, TextSize::Large, right - textWidth(font_, TextSize::Large, "R"),
                     baseline, "R");
    }
    if (!driving) {
        addLightText(batch_, font_, TextSize::Small, at.x, at.barBottom, "on foot");
    } else if (handbrakeHeld(world().car)) {
        const float x = at.x + kBarWidth + 12;
        addText(batch_, font_, TextSize::Small, x, at.barBottom, "handbrake", kHandbrake);
    }
    // Top middle: the camera's name for a moment after it changes, fading
    // out over its last half second.
    if (cameraNameLeft_ > 0)
        addBanner(static_cast<float>(width) / 2, kMargin, cameraModeName(lastCameraMode_),
                  cameraNameLeft_ / 0.5f);
}

void Hud::build(int width, int height) {
    batch_.clear();
    opaqueCount_ = 0;
    if (width <= 0 || height <= 0) return;
    // Opaque shapes first, drawn without blending; then what must blend:
    // the text's soft edges and the fading banners.
    if (minimapShown_) {
        const MinimapSquare square = minimapSquare(width, height);
        minimap_.addCity(batch_, square, world().cityMap);
        // The other cars under the player's own, so it always shows.
        for (int i = 0; i < world().vehicleCount(); ++i) {
            const Car& other = world().vehicle(i).car;
            minimap_.addArrow(batch_, square, other.getPosition(), other.getYaw(), kOtherCar);
        }
        minimap_.addDot(batch_, square, world().walker.getPosition(), kWalker);
        minimap_.addArrow(batch_, square, world().car.getPosition(), world().car.getYaw(), kCar);
    }
    if (readoutsShown_) addReadoutShapes(height);
    opaqueCount_ = batch_.size();
    if (readoutsShown_) addReadoutText(width, height);
    // The status line answers something the player did, so it shows even
    // with the readouts hidden.
    if (statusLeft_ > 0)
        addBanner(static_cast<float>(width) / 2, kMargin + 40, statusLineText(),
                  statusLeft_ / 0.5f);
}

void Hud::beforePresent(const FrameInfo&) {
    Overlay* overlay = g_device ? g_device->overlay() : nullptr;
    if (!overlay) return;
    int width = 0, height = 0;
    overlay->size(width, height);
    build(width, height);
    // The flag turns blending off for the first range and on for the rest; an empty range is
    // skipped.
    if (opaqueCount_ > 0) overlay->draw(batch_.data(), opaqueCount_, false);
    if (batch_.size() > opaqueCount_)
        overlay->draw(batch_.data() + opaqueCount_, batch_.size() - opaqueCount_, true);
}
