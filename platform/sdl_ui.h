#pragma once

#include <SDL.h>

// ImGui's SDL2 backend on the game's window: started once an ImGui context
// is current, stopped before the window goes.
bool sdlUiStart(SDL_Window* window, SDL_GLContext context);
