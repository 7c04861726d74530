/*
 * Draws a texture over the whole viewport with one triangle that needs no vertex buffer. The first
 * draw builds the program and an empty vertex array through setUp; later draws reuse them until
 * release, which lets the next draw build them again.
 */
#include "gfx/gl/gl_stretch.h"

#include "gfx/gl/gl_shader.h"

namespace {

// A triangle that covers the viewport, made from the vertex number alone.
const char* kStretchVertexShader = R"(#version 330 core
out vec2 vTexCoord;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vTexCoord = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = texture(uScene, vTexCoord);
}
)";

}  // namespace

bool GlStretch::setUp() {
    // A failed attempt is remembered as well: program_ stays 0, so later draws return false
    // without compiling and logging again.
    if (tried_) return program_ != 0;
    tried_ = true;
    GLuint vs = compileShaderStage(GL_VERTEX_SHADER, kStretchVertexShader, "stretch shader");
    GLuint fs = compileShaderStage(GL_FRAGMENT_SHADER, kStretchFragmentShader, "stretch shader");
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // The linked program keeps its stages alive, so the caller's handles can go now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    glUseProgram(program_);
    // Needs the program in use; the program keeps the value, so draw just binds its texture to
    // unit 0.
    glUniform1i(glGetUniformLocation(program_, "uScene"), 0);
    glGenVertexArrays(1, &vertexArray_);  // a core context draws only with one bound
    return true;
}

bool GlStretch::draw(GLuint texture) {
    if (!setUp()) return false;
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3): the part inside the viewport has
    // texture coordinates 0 to 1.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

void GlStretch::release() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (program_) glDeleteProgram(program_);
    vertexArray_ = program_ = 0;
    tried_ = false;
}
