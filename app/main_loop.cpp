#include "app/game.h"
#include "app/game_menu.h"
#include "app/globals.h"
#include "gfx/math/step_maths.h"
#include "platform/platform.h"
#include "report/status_line.h"

namespace {

// The window's events: a close request ends the game;
// getting the focus back lets the mouse be held again.
void handleWindowEvent(const WindowEvent& event) {
    switch (event.kind) {
        case EventKind::Close:
            g_platform->requestQuit(0);
            break;
        case EventKind::FocusGained:
            // The open menu keeps the pointer; the mouse is held again on resume.
            if (g_input && !(g_menu && g_menu->isOpen())) g_input->onFocusGained();
            break;
        default:
            break;
    }
}

}  // namespace

int initTimer(std::int64_t* lastCount, float* secondsPerTick) {
    std::int64_t frequency = 0;
    if (g_platform->counterFrequency(frequency) && frequency != 0) {
        *lastCount = g_platform->counterTicks();
        *secondsPerTick = static_cast<float>(1.0 / static_cast<double>(frequency));
        return 1;
    }
    *lastCount = static_cast<std::int64_t>(g_platform->milliseconds());
    *secondsPerTick = 0.001f;
    return 0;
}

int runGame(Platform& platform, const GameOptions& options) {
    g_platform = &platform;
    g_observers = options.observers;
    g_menu = options.menu;
    // Before start-up: the city's solid blocks are measured with these too.
    g_portableStepMaths = options.fixedStep;
    initWindow(options);
    // Without a window nothing could ever close the game: it would only spin.
    // The failure has been reported; end here.
    if (!platform.hasWindow()) {
        shutdown();
        g_portableStepMaths = false;
        return 1;
    }
    g_observers.afterStartUp(g_world);
    // Once, after the HUD has started to watch the line.
    if (options.fixedStep) showStatusLine("fixed step");
    CityReloadTrigger cityReload(options.cityReload);
    cityReload.afterStartUp();

    std::int64_t lastCount = 0;
    float secondsPerTick = 0;
    const int useCounter = initTimer(&lastCount, &secondsPerTick);

    FixedStepFrames fixedStepFrames(options.drawBetweenSteps);
    // One event per pass; a frame only when none waits.
    WindowEvent event;
    while (event.kind != EventKind::Quit) {
        if (platform.pollEvent(event)) {
            if (event.kind != EventKind::Quit) handleWindowEvent(event);
            continue;
        }
        const std::int64_t now = useCounter ? platform.counterTicks()
                                            : static_cast<std::int64_t>(platform.milliseconds());
        const float frameTime = static_cast<float>(now - lastCount) * secondsPerTick;
        lastCount = now;
        if (options.fixedStep)
            fixedStepFrames.run(frameTime);
        else
            renderFrame(frameTime);
        g_observers.afterFrame();
        cityReload.betweenFrames(platform);
    }

    shutdown();
    g_portableStepMaths = false;
    return 0;
}
