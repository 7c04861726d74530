/*
 * Plain glFinish: the calling thread stalls until the driver is done.
 */
#include "gfx/gl/gl_finish.h"

#include <epoxy/gl.h>

void waitForGlDrawing() {
    glFinish();
}
