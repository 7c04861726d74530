// The window of a build with no window system at all (VELBRISK_HEADLESS):
// SdlWindow's interface with nothing behind it. Only the scripted platform
// uses it there, and only with glWindow off, so none of this is ever asked
// for a real window; every request fails plainly.
#include "platform/sdl_window.h"

struct SdlWindow::State {};

SdlWindow::SdlWindow() = default;
SdlWindow::~SdlWindow() = default;

bool SdlWindow::initVideo(bool) {
    return false;
}
bool SdlWindow::create(const char*, int, int, int, int, bool) {
    return false;
}
bool SdlWindow::exists() const {
    return false;
}
bool SdlWindow::isOnDisplay() const {
    return false;
}
void SdlWindow::destroy() {}
void SdlWindow::clientSize(int& width, int& height) const {
    width = 0;
    height = 0;
}
void SdlWindow::resize(int, int) {}
bool SdlWindow::hasInputFocus() const {
    return false;
}
bool SdlWindow::setFullscreen(bool) {
    return false;
}
bool SdlWindow::isFullscreen() const {
    return false;
}
bool SdlWindow::createGLContext() {
    return false;
}
void SdlWindow::destroyGLContext() {}
void SdlWindow::drawableSize(int& width, int& height) const {
    width = 0;
    height = 0;
}
void SdlWindow::setSwapInterval(int) {}
void SdlWindow::swapBuffers() {}
bool SdlWindow::showMessageBox(bool, const char*, const char*) {
    return false;
}
void SdlWindow::setRelativeMouse(bool) {}
