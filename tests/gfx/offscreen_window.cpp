/*
 * ok_ becomes true only if video, window and GL context succeed, in that order.
 */
#include "tests/gfx/offscreen_window.h"

OffscreenWindow::OffscreenWindow(int width, int height) {
    ok_ = SdlWindow::initVideo(true) &&
          window_.create("Velbrisk test", 0, 0, width, height, false) && window_.createGLContext();
}
