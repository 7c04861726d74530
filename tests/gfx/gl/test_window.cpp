/*
 * Starts SDL video, then the window, then its GL context; the first failure stops the chain and
 * leaves ok() false.
 */
#include "tests/gfx/gl/test_window.h"

TestWindow::TestWindow(Surface surface, int width, int height) {
    const bool offscreen = surface == Surface::Offscreen;
    ok_ = SdlWindow::initVideo(offscreen) &&
          window_.create("Velbrisk test", 0, 0, width, height, !offscreen) &&
          window_.createGLContext();
}
