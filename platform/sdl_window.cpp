#include "platform/sdl_window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/sdl_ui.h"

struct SdlWindow::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

namespace {

// On X11, a window the frame is to be drawn straight into
// (VELBRISK_DRAW_STRAIGHT=1, which the GL device reads too) gets its context
// through EGL rather than GLX: EGL takes a config whose sizes match the asked
// ones exactly where there is one, while GLX takes the deepest depth buffer
// on offer, and only exactly 16 bits of depth resolve near surfaces as the
// offscreen picture does. Every other window keeps GLX: its frames are drawn
// offscreen and copied anyway, and Mesa's software EGL sends each frame to
// the X server through the socket where GLX shares memory with it (about
// 10 % more a 1920x1080 frame). SDL reads the hint when it loads the GL
// library for a window, so it is set before video starts and before each
// window; the environment variable of the same name still wins. Wayland
// goes through EGL anyway.
bool straightDrawingAsked() {
    const char* straight = SDL_getenv("VELBRISK_DRAW_STRAIGHT");
    return straight && SDL_strcmp(straight, "1") == 0;
}

void chooseGlInterface() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, straightDrawingAsked() ? "1" : "0");
}

// The window's buffers: 16-bit depth, no stencil, and for drawing straight
// into them 8 bits a colour channel with alpha (it marks the pixels drawn so
// far). Alpha is asked for only then: a window with alpha may be shown
// see-through by a compositor where it is 0, and the offscreen picture's
// copy brings its alpha along. `withAlpha` false also serves a system
// without such a config; the device then draws offscreen and says why.
void askForFrameBuffers(bool withAlpha) {
    SDL_GL_ResetAttributes();  // what an earlier window asked for goes
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    if (!withAlpha) return;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

SdlWindow::SdlWindow() : state_(std::make_unique<State>()) {}

SdlWindow::~SdlWindow() {
    destroy();
}

bool SdlWindow::initVideo(bool offscreen) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    chooseGlInterface();
    // The picture's alpha only marks drawn pixels; the window stays opaque.
    SDL_SetHint(SDL_HINT_VIDEO_EGL_ALLOW_TRANSPARENCY, "0");
    // Keep SDL from turning Ctrl+C or a window close into anything but an event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlWindow::create(const char* title, int x, int y, int outerWidth, int outerHeight,
                       bool visible) {
    destroy();
    chooseGlInterface();
    askForFrameBuffers(straightDrawingAsked());
    // Sizeable and maximisable; the device stretches its picture to fit.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    state_->window = SDL_CreateWindow(title, x, y, outerWidth, outerHeight, flags);
    if (!state_->window) {
        askForFrameBuffers(false);
        state_->window = SDL_CreateWindow(title, x, y, outerWidth, outerHeight, flags);
    }
    if (!state_->window) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return false;
    }
    // SDL sizes the client area; the game asks for the outer size, frame
    // included, so take the frame back off where a window manager adds one.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(state_->window, &top, &left, &bottom, &right) == 0 &&
        (top | left | bottom | right) != 0) {
        SDL_SetWindowSize(state_->window, outerWidth - left - right, outerHeight - top - bottom);
        SDL_SetWindowPosition(state_->window, x + left, y + top);
    }
    if (visible) {
        // A new window gets the keyboard focus a moment after it appears; wait
        // briefly for it so the mouse can be held from the first frame. The
        // events stay queued for the game's loop.
        SDL_RaiseWindow(state_->window);
        for (int i = 0; i < 50 && !hasInputFocus(); ++i) {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
    }
    return true;
}

bool SdlWindow::exists() const {
    return state_->window != nullptr;
}

void SdlWindow::destroy() {
    destroyGLContext();
    if (state_->window) {
        SDL_DestroyWindow(state_->window);
        state_->window = nullptr;
    }
}

void SdlWindow::clientSize(int& width, int& height) const {
    width = height = 0;
    if (state_->window) SDL_GetWindowSize(state_->window, &width, &height);
}

void SdlWindow::resize(int width, int height) {
    if (state_->window) SDL_SetWindowSize(state_->window, width, height);
}

bool SdlWindow::isOnDisplay() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return state_->window && driver && SDL_strcmp(driver, "offscreen") != 0;
}

bool SdlWindow::hasInputFocus() const {
    return state_->window && (SDL_GetWindowFlags(state_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlWindow::setFullscreen(bool on) {
    SDL_Window* w = state_->window;
    if (!w) return false;
    if (on == isFullscreen()) return true;
    // The window manager does it, and gives the window back its old size and
    // place on the way out (moving it ourselves then would move it twice).
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "SDL fullscreen: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlWindow::isFullscreen() const {
    return state_->window &&
           (SDL_GetWindowFlags(state_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool SdlWindow::createGLContext() {
    if (!state_->window) return false;
    if (state_->context) return true;
    state_->context = SDL_GL_CreateContext(state_->window);
    if (!state_->context) {
        std::fprintf(stderr, "SDL GL context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(state_->window, state_->context);
    return true;
}

void SdlWindow::destroyGLContext() {
    if (state_->context) {
        SDL_GL_DeleteContext(state_->context);
        state_->context = nullptr;
    }
}

void SdlWindow::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (state_->window) SDL_GL_GetDrawableSize(state_->window, &width, &height);
}

void SdlWindow::setSwapInterval(int interval) {
    SDL_GL_SetSwapInterval(interval);
}

void SdlWindow::swapBuffers() {
    if (state_->window && state_->context) SDL_GL_SwapWindow(state_->window);
}

bool SdlWindow::showMessageBox(bool owned, const char* text, const char* caption) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text,
                                    owned ? state_->window : nullptr) == 0;
}

bool SdlWindow::startUi() {
    return state_->window && sdlUiStart(state_->window, state_->context);
}

void SdlWindow::setRelativeMouse(bool on) {
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}
