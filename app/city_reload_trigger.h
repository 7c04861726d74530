#pragma once

#include <cstdint>

class EventsAndClock;

// When the city is read again while the game runs: on F9, once per press,
// and with --watch a moment after a map or model file changes (their times
// are looked at about once a second). Replays never ask for it, so they
// stay exact.
struct CityReloadOptions {
    bool onKey = false;
    bool watch = false;
};

class CityReloadTrigger {
  public:
    explicit CityReloadTrigger(CityReloadOptions options) : options_(options) {}

    // Notes the city as start-up loaded it.
    void afterStartUp();
    // Between two frames: reloads g_cityMap into place when asked to. The
    // clock is only read while watching.
    void betweenFrames(EventsAndClock& clock);

  private:
    static constexpr std::uint32_t kWatchPeriodMs = 1000;

    CityReloadOptions options_;
    bool keyWasDown_ = false;
    std::uint32_t lastLook_ = 0;
};
