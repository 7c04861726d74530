#include "gfx/gl/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/image_data.h"
#include "gfx/gl/gl_shader.h"
#include "gfx/gl/gl_stretch.h"
#include "gfx/gl/mip_chain.h"
#include "gfx/mesh_data.h"

namespace {

// Per-vertex lighting as the old fixed-function pipeline did it, with one
// directional light: emissive + ambient x global ambient + diffuse x light
// diffuse x max(0, N.L), clamped per vertex; specular stays off. A mesh's
// vertex colours stand in for the material diffuse, or with uVertexColor 2
// multiply its diffuse and ambient colours. A two-sided subset is lit on
// each face as that face's own side: the back with the normal turned round.
// Matrices arrive in the
// game's row-vector layout, which GLSL reads as their transposes, hence the
// P * V * W order. Depth is remapped from the game's 0..1 to GL's -1..1.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColor;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec4 uDiffuse;
uniform vec4 uAmbient;
uniform vec4 uEmissive;
uniform vec4 uGlobalAmbient;
uniform vec4 uLightDiffuse;
uniform vec3 uToLight;
uniform int uLightOn;
uniform int uVertexColor;
out vec4 vColor;
out vec3 vBackColor;
out vec2 vTexCoord;
void main() {
    vec4 world = uWorld * vec4(aPosition, 1.0);
    vec3 n = mat3(uWorld) * aNormal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0);
    vec4 diffuse = uVertexColor == 1 ? aColor : uDiffuse;
    vec3 ambient = uAmbient.rgb;
    if (uVertexColor == 2) {
        diffuse *= aColor;
        ambient *= aColor.rgb;
    }
    vec3 lit = uEmissive.rgb + ambient * uGlobalAmbient.rgb;
    vec3 back = lit;
    if (uLightOn != 0) {
        lit += diffuse.rgb * uLightDiffuse.rgb * max(0.0, dot(n, uToLight));
        back += diffuse.rgb * uLightDiffuse.rgb * max(0.0, dot(-n, uToLight));
    }
    vColor = vec4(clamp(lit, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
    vBackColor = clamp(back, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vec4 clip = uProjection * (uView * world);
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec3 vBackColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform float uAlphaCutoff;
uniform int uTwoSided;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vTexCoord);
    // A cut-out leaves out what is below its cutoff; at 0 nothing is.
    if (vColor.a * texel.a < uAlphaCutoff) discard;
    vec3 lit = uTwoSided != 0 && !gl_FrontFacing ? vBackColor : vColor.rgb;
    // Alpha marks the pixel as drawn (see drawPendingBackground); the game
    // blends nothing, so no picture ever shows it.
    fragColor = vec4(lit * texel.rgb, 1.0);
}
)";

ColorValue colorFromArgb(std::uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f,
            static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
}

class GlMesh : public Mesh {
  public:
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<MeshSubset> subsets;
    // The index buffer holds the file's indices, then the same again with
    // each subset's triangles last to first, for drawing under (from here).
    std::uint32_t reversedFrom = 0;
    int vertexColors = 0;  // uVertexColor: 0 none, 1 for the diffuse, 2 tinting it
    // Per subset: drawn from both sides, and the cut-out's alpha (0: none).
    struct Look {
        bool doubleSided = false;
        float alphaCutoff = 0;
    };
    std::vector<Look> looks;
    std::uint32_t subsetCount() const override {
        return static_cast<std::uint32_t>(subsets.size());
    }
    ~GlMesh() override {
        glDeleteBuffers(1, &ebo);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }
};

class GlTexture : public Texture {
  public:
    GLuint id = 0;
    ~GlTexture() override { glDeleteTextures(1, &id); }
};

// What the game has set for its next draw: transforms, material and texture.
// It reaches GL only when something is drawn, so that a draw held back (see
// PendingDraw) can carry its own copy.
struct DrawState {
    Transforms transforms;
    ColorValue diffuse{1, 1, 1, 1}, ambient{0, 0, 0, 0}, emissive{0, 0, 0, 0};
    GLuint texture = 0;
};

// Uniform values and GL state as last sent, so that a draw repeating them
// sends nothing: the game sets the same material, transform and texture many
// times a frame, and each call costs a driver round trip.
struct StateCache {
    Matrix world{}, view{}, projection{};
    bool worldValid = false, viewValid = false, projectionValid = false;
    ColorValue diffuse{-1, -1, -1, -1}, ambient{-1, -1, -1, -1}, emissive{-1, -1, -1, -1};
    int vertexColor = -1;
    int lightOn = -1;
    // As the program starts: back faces culled, no cut-out.
    bool culling = true;
    float alphaCutoff = 0;
    GLuint texture = 0;
    GLuint vao = 0;
    bool depthTest = false;
    bool depthWrite = true;
    bool drawUnder = false;  // depth test less-than, triangles last to first
};

// A background draw held back until the end of the scene (see drawSubset).
struct PendingDraw {
    DrawState state;
    const GlMesh* mesh = nullptr;
    std::uint32_t subset = 0;
};
constexpr int kMaxPendingDraws = 32;

bool sameColor(const ColorValue& a, const ColorValue& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Uploads `m` to `location` unless it is what the program already holds.
// Both return whether they sent anything.
bool uploadMatrix(GLint location, const Matrix& m, Matrix& cached, bool& valid) {
    if (valid && std::memcmp(&cached, &m, sizeof(Matrix)) == 0) return false;
    cached = m;
    valid = true;
    glUniformMatrix4fv(location, 1, GL_FALSE, m.data());
    return true;
}

bool uploadColor(GLint location, const ColorValue& c, ColorValue& cached) {
    if (sameColor(c, cached)) return false;
    cached = c;
    glUniform4f(location, c.r, c.g, c.b, c.a);
    return true;
}

}  // namespace

struct GlDevice::Impl {
    GLuint program = 0;
    // The picture the window shows: colour and 16-bit depth at its size.
    // When the window's own buffers are exactly those (`straight`), the
    // frame is drawn into them and this buffer only keeps a copy of a frame
    // read back, so that it can still be read after present.
    GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    bool straight = false;
    int copyWidth = 0, copyHeight = 0;  // the copy's storage; 0 until first needed
    bool copyCurrent = false;  // the copy holds the window's frame as it stands
    bool presented = false;    // present since the clear: the window's back buffer is gone
    // Below render scale 1, the scene is drawn here at the scaled size and
    // stretched into the picture above before the first overlay draw or a
    // read-back, or else straight onto the window at present.
    GLuint sceneFramebuffer = 0, sceneColorTexture = 0, sceneDepthBuffer = 0;
    GlStretch stretch;
    bool scaled = false;    // the scene goes to the scaled buffer this frame
    bool resolved = true;   // the scaled scene has been stretched into the picture
    bool overlayOpen = false;  // beginOverlay was called: draws land on the picture
    GLuint whiteTexture = 0;
    GLint maxTextureSize = 0;
    GLint uWorld = -1, uView = -1, uProjection = -1, uDiffuse = -1, uAmbient = -1, uEmissive = -1,
          uGlobalAmbient = -1, uLightDiffuse = -1, uToLight = -1, uLightOn = -1, uVertexColor = -1,
          uTwoSided = -1, uAlphaCutoff = -1,
          uTexture = -1;
    DrawState current;
    bool inScene = false;
    bool lightSet = false, lightEnabled = false;
    StateCache cache;
    FrameDrawWork work, lastWork;
    // Background draws: those made with the depth test off before anything
    // else since a clear to the far depth, the sky dome's in the game. Every
    // later opaque draw would cover them, so they are held back and drawn at
    // the end of the scene only where nothing else was drawn, instead of
    // shading the whole window first; the picture is the same. A software
    // rasterizer pays for every covered pixel, and in most views the ground
    // and the buildings hide the sky almost entirely.
    std::array<PendingDraw, kMaxPendingDraws> pending{};
    int pendingCount = 0;
    bool backgroundOpen = false;  // a background draw now would still be behind all
    std::vector<std::unique_ptr<GlMesh>> meshes;
    std::vector<std::unique_ptr<GlTexture>> textures;
};

namespace {

// Where the frame's pixels go: the window's own buffers or the offscreen picture.
GLuint pictureTarget(const GlDevice::Impl& d) {
    return d.straight ? 0 : d.framebuffer;
}

// Sends what differs between `s` and what the program already holds.
void sendState(GlDevice::Impl& d, const DrawState& s) {
    StateCache& cache = d.cache;
    d.work.uniformUploads +=
        uploadMatrix(d.uWorld, s.transforms.world, cache.world, cache.worldValid) +
        uploadMatrix(d.uView, s.transforms.view, cache.view, cache.viewValid) +
        uploadMatrix(d.uProjection, s.transforms.projection, cache.projection,
                     cache.projectionValid) +
        uploadColor(d.uDiffuse, s.diffuse, cache.diffuse) +
        uploadColor(d.uAmbient, s.ambient, cache.ambient) +
        uploadColor(d.uEmissive, s.emissive, cache.emissive);
    if (cache.texture != s.texture) {
        cache.texture = s.texture;
        glBindTexture(GL_TEXTURE_2D, s.texture);  // unit 0 stays the active one
        ++d.work.textureBinds;
    }
}

// `reversed` draws the subset's triangles last to first.
void drawElements(GlDevice::Impl& d, const GlMesh& m, std::uint32_t subset, bool reversed) {
    const MeshSubset& s = m.subsets[subset];
    const std::uint32_t first = s.firstIndex + (reversed ? m.reversedFrom : 0);
    StateCache& cache = d.cache;
    const int vertexColor = m.vertexColors;
    if (cache.vertexColor != vertexColor) {
        cache.vertexColor = vertexColor;
        glUniform1i(d.uVertexColor, vertexColor);
        ++d.work.uniformUploads;
    }
    const GlMesh::Look& look = m.looks[subset];
    if (cache.culling == look.doubleSided) {
        cache.culling = !look.doubleSided;
        if (cache.culling) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glUniform1i(d.uTwoSided, look.doubleSided ? 1 : 0);
        ++d.work.stateChanges;
        ++d.work.uniformUploads;
    }
    if (cache.alphaCutoff != look.alphaCutoff) {
        cache.alphaCutoff = look.alphaCutoff;
        glUniform1f(d.uAlphaCutoff, look.alphaCutoff);
        ++d.work.uniformUploads;
    }
    if (cache.vao != m.vao) {
        cache.vao = m.vao;
        glBindVertexArray(m.vao);
        ++d.work.vertexArrayBinds;
    }
    ++d.work.draws;
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
}

// The mesh's indices followed by a copy in which every subset's whole
// triangles come last to first, each triangle's corners in their own order
// (so each is rasterized exactly as before). Indices outside the subsets,
// or past a subset's last whole triangle, stay where they are.
std::vector<std::uint32_t> withTrianglesReversed(const MeshData& data) {
    const std::size_t n = data.indices.size();
    std::vector<std::uint32_t> out(2 * n);
    std::copy(data.indices.begin(), data.indices.end(), out.begin());
    std::copy(data.indices.begin(), data.indices.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
    for (const MeshSubset& s : data.subsets) {
        if (s.firstIndex > n || s.indexCount > n - s.firstIndex) continue;
        const std::size_t triangles = s.indexCount / 3;
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::size_t from = s.firstIndex + 3 * t;
            const std::size_t to = n + s.firstIndex + 3 * (triangles - 1 - t);
            for (std::size_t c = 0; c < 3; ++c) out[to + c] = data.indices[from + c];
        }
    }
    return out;
}

}  // namespace

GlDevice::GlDevice(RenderWindow& window) : window_(window), impl_(std::make_unique<Impl>()) {
    if (epoxy_gl_version() < 33) {
        std::fprintf(stderr, "OpenGL 3.3 is needed, this context has %d.%d\n",
                     epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return;
    }
    window_.clientSize(width_, height_);
    if (width_ <= 0 || height_ <= 0) return;
    Impl& d = *impl_;

    GLuint vs = compileShaderStage(GL_VERTEX_SHADER, kVertexShader, "shader");
    GLuint fs = compileShaderStage(GL_FRAGMENT_SHADER, kFragmentShader, "shader");
    if (!vs || !fs) return;
    d.program = glCreateProgram();
    glAttachShader(d.program, vs);
    glAttachShader(d.program, fs);
    glLinkProgram(d.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(d.program, GL_LINK_STATUS, &linked);
    if (!linked) return;
    glUseProgram(d.program);
    d.uWorld = glGetUniformLocation(d.program, "uWorld");
    d.uView = glGetUniformLocation(d.program, "uView");
    d.uProjection = glGetUniformLocation(d.program, "uProjection");
    d.uDiffuse = glGetUniformLocation(d.program, "uDiffuse");
    d.uAmbient = glGetUniformLocation(d.program, "uAmbient");
    d.uEmissive = glGetUniformLocation(d.program, "uEmissive");
    d.uGlobalAmbient = glGetUniformLocation(d.program, "uGlobalAmbient");
    d.uLightDiffuse = glGetUniformLocation(d.program, "uLightDiffuse");
    d.uToLight = glGetUniformLocation(d.program, "uToLight");
    d.uLightOn = glGetUniformLocation(d.program, "uLightOn");
    d.uVertexColor = glGetUniformLocation(d.program, "uVertexColor");
    d.uTwoSided = glGetUniformLocation(d.program, "uTwoSided");
    d.uAlphaCutoff = glGetUniformLocation(d.program, "uAlphaCutoff");
    d.uTexture = glGetUniformLocation(d.program, "uTexture");
    glUniform1i(d.uTexture, 0);
    glUniform1i(d.uLightOn, 0);
    glUniform4f(d.uGlobalAmbient, 0, 0, 0, 0);

    // The back buffer: colour and a 16-bit depth buffer, the window's own
    // where they are exactly that.
    glGenFramebuffers(1, &d.framebuffer);
    glGenRenderbuffers(1, &d.colorBuffer);
    glGenRenderbuffers(1, &d.depthBuffer);
    d.straight = window_.isOnDisplay() && drawStraightIntoWindow();
    if (d.straight) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (!allocateBackBuffer(width_, height_)) {
        return;
    }

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &d.maxTextureSize);

    // Untextured subsets sample this single white texel.
    glGenTextures(1, &d.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    d.current.texture = d.whiteTexture;

    // The old device's defaults: depth test off until asked (less-or-equal),
    // depth writes on, counter-clockwise faces culled in a left-handed world.
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // Held-back background draws keep to the pixels nothing else marked.
    glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, GL_ZERO, GL_ONE);
    ok_ = glGetError() == GL_NO_ERROR;
}

namespace {

// What one attachment of the default framebuffer holds; 0 for each size
// where it holds nothing.
struct AttachmentSizes {
    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    bool normalized = true;  // colour as unsigned fixed point, not float
};

GLint attachmentParameter(GLenum attachment, GLenum name) {
    GLint value = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, name, &value);
    return value;
}

// The sizes of the window's own buffers, read from GL rather than trusted
// from what was asked for: a window system gives the nearest it has.
AttachmentSizes defaultFramebufferSizes() {
    AttachmentSizes s;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Asking for a size of an attachment that is not there is an error.
    auto present = [](GLenum attachment) {
        return attachmentParameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) != GL_NONE;
    };
    if (present(GL_BACK_LEFT)) {
        s.red = attachmentParameter(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
        s.green = attachmentParameter(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
        s.blue = attachmentParameter(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
        s.alpha = attachmentParameter(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
        s.normalized = attachmentParameter(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE) ==
                       GL_UNSIGNED_NORMALIZED;
    }
    if (present(GL_DEPTH))
        s.depth = attachmentParameter(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    if (present(GL_STENCIL))
        s.stencil = attachmentParameter(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    return s;
}

}  // namespace

// Whether this frame goes straight into the window's own buffers: only when
// asked (VELBRISK_DRAW_STRAIGHT=1; the window is then made through EGL) and
// only where those buffers are the offscreen picture's kind: 8 bits a
// channel with alpha (the held-back background keeps to pixels whose alpha
// is still the clear's 0), 16-bit depth (a finer depth buffer resolves near
// surfaces differently), one sample a pixel. Even then the picture is not
// quite the offscreen one: Mesa keeps a window's rows top first and an
// offscreen buffer's bottom first, and rasterizes each in the order its rows
// are kept, so triangle edges and interpolated texels land differently in
// about one pixel in a thousand. Hence the offscreen picture, copied, stays
// the default: replays, screenshots and the window all show one picture.
// Asked for but not to be had, the frame goes offscreen, and why is said once.
bool GlDevice::drawStraightIntoWindow() {
    const char* asked = std::getenv("VELBRISK_DRAW_STRAIGHT");
    if (!asked || std::strcmp(asked, "1") != 0) return false;
    const AttachmentSizes s = defaultFramebufferSizes();
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) continue;
    const bool exact = s.red == 8 && s.green == 8 && s.blue == 8 && s.alpha == 8 &&
                       s.normalized && s.depth == 16 && sampleBuffers == 0;
    static bool told = false;
    if (!exact && !told) {
        told = true;
        std::fprintf(stderr,
                     "OpenGL: drawing offscreen and copying each frame onto the window: its "
                     "buffers have R%d G%d B%d A%d%s, %d-bit depth, %d-bit stencil%s; drawing "
                     "straight into it needs RGBA 8-8-8-8 with exactly 16-bit depth\n",
                     s.red, s.green, s.blue, s.alpha, s.normalized ? "" : " (floating point)",
                     s.depth, s.stencil, sampleBuffers ? ", multisampled" : "");
    }
    return exact;
}

namespace {

// Gives a framebuffer colour and 16-bit depth storage of this size; it is
// left bound. False when the driver cannot make it whole.
bool allocateTarget(GLuint framebuffer, GLuint color, GLuint depth, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The scaled scene's target: colour in a texture, so that it can be
// stretched by a shader (GlStretch), and 16-bit depth; left bound.
bool allocateSceneTarget(GLuint framebuffer, GLuint color, GLuint depth, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// One side of the scaled scene: never below a pixel.
int scaledSide(int side, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * scale)));
}

}  // namespace

// (Re)sizes the back buffer's storage; the framebuffer stays bound.
bool GlDevice::allocateBackBuffer(int width, int height) {
    Impl& d = *impl_;
    if (!allocateTarget(d.framebuffer, d.colorBuffer, d.depthBuffer, width, height)) return false;
    width_ = width;
    height_ = height;
    glViewport(0, 0, width_, height_);
    return true;
}

// The scaled scene's buffer for the current picture size, made on first use;
// at scale 1, or when the driver cannot make it, the scene is drawn straight
// into the picture.
void GlDevice::followRenderScale() {
    Impl& d = *impl_;
    const bool wanted = renderScale_ < 1.0f;
    const int w = scaledSide(width_, renderScale_), h = scaledSide(height_, renderScale_);
    if (wanted == d.scaled && (!wanted || (w == sceneWidth_ && h == sceneHeight_))) return;
    d.scaled = false;
    sceneWidth_ = width_;
    sceneHeight_ = height_;
    if (wanted) {
        if (!d.sceneFramebuffer) {
            glGenFramebuffers(1, &d.sceneFramebuffer);
            glGenTextures(1, &d.sceneColorTexture);
            glGenRenderbuffers(1, &d.sceneDepthBuffer);
        }
        d.scaled = allocateSceneTarget(d.sceneFramebuffer, d.sceneColorTexture, d.sceneDepthBuffer, w, h);
        d.cache.texture = 0;  // the scene's colour texture was bound to make it
        if (d.scaled) {
            sceneWidth_ = w;
            sceneHeight_ = h;
        } else {
            std::fprintf(stderr, "render scale: no %dx%d buffer; drawing at full size\n", w, h);
            renderScale_ = 1.0f;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, pictureTarget(d));
}

// A window that changed size gets a back buffer of its new size, so the
// picture is drawn at the window's pixels instead of stretched. A minimised
// window (no pixels) or a size the driver refuses keeps the old buffer.
void GlDevice::followWindowSize() {
    if (!ok_) return;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    if (impl_->straight) {
        // The window's own buffers follow its size by themselves.
        if (w > 0 && h > 0 && (w != width_ || h != height_)) {
            width_ = w;
            height_ = h;
            glViewport(0, 0, width_, height_);
        }
        followRenderScale();
        return;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (w > 0 && h > 0 && w <= maxSize && h <= maxSize && (w != width_ || h != height_)) {
        const int oldWidth = width_, oldHeight = height_;
        if (!allocateBackBuffer(w, h)) allocateBackBuffer(oldWidth, oldHeight);
    }
    followRenderScale();
}

void GlDevice::setRenderScale(float scale) {
    renderScale_ = std::clamp(scale, 0.25f, 1.0f);
}

// The scaled scene, stretched smoothly into the window-sized picture; from
// here on draws land on the picture. Its depth is cleared rather than
// stretched too: overlays draw with the depth test off, and a second
// full-size pass would cost a software rasterizer as much as the stretch.
// Nothing to do when the scene was drawn into the picture itself.
void GlDevice::resolveScene() {
    Impl& d = *impl_;
    if (d.resolved) return;
    d.resolved = true;
    d.copyCurrent = false;
    stretchScene(pictureTarget(d), width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, pictureTarget(d));
    glViewport(0, 0, width_, height_);
    if (!d.cache.depthWrite) glDepthMask(GL_TRUE);  // clearing ignores the depth-write switch
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!d.cache.depthWrite) glDepthMask(GL_FALSE);
}

// The scaled scene, stretched onto `framebuffer` at width x height; the
// scene's own state is put back afterwards.
void GlDevice::stretchScene(unsigned framebuffer, int width, int height) {
    Impl& d = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    d.stretch.draw(d.sceneColorTexture);
    glUseProgram(d.program);
    glBindVertexArray(d.cache.vao);
    glBindTexture(GL_TEXTURE_2D, d.cache.texture);
    if (d.cache.depthTest) glEnable(GL_DEPTH_TEST);
    if (d.cache.culling) glEnable(GL_CULL_FACE);
}

// The stretch waits for the first overlay draw: a frame that draws none
// (the HUD hidden, a replay) stretches its scene straight onto the window.
void GlDevice::beginOverlay() {
    drawPendingBackground();
    impl_->backgroundOpen = false;
    impl_->overlayOpen = true;
}

void GlDevice::beginOverlayDraw() {
    beginOverlay();
    resolveScene();
    impl_->copyCurrent = false;
}

bool GlDevice::drawsStraightIntoWindow() const {
    return ok_ && impl_->straight;
}

void GlDevice::backBufferSize(int& width, int& height) const {
    width = ok_ ? width_ : 0;
    height = ok_ ? height_ : 0;
}

GlDevice::~GlDevice() {
    release();
}

void GlDevice::clear(std::uint32_t argb, float z, std::uint32_t stencil) {
    (void)stencil;  // there is no stencil buffer to clear
    drawPendingBackground();
    // A frame starts with a clear: the place to take up a new window size.
    followWindowSize();
    Impl& d = *impl_;
    d.overlayOpen = false;
    d.presented = false;
    d.copyCurrent = false;
    if (d.scaled) {
        // The frame's scene goes to the scaled buffer until it is resolved.
        glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFramebuffer);
        glViewport(0, 0, sceneWidth_, sceneHeight_);
        d.resolved = false;
    }
    const ColorValue c = colorFromArgb(argb);
    const bool depthWrite = impl_->cache.depthWrite;
    if (!depthWrite) glDepthMask(GL_TRUE);  // clearing ignores the depth-write switch
    glClearColor(c.r, c.g, c.b, 0.0f);  // alpha 0: nothing drawn here yet
    glClearDepth(z);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!depthWrite) glDepthMask(GL_FALSE);
    // Held-back draws land where the depth buffer still holds this value,
    // which must be the far end for them to be behind everything.
    impl_->backgroundOpen = z == 1.0f;
}

Result GlDevice::beginScene() {
    if (impl_->inScene) return kFail;
    impl_->inScene = true;
    return kOk;
}

Result GlDevice::endScene() {
    if (!impl_->inScene) return kFail;
    drawPendingBackground();
    impl_->inScene = false;
    return kOk;
}

Result GlDevice::present() {
    Impl& d = *impl_;
    drawPendingBackground();
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    if (w > 0 && h > 0) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        if (!d.resolved) {
            // A scaled scene that nothing drew over goes onto the window in
            // one stretch; the picture gets it only if it is read back
            // (the scene's buffer keeps it until the next clear).
            stretchScene(0, w, h);
        } else if (!d.straight) {
            // Copied (or stretched, once the window was resized) onto the window.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, d.framebuffer);
            glBlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                              (w == width_ && h == height_) ? GL_NEAREST : GL_LINEAR);
        }
        // Drawn straight, the frame is in the window's back buffer already.
        window_.swap();
        d.presented = true;
        glBindFramebuffer(GL_FRAMEBUFFER, d.scaled && !d.resolved ? d.sceneFramebuffer
                                                                  : pictureTarget(d));
    }
    d.lastWork = d.work;
    d.work = FrameDrawWork{};
    return kOk;
}

void GlDevice::setTransform(Transform state, const Matrix& m) {
    impl_->current.transforms[state] = m;
}

Matrix GlDevice::getTransform(Transform state) const {
    return impl_->current.transforms[state];
}

void GlDevice::setRenderSetting(RenderSetting state, std::uint32_t value) {
    StateCache& cache = impl_->cache;
    switch (state) {
        case RenderSetting::DepthTest:
            if (cache.depthTest == (value != 0)) break;
            cache.depthTest = value != 0;
            if (value)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            ++impl_->work.stateChanges;
            break;
        case RenderSetting::DepthWrite:
            if (cache.depthWrite == (value != 0)) break;
            cache.depthWrite = value != 0;
            glDepthMask(value ? GL_TRUE : GL_FALSE);
            ++impl_->work.stateChanges;
            break;
        case RenderSetting::DrawUnder:
            if (cache.drawUnder == (value != 0)) break;
            cache.drawUnder = value != 0;
            // Less-than keeps a tie for what is there; drawSubset reverses
            // the triangles.
            glDepthFunc(cache.drawUnder ? GL_LESS : GL_LEQUAL);
            ++impl_->work.stateChanges;
            break;
        case RenderSetting::AmbientLight: {
            drawPendingBackground();  // they were asked for under the old level
            const ColorValue c = colorFromArgb(value);
            glUniform4f(impl_->uGlobalAmbient, c.r, c.g, c.b, c.a);
            ++impl_->work.uniformUploads;
            break;
        }
    }
}

void GlDevice::updateLightSwitch() {
    Impl& d = *impl_;
    const int on = d.lightSet && d.lightEnabled ? 1 : 0;
    if (d.cache.lightOn == on) return;
    d.cache.lightOn = on;
    glUniform1i(d.uLightOn, on);
    ++d.work.uniformUploads;
}

void GlDevice::setLight(std::uint32_t, const Light& light) {
    // One directional light is all the game uses; whichever slot it sits in.
    drawPendingBackground();  // they were asked for under the old light
    Vector3 to{-light.direction.x, -light.direction.y, -light.direction.z};
    const float len = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    if (len > 0) to = Vector3(to.x / len, to.y / len, to.z / len);
    glUniform3f(impl_->uToLight, to.x, to.y, to.z);
    glUniform4f(impl_->uLightDiffuse, light.diffuse.r, light.diffuse.g, light.diffuse.b,
                light.diffuse.a);
    impl_->work.uniformUploads += 2;
    impl_->lightSet = true;
    updateLightSwitch();
}

void GlDevice::lightEnable(std::uint32_t, bool enable) {
    drawPendingBackground();
    impl_->lightEnabled = enable;
    updateLightSwitch();
}

void GlDevice::setMaterial(const Material& m) {
    DrawState& current = impl_->current;
    current.diffuse = m.diffuse;
    current.ambient = m.ambient;
    current.emissive = m.emissive;
}

void GlDevice::setTexture(std::uint32_t stage, Texture* texture) {
    if (stage != 0) return;
    impl_->current.texture = texture ? static_cast<GlTexture*>(texture)->id : impl_->whiteTexture;
}

Mesh* GlDevice::createMesh(const MeshData& data) {
    auto mesh = std::make_unique<GlMesh>();
    mesh->subsets = data.subsets;
    mesh->vertexColors = !data.hasColors ? 0 : data.colorsTintMaterial ? 2 : 1;
    mesh->looks.resize(data.subsets.size());
    for (std::size_t i = 0; i < data.subsets.size() && i < data.materials.size(); ++i)
        mesh->looks[i] = {data.materials[i].doubleSided, data.materials[i].alphaCutoff};
    glGenVertexArrays(1, &mesh->vao);
    glBindVertexArray(mesh->vao);
    glGenBuffers(1, &mesh->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh->ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->ebo);
    const std::vector<std::uint32_t> indices = withTrianglesReversed(data);
    mesh->reversedFrom = static_cast<std::uint32_t>(data.indices.size());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, u)));
    // ARGB packed in a little-endian word is B, G, R, A in memory.
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindVertexArray(0);
    impl_->cache.vao = 0;
    impl_->meshes.push_back(std::move(mesh));
    return impl_->meshes.back().get();
}

// Null when the driver cannot hold the picture: the caller reports it as a
// texture that failed to load and draws the subset untextured.
Texture* GlDevice::createTexture(const ImageData& image) {
    Impl& d = *impl_;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return nullptr;
    // The image readers already stop at kMaxImageDimension; a driver may take
    // less (GL would refuse it with an error only, leaving a texture that
    // samples black), and a texture it cannot hold is one that failed to load.
    const int largest = std::min(kMaxImageDimension, d.maxTextureSize);
    if (image.width > largest || image.height > largest) return nullptr;
    // Errors left by earlier calls would be blamed on this upload. Each call
    // takes one error flag off; a driver has only a few.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) continue;
    auto texture = std::make_unique<GlTexture>();
    glGenTextures(1, &texture->id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    d.cache.texture = texture->id;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    if (halvesExactly(image.width) && halvesExactly(image.height)) {
        // Every level from here, made as the driver would make it (mip_chain.h).
        std::vector<std::uint8_t> level, next;
        const std::uint8_t* from = image.rgba.data();
        for (int w = image.width, h = image.height, i = 1; w > 1 || h > 1; ++i) {
            nextMipLevel(from, w, h, next);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         next.data());
            level.swap(next);
            from = level.data();
        }
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (glGetError() != GL_NO_ERROR) {  // out of memory, most likely
        d.cache.texture = 0;
        return nullptr;  // the texture object goes with `texture`
    }
    // Bilinear within the nearest mip level: smooth enough at the game's
    // distances, and blending two levels (trilinear) nearly doubles the
    // texture fetches, which a software rasterizer pays for per pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    impl_->textures.push_back(std::move(texture));
    return impl_->textures.back().get();
}

void GlDevice::drawSubset(Mesh* mesh, std::uint32_t subset) {
    auto* m = static_cast<GlMesh*>(mesh);
    if (!m || subset >= m->subsets.size() || m->subsets[subset].indexCount == 0) return;
    Impl& d = *impl_;
    if (d.overlayOpen) resolveScene();
    d.copyCurrent = false;
    if (!d.cache.depthTest) {
        if (d.backgroundOpen && d.pendingCount < kMaxPendingDraws) {
            d.pending[d.pendingCount++] = {d.current, m, subset};
            return;
        }
        drawPendingBackground();  // drawn over everything so far, the background included
    } else if (!d.cache.depthWrite) {
        drawPendingBackground();  // it leaves no depth to keep the background out
    }
    d.backgroundOpen = false;
    sendState(d, d.current);
    drawElements(d, *m, subset, d.cache.drawUnder && d.cache.depthTest && d.cache.depthWrite);
}

void GlDevice::drawPendingBackground() {
    Impl& d = *impl_;
    d.backgroundOpen = false;
    if (d.pendingCount == 0) return;
    // A background drawn first still shows only where nothing was drawn
    // since the clear. At the far depth, tested but not written, it passes
    // where the depth buffer still holds the cleared far value: that leaves
    // out almost every covered pixel before shading, but not geometry in the
    // last depth step before the far plane, which rounds to the same value.
    // The alpha mark is exact: every draw writes alpha 1 over the cleared 0,
    // and the blend keeps a marked pixel's colour and takes the background's
    // elsewhere. Alpha stays unwritten, so later background draws still
    // paint over earlier ones as in call order.
    glDepthRange(1.0, 1.0);
    if (d.cache.drawUnder) glDepthFunc(GL_LEQUAL);  // the far value itself must pass
    if (!d.cache.depthTest) glEnable(GL_DEPTH_TEST);
    if (d.cache.depthWrite) glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    d.work.stateChanges +=
        2 * (3 + !d.cache.depthTest + d.cache.depthWrite + d.cache.drawUnder);  // there and back
    d.work.heldBack += d.pendingCount;
    for (int i = 0; i < d.pendingCount; ++i) {
        const PendingDraw& p = d.pending[static_cast<std::size_t>(i)];
        sendState(d, p.state);
        drawElements(d, *p.mesh, p.subset, false);
    }
    d.pendingCount = 0;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glDepthRange(0.0, 1.0);
    if (d.cache.drawUnder) glDepthFunc(GL_LESS);
    if (!d.cache.depthTest) glDisable(GL_DEPTH_TEST);
    if (d.cache.depthWrite) glDepthMask(GL_TRUE);
}

void GlDevice::endOverlay() {
    Impl& d = *impl_;
    ++d.work.draws;
    d.work.stateChanges += 6;  // depth test, culling and blend, there and back
    glUseProgram(d.program);
    if (d.cache.depthTest) glEnable(GL_DEPTH_TEST);
    if (d.cache.culling) glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, GL_ZERO, GL_ONE);
    overlayChangedState();
}

void GlDevice::overlayChangedState() {
    // The next scene draw binds its own again.
    impl_->cache.vao = 0;
    impl_->cache.texture = ~0u;
}

const FrameDrawWork* GlDevice::lastFrameWork() const {
    return &impl_->lastWork;
}

// GL may hand a freed name out again, so the cache must not believe the new
// object with that name is the one already bound.
void GlDevice::destroyMesh(const Mesh* mesh) {
    Impl& d = *impl_;
    if (d.pendingCount) drawPendingBackground();  // a held-back draw may still use it
    std::erase_if(d.meshes, [&](const std::unique_ptr<GlMesh>& m) { return m.get() == mesh; });
    d.cache.vao = 0;
    glBindVertexArray(0);
}

void GlDevice::destroyTexture(const Texture* texture) {
    Impl& d = *impl_;
    if (d.pendingCount) drawPendingBackground();
    for (const auto& t : d.textures) {
        if (t.get() != texture) continue;
        if (d.current.texture == t->id) d.current.texture = d.whiteTexture;
        break;
    }
    std::erase_if(d.textures,
                  [&](const std::unique_ptr<GlTexture>& t) { return t.get() == texture; });
    d.cache.texture = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlDevice::release() {
    if (released_) return;
    released_ = true;
    overlay_.release();
    Impl& d = *impl_;
    d.meshes.clear();
    d.textures.clear();
    if (d.whiteTexture) glDeleteTextures(1, &d.whiteTexture);
    if (d.sceneDepthBuffer) glDeleteRenderbuffers(1, &d.sceneDepthBuffer);
    if (d.sceneColorTexture) glDeleteTextures(1, &d.sceneColorTexture);
    d.stretch.release();
    if (d.sceneFramebuffer) glDeleteFramebuffers(1, &d.sceneFramebuffer);
    if (d.depthBuffer) glDeleteRenderbuffers(1, &d.depthBuffer);
    if (d.colorBuffer) glDeleteRenderbuffers(1, &d.colorBuffer);
    if (d.framebuffer) glDeleteFramebuffers(1, &d.framebuffer);
    if (d.program) glDeleteProgram(d.program);
    d = Impl{};
}

bool GlDevice::readBackBuffer(std::vector<std::uint8_t>& rgb, int& width, int& height) {
    drawPendingBackground();  // the picture as asked for so far
    Impl& d = *impl_;
    // A scaled scene not yet stretched is still whole in its own buffer,
    // even after present.
    const bool sceneKept = !d.resolved;
    resolveScene();
    if (d.straight && !d.copyCurrent) {
        // Drawn straight, the frame is in the window's back buffer until the
        // swap; after it, only a frame read before is still there (copied).
        if (d.presented && !sceneKept) {
            width = height = 0;
            return false;
        }
        if (!copyWindowFrame()) {
            width = height = 0;
            return false;
        }
    }
    width = width_;
    height = height_;
    rgb.resize(static_cast<std::size_t>(width_) * height_ * 3);
    // The offscreen buffer keeps the frame after present too, unlike the
    // window's back buffer, whose contents the swap leaves undefined.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureTarget(d));
    // GL's rows start at the bottom; images start at the top.
    const std::size_t row = static_cast<std::size_t>(width_) * 3;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = rgb.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgb.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return true;
}

// The window's back buffer copied as it stands into the offscreen buffer
// (made or resized to the picture's size on first need), which then keeps it
// past the swap. The formats are the same, so the copy is exact.
bool GlDevice::copyWindowFrame() {
    Impl& d = *impl_;
    if (d.copyWidth != width_ || d.copyHeight != height_) {
        d.copyWidth = d.copyHeight = 0;
        if (!allocateTarget(d.framebuffer, d.colorBuffer, d.depthBuffer, width_, height_)) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        d.copyWidth = width_;
        d.copyHeight = height_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.framebuffer);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.copyCurrent = true;
    return true;
}
