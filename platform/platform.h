#pragma once

#include "platform/events_and_clock.h"
#include "platform/game_controllers.h"
#include "platform/game_window.h"
#include "platform/keyboard_and_mouse.h"
#include "platform/message_boxes.h"
#include "platform/ui_window.h"

// Everything the game needs from the operating system, as the seams its
// parts use: the window and its GL context, the events and the clocks, the
// keyboard and the mouse, the gamepads, message boxes. Each part takes only the seam it
// uses; the application, which wires them, holds the whole. The SDL platform
// is the real one; the scripted platform replays frame times, keys, mouse
// events and pads for tests and the tool. No SDL type appears here.
class Platform : public GameWindow,
                 public EventsAndClock,
                 public KeyboardAndMouse,
                 public GameControllers,
                 public MessageBoxes,
                 public UiWindow {};
