#pragma once

#include <cstdint>

#include "app/frame_observer.h"

class ScreenshotSaver;

// The keys that act on the display rather than the game, each once per
// press: F11 and Alt+Enter switch the game's window (g_platform) between
// windowed and borderless fullscreen; F12 saves the frame as the player sees
// it (the overlays drawn, read just before present). They change nothing the
// game reads back: the picture follows the window's size at the next clear.
class DisplayKeys : public FrameObserver {
  public:
    // `screenshots` may be null: F12 then does nothing.
    explicit DisplayKeys(ScreenshotSaver* screenshots) : screenshots_(screenshots) {}

    // Room for a shot at the window's size, before the first frame.
    void afterStartUp() override;
    void afterInput(const FrameInfo& frame) override;
    void frameFinished(const FrameInfo& frame) override;

  private:
    // True on the frame a key goes down (not while it is held).
    bool pressed(std::uint8_t key);

    ScreenshotSaver* screenshots_;
    bool screenshotAsked_ = false;
    bool altWasDown_ = false;
    // Each key's state at the last frame, by key code.
    bool wasDown_[256] = {};
};
