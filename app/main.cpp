#include <cstdio>
#include <cstdlib>

#include "app/data_folder.h"
#include "app/game.h"
#include "platform/sdl_platform.h"

int main() {
    if (enterDataFolder().empty()) {
        std::fprintf(stderr, "velbrisk: no data folder found (maps/ or objets/)\n");
    }
    // Under automated runs a blocking box would hang the run: send boxes to
    // standard error instead.
    const bool boxesToStderr = std::getenv("VELBRISK_BOXES_TO_STDERR") != nullptr;
    SdlPlatform platform(boxesToStderr);
    return runGame(platform);
}
