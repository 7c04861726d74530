#include "app/city_reload_trigger.h"

#include <cstdio>

#include "app/globals.h"
#include "platform/events_and_clock.h"
#include "platform/key_codes.h"

void CityReloadTrigger::afterStartUp() {
    if (options_.onKey || options_.watch) g_cityReloader.noteLoaded(g_cityMap);
}

void CityReloadTrigger::betweenFrames(EventsAndClock& clock) {
    if (!options_.onKey && !options_.watch) return;
    // The reload is an action (F9 unless the controls file says otherwise).
    const bool keyDown = options_.onKey && (g_keyState[Key::F9] & kKeyDown) != 0;
    bool reload = keyDown && !keyWasDown_;
    keyWasDown_ = keyDown;
    const std::uint32_t nowMs = options_.watch ? clock.milliseconds() : 0;
    if (options_.watch && nowMs - lastLook_ >= kWatchPeriodMs) {
        lastLook_ = nowMs;
        reload = reload || g_cityReloader.filesChanged();
    }
    if (reload && g_device && g_cityReloader.reload(g_cityMap, g_device, stderr).replaced) {
        // The new city's parked cars stand where its file puts them.
        g_world.placeParkedCars();
    }
}
