#include "app/game.h"
#include "app/globals.h"
#include "platform/platform.h"

namespace {

// The window's messages: a close request or the window's end ends the game;
// getting the focus back lets the mouse be held again.
void windowProc(const Message& message) {
    switch (message.kind) {
        case MessageKind::Close:
        case MessageKind::Destroy:
            g_platform->postQuitMessage(0);
            break;
        case MessageKind::FocusGained:
            if (g_input) g_input->onFocusGained();
            break;
        default:
            break;
    }
}

}  // namespace

int initTimer(std::int64_t* lastCount, float* secondsPerTick) {
    std::int64_t frequency = 0;
    if (g_platform->queryPerformanceFrequency(frequency) && frequency != 0) {
        *lastCount = g_platform->queryPerformanceCounter();
        *secondsPerTick = static_cast<float>(1.0 / static_cast<double>(frequency));
        return 1;
    }
    *lastCount = static_cast<std::int64_t>(g_platform->timeGetTime());
    *secondsPerTick = 0.001f;
    return 0;
}

int runGame(Platform& platform, const GameOptions& options) {
    g_platform = &platform;
    initWindow(options);
    if (options.afterStartUp) options.afterStartUp(options.afterStartUpContext);

    std::int64_t lastCount = 0;
    float secondsPerTick = 0;
    const int useCounter = initTimer(&lastCount, &secondsPerTick);

    // One message per pass; a frame only when none waits.
    Message message;
    while (message.kind != MessageKind::Quit) {
        if (platform.peekMessage(message)) {
            if (message.kind != MessageKind::Quit) windowProc(message);
            continue;
        }
        const std::int64_t now = useCounter ? platform.queryPerformanceCounter()
                                            : static_cast<std::int64_t>(platform.timeGetTime());
        const float frameTime = static_cast<float>(now - lastCount) * secondsPerTick;
        lastCount = now;
        renderFrame(frameTime);
        if (options.afterFrame) options.afterFrame(options.afterFrameContext, frameTime);
    }

    shutdown();
    return 0;
}
