#include "gfx/gl/gl_overlay.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdio>

#include "gfx/gl/gl_device.h"
#include "gfx/gl/gl_shader.h"

namespace {

// Window pixels (top-left origin) to clip space; atlas texels to 0..1. A
// vertex with u below 0 takes its colour alone, so text and flat shapes go
// in one draw.
const char* kOverlayVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexel;
layout(location = 2) in vec4 aColor;
uniform vec2 uTarget;
uniform vec2 uAtlasSize;
out vec2 vTexCoord;
out vec4 vColor;
flat out int vSolid;
void main() {
    vSolid = aTexel.x < 0.0 ? 1 : 0;
    vTexCoord = aTexel / uAtlasSize;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uTarget.x * 2.0 - 1.0, 1.0 - aPosition.y / uTarget.y * 2.0,
                       0.0, 1.0);
}
)";

// For a batch of flat shapes only: no atlas fetch. A software rasterizer
// runs both sides of the branch above for every pixel, so this one shades a
// minimap or a panel at a fraction of the cost.
const char* kFlatFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// One program: the overlay's vertex stage with `fragment`; 0 on failure.
GLuint linkOverlayProgram(const char* fragment) {
    GLuint vs = compileShaderStage(GL_VERTEX_SHADER, kOverlayVertexShader, "overlay shader");
    GLuint fs = compileShaderStage(GL_FRAGMENT_SHADER, fragment, "overlay shader");
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool allFlat(const OverlayVertex* vertices, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (vertices[i].u >= 0) return false;
    return true;
}

const char* kOverlayFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColor;
flat in int vSolid;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float coverage = vSolid != 0 ? 1.0 : texture(uAtlas, vTexCoord).r;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

}  // namespace

bool GlOverlay::setUp() {
    if (triedSetUp_) return ready_;
    triedSetUp_ = true;
    program_ = linkOverlayProgram(kOverlayFragmentShader);
    flatProgram_ = linkOverlayProgram(kFlatFragmentShader);
    if (!program_ || !flatProgram_) return false;
    uTarget_ = glGetUniformLocation(program_, "uTarget");
    uAtlasSize_ = glGetUniformLocation(program_, "uAtlasSize");
    uAtlas_ = glGetUniformLocation(program_, "uAtlas");
    flatTarget_ = glGetUniformLocation(flatProgram_, "uTarget");

    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Sized once for a full batch; each frame only overwrites its start.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(OverlayBatch::kCapacity * sizeof(OverlayVertex)),
                 nullptr, GL_STREAM_DRAW);
    const GLsizei stride = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, r)));
    glBindVertexArray(0);
    device_.overlayChangedState();
    ready_ = glGetError() == GL_NO_ERROR;
    return ready_;
}

bool GlOverlay::setAtlas(const std::uint8_t* coverage, int width, int height) {
    if (!coverage || width <= 0 || height <= 0 || !setUp()) return false;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > largest || height > largest) return false;
    if (!atlas_) glGenTextures(1, &atlas_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    device_.overlayChangedState();
    atlasWidth_ = width;
    atlasHeight_ = height;
    return glGetError() == GL_NO_ERROR;
}

void GlOverlay::size(int& width, int& height) const {
    device_.backBufferSize(width, height);
}

void GlOverlay::draw(const OverlayVertex* vertices, std::size_t count, bool blend) {
    if (!vertices || count < 3 || !setUp()) return;
    if (count > OverlayBatch::kCapacity) count = OverlayBatch::kCapacity;
    count -= count % 3;
    int width = 0, height = 0;
    size(width, height);
    if (width <= 0 || height <= 0) return;
    // Whatever the scene still holds back lands first, under the overlay.
    device_.beginOverlayDraw();
    if (allFlat(vertices, count)) {
        glUseProgram(flatProgram_);
        glUniform2f(flatTarget_, static_cast<float>(width), static_cast<float>(height));
    } else {
        glUseProgram(program_);
        glUniform2f(uTarget_, static_cast<float>(width), static_cast<float>(height));
        glUniform2f(uAtlasSize_, static_cast<float>(atlasWidth_),
                    static_cast<float>(atlasHeight_));
        glUniform1i(uAtlas_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas_);
    }
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Fresh storage for each batch rather than a write over the last one: the
    // driver may still be drawing from that, and a write into it would wait
    // for the whole scene to be finished first.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(OverlayVertex)),
                 vertices, GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // shapes come in either winding
    if (blend) {
        glEnable(GL_BLEND);
        // The colour blends by its alpha; the back buffer's alpha (the
        // scene's drawn-pixel mark) is kept.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    device_.endOverlay();
}

void GlOverlay::release() {
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (program_) glDeleteProgram(program_);
    if (flatProgram_) glDeleteProgram(flatProgram_);
    atlas_ = vertexBuffer_ = vertexArray_ = program_ = flatProgram_ = 0;
    triedSetUp_ = ready_ = false;
}
