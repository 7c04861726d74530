#pragma once

#include "platform/game_controllers.h"

// The pads through SDL's game-controller API, whose database maps the common
// pads to one layout. The subsystem starts on the first read; pads plugged in
// before or during the game are picked up on the next read, and one line on
// standard error names each pad as it starts or stops driving.
class SdlGameControllers : public GameControllers {
  public:
    SdlGameControllers() = default;
    ~SdlGameControllers() override;
    SdlGameControllers(const SdlGameControllers&) = delete;
    SdlGameControllers& operator=(const SdlGameControllers&) = delete;

    bool readPad(PadState& out) override;
    void rumblePad(float strength, std::uint32_t milliseconds) override;
    // Lets go of the pad and the subsystem (before SDL itself quits); the
    // next read starts again.
    void close();

  private:
    void dropDetachedPad();
    void openFirstPad();

    bool started_ = false;
    bool available_ = false;
    void* pad_ = nullptr;  // the driving SDL_GameController
};
