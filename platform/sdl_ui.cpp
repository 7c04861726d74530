/*
 * Keeps one file-wide flag for ImGui's SDL2 backend, set by a successful start and cleared on
 * stop; while it is false, events, new frames and stops do nothing.
 */
#include "platform/sdl_ui.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/sdl_window.h"

namespace {

// Whether the backend holds the current context's window side.
bool g_uiStarted = false;

}  // namespace

bool sdlUiStart(SDL_Window* window, SDL_GLContext context) {
    if (g_uiStarted) return true;
    // A failed init leaves the flag false, so a later call tries again.
    g_uiStarted = ImGui_ImplSDL2_InitForOpenGL(window, context);
    return g_uiStarted;
}

void SdlWindow::stopUi() {
    if (!g_uiStarted) return;
    ImGui_ImplSDL2_Shutdown();
    g_uiStarted = false;
}

void SdlWindow::uiEvent(const void* sdlEvent) {
    if (g_uiStarted) ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

void SdlWindow::newUiFrame() {
    if (g_uiStarted) ImGui_ImplSDL2_NewFrame();
}
