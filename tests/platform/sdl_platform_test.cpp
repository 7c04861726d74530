#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/key_codes.h"
#include "platform/sdl_platform.h"

namespace {

void pushKey(Uint32 type, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void drain(SdlPlatform& platform) {
    WindowEvent e;
    while (platform.pollEvent(e)) {
    }
}

TEST(SdlKeyboard, AKeyTappedBetweenTwoReadsCountsAsDownInTheNextReadOnly) {
    // Key events reach a window with the keyboard focus only, which needs a
    // real (or virtual) X server.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    SdlPlatform platform(true);
    if (!platform.createWindow("Velbrisk", 0, 0, 320, 240)) GTEST_SKIP() << "no SDL video";
    InputDevice* keyboard = platform.createInputDevice(InputDeviceKind::Keyboard);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(keyboard->acquire(), kInputOk);
    drain(platform);
    std::uint8_t state[256];
    ASSERT_EQ(keyboard->readKeyState(256, state), kInputOk);
    if (!SDL_GetKeyboardFocus()) GTEST_SKIP() << "the window did not get the keyboard focus";
    EXPECT_EQ(state[Key::Escape], 0);

    // Escape goes down and up again before the game reads the keyboard.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    pushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    drain(platform);
    ASSERT_EQ(keyboard->readKeyState(256, state), kInputOk);
    EXPECT_EQ(state[Key::Escape], kKeyDown);
    EXPECT_EQ(state[Key::Left], 0);
    // The tap counted once; it is up in the read after.
    ASSERT_EQ(keyboard->readKeyState(256, state), kInputOk);
    EXPECT_EQ(state[Key::Escape], 0);
}

}  // namespace
