#pragma once

#include <epoxy/gl.h>

// One shader stage compiled from source; 0 when it does not compile, with
// the driver's log on standard error after `what` (which program it was for).
GLuint compileShaderStage(GLenum type, const char* source, const char* what);
