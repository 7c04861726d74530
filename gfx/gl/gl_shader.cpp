/*
 * Compiles a single shader stage and hands the caller a shader object to attach and delete, or 0
 * once the failed one is freed.
 */
#include "gfx/gl/gl_shader.h"

#include <cstdio>

GLuint compileShaderStage(GLenum type, const char* source, const char* what) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        // Read before the delete below; a log longer than the array is cut and still ends in a
        // null.
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "%s: %s\n", what, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
