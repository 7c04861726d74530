#pragma once

#include <epoxy/gl.h>

// Stretches a texture over the whole bound framebuffer's viewport with
// bilinear filtering: the render scale's small scene onto the full-size
// picture or the window. One triangle and a texture fetch per pixel; on
// llvmpipe a linear glBlitFramebuffer of the same pixels costs several
// times as much. Made at the first use; it changes the program, vertex
// array, texture on unit 0 and the depth, cull and blend switches, which the
// caller puts back.
class GlStretch {
  public:
    // False when the program cannot be made (the log is on standard error).
    bool draw(GLuint texture);
    void release();

  private:
    bool setUp();
    bool tried_ = false;
    GLuint program_ = 0, vertexArray_ = 0;
};
