#include "qe/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "GLHandle.h"
#include "qe/Log.h"
#include "qe/Texture2D.h"

namespace qe {

namespace {

// Indices are 16-bit, so one batch addresses at most this many vertices.
constexpr int kMaxBatchVertices = 65536;
// A batch this long is handed to the driver before it grows further, so that a software
// rasteriser works on it while the rest of the frame is built (2048 quads; smaller hand-offs
// cost more per scene than they gain). A single submission may still be longer.
constexpr int kHandOffVertices = 8192;
constexpr int kMaxBatchQuads = kHandOffVertices / 4;
constexpr int kInitialVertices = 4096;
constexpr int kStencilBits = 8;

constexpr GLuint kPositionAttrib = 0;
constexpr GLuint kTexCoordAttrib = 1;
constexpr GLuint kColorAttrib = 2;

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying lowp vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* const kFragmentHeader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying lowp vec4 v_color;
)";

const char* const kFragmentPlain = R"(
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Drawing a stencil with an alpha threshold: pixels at or below it leave the stencil alone.
const char* const kFragmentAlphaTest = R"(
uniform float u_alphaThreshold;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    if (c.a <= u_alphaThreshold) {
        discard;
    }
    gl_FragColor = c;
}
)";

// A submission as a frame's draw list keeps it: the texture by its content, never by its GL
// name (which a picture gets only when first drawn, and a new texture may reuse).
void recordSubmission(DrawList& list, char kind, const Texture2D* texture, const BlendFunc& blend,
                      const Vertex* vertices, int vertexCount, const uint16_t* indices,
                      int indexCount) {
    list.add(kind);
    list.add(texture != nullptr ? texture->getContentVersion() : uint64_t(0));
    list.add(blend);
    list.add(vertexCount);
    list.add(vertices, std::size_t(std::max(0, vertexCount)));
    list.add(indexCount);
    if (indices != nullptr) {
        list.add(indices, std::size_t(std::max(0, indexCount)));
    }
}

GLenum toGL(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

gl::Shader compileShader(GLenum type, const char* header, const char* body) {
    gl::Shader shader(glCreateShader(type));
    const char* sources[2] = {header, body};
    glShaderSource(shader.get(), 2, sources, nullptr);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char info[512] = {};
        glGetShaderInfoLog(shader.get(), sizeof info, nullptr, info);
        log("renderer: shader does not compile: %s", info);
        return gl::Shader();
    }
    return shader;
}

struct ShaderProgram {
    gl::Program program;
    GLint projection = -1;
    GLint texture = -1;
    GLint alphaThreshold = -1;

    bool build(const char* fragmentBody) {
        gl::Shader vs = compileShader(GL_VERTEX_SHADER, "", kVertexShader);
        gl::Shader fs = compileShader(GL_FRAGMENT_SHADER, kFragmentHeader, fragmentBody);
        if (!vs || !fs) {
            return false;
        }
        gl::Program p(glCreateProgram());
        glAttachShader(p.get(), vs.get());
        glAttachShader(p.get(), fs.get());
        glBindAttribLocation(p.get(), kPositionAttrib, "a_position");
        glBindAttribLocation(p.get(), kTexCoordAttrib, "a_texCoord");
        glBindAttribLocation(p.get(), kColorAttrib, "a_color");
        glLinkProgram(p.get());
        GLint ok = GL_FALSE;
        glGetProgramiv(p.get(), GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char info[512] = {};
            glGetProgramInfoLog(p.get(), sizeof info, nullptr, info);
            log("renderer: shader program does not link: %s", info);
            return false;
        }
        glDetachShader(p.get(), vs.get());
        glDetachShader(p.get(), fs.get());
        projection = glGetUniformLocation(p.get(), "u_projection");
        texture = glGetUniformLocation(p.get(), "u_texture");
        alphaThreshold = glGetUniformLocation(p.get(), "u_alphaThreshold");
        program = std::move(p);
        return true;
    }
};

// One level of clipping: the stencil bit it owns and whether its content is being drawn.
struct ClipLevel {
    GLuint bit = 0;
    bool inverted = false;
    bool content = false;
    float alphaThreshold = 1.0f;
};

}  // namespace

struct Renderer::Impl {
    ShaderProgram plain;
    ShaderProgram alphaTest;
    gl::Buffer vertexBuffer;
    // Indices of batches that hold triangles, uploaded with them.
    gl::Buffer indexBuffer;
    // The indices of a batch of quads alone, the same for every such batch: made once.
    gl::Buffer quadIndexBuffer;
    gl::Texture white;
    bool ready = false;

    // The batch: CPU arrays kept from frame to frame, grown when a frame needs more. While a
    // batch holds quads alone, their indices are those of quadIndexBuffer and none are written:
    // indexCount stays 0 until triangles join the batch.
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    int vertexCount = 0;
    int indexCount = 0;
    bool quadsOnly = true;
    GLuint batchTexture = 0;
    BlendFunc batchBlend = BlendFunc::ALPHA;
    // Opaque pictures drawn fully opaque replace what is under them: blending would give the
    // same pixels at the cost of reading the framebuffer, so it is switched off for them.
    bool batchReplaces = false;

    // GL state as last set, so that a flush only changes what differs.
    BlendFunc glBlend = BlendFunc::ALPHA;
    bool glBlending = true;
    const ShaderProgram* glProgram = nullptr;
    GLuint glIndexBuffer = 0;

    float projection[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    std::vector<ClipLevel> clips;
    bool warnedClipDepth = false;
    bool usedStencilThisFrame = false;
    bool usedStencilLastFrame = false;

    int drawCallsThisFrame = 0;
    int drawCallsLastFrame = 0;

    // Where submissions are written instead of drawn (see setRecording).
    DrawList* recording = nullptr;

    void useProgram(const ShaderProgram& p) {
        if (glProgram == &p) {
            return;
        }
        glUseProgram(p.program.get());
        glUniform4fv(p.projection, 1, projection);
        glUniform1i(p.texture, 0);
        glProgram = &p;
    }

    void setBlend(const BlendFunc& blend, bool replaces) {
        if (replaces == glBlending) {
            if (replaces) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
            }
            glBlending = !replaces;
        }
        if (replaces || blend == glBlend) {
            return;
        }
        // The alpha channel is always composed "over", so the framebuffer stays opaque
        // wherever it was cleared opaque: screenshots look like the screen did.
        glBlendFuncSeparate(toGL(blend.src), toGL(blend.dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBlend = blend;
    }

    void bindIndexBuffer(GLuint buffer) {
        if (glIndexBuffer != buffer) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
            glIndexBuffer = buffer;
        }
    }

    void flush() {
        if (vertexCount == 0) {
            return;
        }
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        setBlend(batchBlend, batchReplaces);
        // A fresh store per flush lets the driver keep drawing from the old one meanwhile.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(Vertex)), vertices.data(),
                     GL_STREAM_DRAW);
        if (quadsOnly) {
            bindIndexBuffer(quadIndexBuffer.get());
            glDrawElements(GL_TRIANGLES, vertexCount / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        } else {
            bindIndexBuffer(indexBuffer.get());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(uint16_t)),
                         indices.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        ++drawCallsThisFrame;
        vertexCount = 0;
        indexCount = 0;
        quadsOnly = true;
    }

    // Triangles join a batch of quads: from now on the batch keeps its own indices, starting
    // with those of the quads before them.
    void takeOwnIndices() {
        const int quads = vertexCount / 4;
        reserveIndices(quads * 6);
        for (int q = 0; q < quads; ++q) {
            writeQuadIndices(indices.data() + indexCount, uint16_t(q * 4));
            indexCount += 6;
        }
        quadsOnly = false;
    }

    // Corners come bottom-left, bottom-right, top-left, top-right.
    static void writeQuadIndices(uint16_t* i, uint16_t base) {
        i[0] = base;
        i[1] = uint16_t(base + 1);
        i[2] = uint16_t(base + 2);
        i[3] = uint16_t(base + 2);
        i[4] = uint16_t(base + 1);
        i[5] = uint16_t(base + 3);
    }

    void setBatchState(GLuint texture, const BlendFunc& blend, bool replaces = false) {
        if (texture != batchTexture || blend != batchBlend || replaces != batchReplaces) {
            flush();
            batchTexture = texture;
            batchBlend = blend;
            batchReplaces = replaces;
        }
    }

    // Makes room for n more vertices. A long batch is handed to the GPU first, so it works
    // while the next one is built; that also keeps the 16-bit indices in range.
    void reserve(int n) {
        if (vertexCount > 0 && vertexCount + n > kHandOffVertices) {
            flush();
            glFlush();
        }
        if (vertexCount + n > int(vertices.size())) {
            std::size_t size = std::max<std::size_t>(vertices.size() * 2, kInitialVertices);
            while (size < std::size_t(vertexCount + n)) {
                size *= 2;
            }
            vertices.resize(std::min<std::size_t>(size, kMaxBatchVertices));
        }
    }

    void reserveIndices(int m) {
        if (indexCount + m > int(indices.size())) {
            std::size_t size = std::max<std::size_t>(indices.size() * 2, kInitialVertices * 3 / 2);
            while (size < std::size_t(indexCount + m)) {
                size *= 2;
            }
            indices.resize(size);
        }
    }

    void bindVertexLayout() {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer.get());
        glIndexBuffer = quadIndexBuffer.get();
        glEnableVertexAttribArray(kPositionAttrib);
        glEnableVertexAttribArray(kTexCoordAttrib);
        glEnableVertexAttribArray(kColorAttrib);
        glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        glVertexAttribPointer(kColorAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
    }

    // The stencil test for content: every clip whose content is drawn must agree, a plain one
    // with its bit set, an inverted one with its bit clear.
    void applyContentTest() {
        GLuint mask = 0;
        GLuint ref = 0;
        for (const ClipLevel& c : clips) {
            if (c.content && c.bit != 0) {
                mask |= c.bit;
                if (!c.inverted) {
                    ref |= c.bit;
                }
            }
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        if (mask == 0) {
            glDisable(GL_STENCIL_TEST);
        } else {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, GLint(ref), mask);
        }
        useProgram(plain);
    }

    // Marking a stencil: nothing reaches the colour buffer; every drawn fragment (that passes
    // the alpha test) sets the level's bit.
    void applyStencilMarking(const ClipLevel& level) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(level.bit);
        glStencilFunc(GL_NEVER, GLint(level.bit), level.bit);
        glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
        if (level.alphaThreshold < 1.0f) {
            useProgram(alphaTest);
            glUniform1f(alphaTest.alphaThreshold, level.alphaThreshold);
        } else {
            useProgram(plain);
        }
    }
};

Renderer::Renderer() : m_impl(std::make_unique<Impl>()) {}

Renderer::~Renderer() = default;

bool Renderer::initGL() {
    Impl& r = *m_impl;
    r.ready = false;
    if (!gl::hasCurrentContext()) {
        log("renderer: no current GL context");
        return false;
    }
    if (!r.plain.build(kFragmentPlain) || !r.alphaTest.build(kFragmentAlphaTest)) {
        return false;
    }
    r.vertexBuffer = gl::genBuffer();
    r.indexBuffer = gl::genBuffer();
    r.quadIndexBuffer = gl::genBuffer();
    {
        std::vector<uint16_t> quadIndices(std::size_t(kMaxBatchQuads) * 6);
        for (int q = 0; q < kMaxBatchQuads; ++q) {
            Impl::writeQuadIndices(quadIndices.data() + q * 6, uint16_t(q * 4));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.quadIndexBuffer.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices.size() * sizeof(uint16_t)),
                     quadIndices.data(), GL_STATIC_DRAW);
    }

    r.white = gl::genTexture();
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, r.white.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));

    r.vertices.resize(kInitialVertices);
    r.indices.resize(kInitialVertices * 3 / 2);
    r.ready = true;
    return true;
}

bool Renderer::isReady() const {
    return m_impl->ready;
}

void Renderer::beginFrame(const Letterbox& area, const Size& designSize,
                          const Color4F& clearColor) {
    Impl& r = *m_impl;
    r.drawCallsThisFrame = 0;
    r.vertexCount = 0;
    r.indexCount = 0;
    r.quadsOnly = true;
    r.clips.clear();
    if (!r.ready) {
        return;
    }
    const float w = designSize.width > 0 ? designSize.width : float(area.getWidth());
    const float h = designSize.height > 0 ? designSize.height : float(area.getHeight());
    r.projection[0] = 2.0f / w;
    r.projection[1] = 2.0f / h;
    r.projection[2] = -1.0f;
    r.projection[3] = -1.0f;

    // Everything is set afresh each frame: other GL users (texture uploads, a capture) may
    // have touched the state in between.
    glViewport(area.getX(), area.getY(), area.getWidth(), area.getHeight());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClearStencil(0);
    // Each clip clears its own stencil bit, and depth is never tested, so a frame needs only
    // the colour cleared. While clips are in use (the last frame had one) depth and stencil
    // are cleared too, so tiled GPUs need not load them; frames without clips skip that work.
    r.usedStencilLastFrame = r.usedStencilThisFrame;
    r.usedStencilThisFrame = false;
    glClear(r.usedStencilLastFrame
                ? GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                : GL_COLOR_BUFFER_BIT);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    r.glBlend = BlendFunc::ALPHA;
    r.glBlending = true;
    r.batchReplaces = false;
    glActiveTexture(GL_TEXTURE0);
    r.glProgram = nullptr;
    r.useProgram(r.plain);
    r.bindVertexLayout();
    r.batchTexture = r.white.get();
    r.batchBlend = BlendFunc::ALPHA;
}

void Renderer::endFrame() {
    Impl& r = *m_impl;
    if (r.ready) {
        r.flush();
        if (!r.clips.empty()) {
            log("renderer: %d clip(s) left open at the end of the frame", int(r.clips.size()));
            r.clips.clear();
            r.applyContentTest();
        }
    }
    r.drawCallsLastFrame = r.drawCallsThisFrame;
}

void Renderer::drawQuad(const Texture2D* texture, const Vertex quad[4], const BlendFunc& blend) {
    Impl& r = *m_impl;
    if (r.recording != nullptr) {
        recordSubmission(*r.recording, 'q', texture, blend, quad, 4, nullptr, 0);
        return;
    }
    if (!r.ready) {
        return;
    }
    const GLuint name = texture != nullptr ? texture->getName() : r.white.get();
    const bool replaces = texture != nullptr && blend == BlendFunc::ALPHA && texture->isOpaque() &&
                          quad[0].color.a == 255 && quad[1].color.a == 255 &&
                          quad[2].color.a == 255 && quad[3].color.a == 255;
    r.setBatchState(name, blend, replaces);
    r.reserve(4);
    if (!r.quadsOnly) {
        r.reserveIndices(6);
        Impl::writeQuadIndices(r.indices.data() + r.indexCount, uint16_t(r.vertexCount));
        r.indexCount += 6;
    }
    std::memcpy(r.vertices.data() + r.vertexCount, quad, 4 * sizeof(Vertex));
    r.vertexCount += 4;
}

void Renderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                             const uint16_t* indices, int indexCount, const BlendFunc& blend) {
    Impl& r = *m_impl;
    if (r.recording != nullptr) {
        recordSubmission(*r.recording, 't', texture, blend, vertices, vertexCount, indices,
                         indexCount);
        return;
    }
    if (!r.ready || vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    if (vertexCount > kMaxBatchVertices) {
        log("renderer: %d vertices in one submission (at most %d)", vertexCount, kMaxBatchVertices);
        return;
    }
    r.setBatchState(texture != nullptr ? texture->getName() : r.white.get(), blend);
    r.reserve(vertexCount);
    if (r.quadsOnly) {
        r.takeOwnIndices();
    }
    r.reserveIndices(indexCount);
    std::memcpy(r.vertices.data() + r.vertexCount, vertices,
                std::size_t(vertexCount) * sizeof(Vertex));
    const auto base = uint16_t(r.vertexCount);
    uint16_t* out = r.indices.data() + r.indexCount;
    for (int k = 0; k < indexCount; ++k) {
        out[k] = uint16_t(base + indices[k]);
    }
    r.vertexCount += vertexCount;
    r.indexCount += indexCount;
}

void Renderer::beginStencil(float alphaThreshold) {
    Impl& r = *m_impl;
    if (r.recording != nullptr) {
        r.recording->add('s');
        r.recording->add(alphaThreshold);
        return;
    }
    if (!r.ready) {
        return;
    }
    r.flush();
    r.usedStencilThisFrame = true;
    ClipLevel level;
    level.alphaThreshold = alphaThreshold;
    if (int(r.clips.size()) < kStencilBits) {
        level.bit = 1u << r.clips.size();
    } else if (!r.warnedClipDepth) {
        // Deeper clips than stencil bits draw their content unclipped.
        log("renderer: clips nested deeper than %d levels are not clipped", kStencilBits);
        r.warnedClipDepth = true;
    }
    r.clips.push_back(level);
    if (level.bit == 0) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        return;
    }
    // Clear only this level's bit, then mark it where the stencil draws.
    glStencilMask(level.bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    r.applyStencilMarking(level);
}

void Renderer::beginClippedContent(bool inverted) {
    Impl& r = *m_impl;
    if (r.recording != nullptr) {
        r.recording->add(inverted ? 'I' : 'C');
        return;
    }
    if (!r.ready || r.clips.empty()) {
        return;
    }
    r.flush();
    ClipLevel& level = r.clips.back();
    level.inverted = inverted;
    level.content = true;
    r.applyContentTest();
}

void Renderer::endClip() {
    Impl& r = *m_impl;
    if (r.recording != nullptr) {
        r.recording->add('e');
        return;
    }
    if (!r.ready || r.clips.empty()) {
        return;
    }
    r.flush();
    r.clips.pop_back();
    if (!r.clips.empty() && !r.clips.back().content && r.clips.back().bit != 0) {
        // A clip inside another one's stencil: back to marking the outer stencil.
        r.applyStencilMarking(r.clips.back());
    } else if (!r.clips.empty() && !r.clips.back().content) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    } else {
        r.applyContentTest();
    }
}

void Renderer::flush() {
    if (m_impl->ready && m_impl->recording == nullptr) {
        m_impl->flush();
    }
}

void Renderer::setRecording(DrawList* list) {
    m_impl->recording = list;
}

int Renderer::getDrawCallsLastFrame() const {
    return m_impl->drawCallsLastFrame;
}

int Renderer::getDrawCallsThisFrame() const {
    return m_impl->drawCallsThisFrame;
}

}  // namespace qe
