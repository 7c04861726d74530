/*
 * Reads one SDL game controller at a time into a PadState. A read starts the subsystem if needed,
 * lets go of a pad that was unplugged, looks for another, then copies out its axes and buttons.
 * Rumble goes to the pad that the reads left open, so it does nothing until one has been found.
 */
#include "platform/sdl_game_controllers.h"

#include <SDL.h>

#include <cstdio>

namespace {

SDL_GameController* asPad(void* p) {
    return static_cast<SDL_GameController*>(p);
}

const char* nameOf(SDL_GameController* pad) {
    const char* name = SDL_GameControllerName(pad);
    return name ? name : "a pad without a name";
}

// Our layout's order is SDL's own: PadButton n is SDL button n, and so on.
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

}  // namespace

SdlGameControllers::~SdlGameControllers() {
    close();
}

void SdlGameControllers::close() {
    if (pad_) SDL_GameControllerClose(asPad(pad_));
    // Subsystem starts are counted by SDL, so only a start that succeeded is paired with a quit,
    // after the pad is closed.
    if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pad_ = nullptr;
    available_ = false;
    started_ = false;
}

void SdlGameControllers::dropDetachedPad() {
    if (!pad_ || SDL_GameControllerGetAttached(asPad(pad_))) return;
    // The name is asked for while the pad is still open, since closing it frees what SDL keeps for
    // it.
    std::fprintf(stderr, "velbrisk: gamepad gone: %s; the keyboard drives\n", nameOf(asPad(pad_)));
    SDL_GameControllerClose(asPad(pad_));
    pad_ = nullptr;
}

// The lowest-numbered pad SDL knows as a game controller drives.
void SdlGameControllers::openFirstPad() {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && !pad_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        pad_ = SDL_GameControllerOpen(i);
        if (pad_) std::fprintf(stderr, "velbrisk: gamepad found: %s\n", nameOf(asPad(pad_)));
    }
}

bool SdlGameControllers::readPad(PadState& out) {
    out = PadState{};
    if (!started_) {
        // Set before the outcome is known, so a failed start is reported once and not tried again
        // until close() clears it.
        started_ = true;
        available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!available_) std::fprintf(stderr, "SDL: no gamepads: %s\n", SDL_GetError());
    }
    if (!available_) return false;
    SDL_GameControllerUpdate();
    dropDetachedPad();
    if (!pad_) {
        openFirstPad();
        if (!pad_) return false;
        // Its state so far, not the rest state it opened with.
        SDL_GameControllerUpdate();
    }

    SDL_GameController* pad = asPad(pad_);
    for (int a = 0; a < kPadAxisCount; ++a) {
        const float v = static_cast<float>(SDL_GameControllerGetAxis(
                            pad, static_cast<SDL_GameControllerAxis>(a))) /
                        32767.0f;
        // SDL axes run from -32768 to 32767, so the far negative end gives about -1.00003 and is
        // held at -1.
        out.axes[a] = v < -1.0f ? -1.0f : v;
    }
    for (int b = 0; b < kPadButtonCount; ++b) {
        if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)))
            out.buttons |= 1u << b;
    }
    return true;
}

void SdlGameControllers::rumblePad(float strength, std::uint32_t milliseconds) {
    if (!pad_ || !SDL_GameControllerHasRumble(asPad(pad_))) return;
    // The negated test also turns away NaN, which the conversion to Uint16 could not take.
    if (!(strength > 0.0f)) return;
    const float s = strength > 1.0f ? 1.0f : strength;
    const auto motor = static_cast<Uint16>(s * 65535.0f);
    SDL_GameControllerRumble(asPad(pad_), motor, motor, milliseconds);
}
