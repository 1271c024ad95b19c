#include "qe/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "GLHandle.h"
#include "ProgramBinaryCache.h"
#include "qe/FileUtils.h"
#include "qe/FrameOutlines.h"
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
// A trimmed quad's polygon has at most this many corners.
constexpr int kMaxOutline = 64;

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

    // Loaded from the cache when it holds this program, else compiled (and cached).
    bool build(const char* fragmentBody, const gl::ProgramBinaryCache& cache) {
        const std::string sources =
            std::string(kVertexShader) + '\0' + kFragmentHeader + '\0' + fragmentBody;
        gl::Program p(cache.load(sources));
        if (!p || !hasOwnAttributes(p.get())) {
            p = link(fragmentBody);
            if (!p) {
                return false;
            }
            cache.save(p.get(), sources);
        }
        projection = glGetUniformLocation(p.get(), "u_projection");
        texture = glGetUniformLocation(p.get(), "u_texture");
        alphaThreshold = glGetUniformLocation(p.get(), "u_alphaThreshold");
        program = std::move(p);
        return true;
    }

    static bool hasOwnAttributes(GLuint p) {
        return glGetAttribLocation(p, "a_position") == GLint(kPositionAttrib) &&
               glGetAttribLocation(p, "a_texCoord") == GLint(kTexCoordAttrib) &&
               glGetAttribLocation(p, "a_color") == GLint(kColorAttrib);
    }

    static gl::Program link(const char* fragmentBody) {
        gl::Shader vs = compileShader(GL_VERTEX_SHADER, "", kVertexShader);
        gl::Shader fs = compileShader(GL_FRAGMENT_SHADER, kFragmentHeader, fragmentBody);
        if (!vs || !fs) {
            return gl::Program();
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
            return gl::Program();
        }
        glDetachShader(p.get(), vs.get());
        glDetachShader(p.get(), fs.get());
        return p;
    }
};

// Twice the signed area of the triangle a, b, c (positive counter-clockwise).
float cross(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The area of a triangle inside the rectangle [0, w] × [0, h]: the triangle is cut by each
// edge of the rectangle in turn (only when it reaches past one) and the rest measured.
double areaInside(const Vertex& a, const Vertex& b, const Vertex& c, float w, float h) {
    const float minX = std::min({a.x, b.x, c.x});
    const float maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y});
    const float maxY = std::max({a.y, b.y, c.y});
    if (minX >= 0.0f && minY >= 0.0f && maxX <= w && maxY <= h) {
        return std::abs(double(cross(a.x, a.y, b.x, b.y, c.x, c.y))) * 0.5;
    }
    if (maxX <= 0.0f || maxY <= 0.0f || minX >= w || minY >= h) {
        return 0.0;
    }
    // Each cut adds at most one corner: 3 + 4.
    double px[8] = {a.x, b.x, c.x};
    double py[8] = {a.y, b.y, c.y};
    int n = 3;
    // Keeps the part where axis·sign ≤ limit·sign (axis 0 = x, 1 = y).
    auto cut = [&](int axis, double limit, double sign) {
        double qx[8];
        double qy[8];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const double vi = (axis == 0 ? px[i] : py[i]) * sign - limit * sign;
            const double vj = (axis == 0 ? px[j] : py[j]) * sign - limit * sign;
            if (vi <= 0.0) {
                qx[m] = px[i];
                qy[m] = py[i];
                ++m;
            }
            if ((vi < 0.0 && vj > 0.0) || (vi > 0.0 && vj < 0.0)) {
                const double t = vi / (vi - vj);
                qx[m] = px[i] + (px[j] - px[i]) * t;
                qy[m] = py[i] + (py[j] - py[i]) * t;
                ++m;
            }
        }
        n = m;
        std::copy(qx, qx + m, px);
        std::copy(qy, qy + m, py);
    };
    cut(0, 0.0, -1.0);
    cut(0, double(w), 1.0);
    cut(1, 0.0, -1.0);
    cut(1, double(h), 1.0);
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        twice += px[i] * py[j] - px[j] * py[i];
    }
    return std::abs(twice) * 0.5;
}

// A rectangle of framebuffer pixels, [x0, x1) × [y0, y1), origin bottom-left.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    PixelRect intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    PixelRect unite(const PixelRect& o) const {
        if (empty()) {
            return o;
        }
        if (o.empty()) {
            return *this;
        }
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    // This rectangle without cut (which lies inside it): at most four pieces, written to out.
    int subtract(const PixelRect& cut, PixelRect* out) const {
        int n = 0;
        const PixelRect pieces[4] = {{x0, y0, x1, cut.y0}, {x0, cut.y1, x1, y1},
                                     {x0, cut.y0, cut.x0, cut.y1}, {cut.x1, cut.y0, x1, cut.y1}};
        for (const PixelRect& p : pieces) {
            if (!p.empty()) {
                out[n++] = p;
            }
        }
        return n;
    }
};

// Beyond this many pieces of the design area still to clear, the rest is cleared at once.
constexpr std::size_t kMaxUncleared = 16;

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
    const Texture2D* batchPicture = nullptr;  // the batch's texture, nullptr for the white one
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
    Color4F frameClear;
    std::vector<ClipLevel> clips;
    bool warnedClipDepth = false;
    bool usedStencilThisFrame = false;
    bool usedStencilLastFrame = false;

    int drawCallsThisFrame = 0;
    int drawCallsLastFrame = 0;

    // Where submissions are written instead of drawn (see setRecording).
    DrawList* recording = nullptr;
    // The design area's colour is cleared piece by piece, just before the first submission
    // that may touch each piece, unless that is an opaque picture replacing the piece whole:
    // then the clear would be overwritten anyway. These are the pieces not cleared yet.
    std::vector<PixelRect> uncleared;
    Letterbox area;
    float designWidth = 1.0f;
    float designHeight = 1.0f;
    // Stencil bits that may be set, and where (framebuffer pixels); unknown (the whole
    // framebuffer) until a clear of the whole stencil.
    PixelRect stencilDirty[kStencilBits];

    // Fill in design units squared (clears in framebuffer pixels), turned into screens at
    // the end of the frame.
    double clearPixels = 0.0;
    double stencilClearPixels = 0.0;
    double opaqueArea = 0.0;
    double blendedArea = 0.0;
    double stencilArea = 0.0;
    Fill fillLastFrame;

    // Whether what is drawn now marks a stencil rather than the screen.
    bool marking() const { return !clips.empty() && !clips.back().content; }

    // Whether fully transparent texels leave every pixel as it was: their colour is weighed by
    // their alpha (or not drawn at all) and what is under them is kept whole, and no stencil
    // is being marked that counts them (one without an alpha threshold).
    bool transparentShowsNothing(const BlendFunc& blend) const {
        const bool srcWeighed = blend.src == BlendFactor::SrcAlpha || blend.src == BlendFactor::Zero;
        const bool dstKept = blend.dst == BlendFactor::OneMinusSrcAlpha || blend.dst == BlendFactor::One;
        const bool stencilTakesAll = marking() && clips.back().bit != 0 && clips.back().alphaThreshold >= 1.0f;
        return srcWeighed && dstKept && !stencilTakesAll;
    }

    // A submission whose every corner has alpha 0 draws fully transparent pixels only.
    bool invisible(const Vertex* v, int n, const BlendFunc& blend) const {
        for (int i = 0; i < n; ++i) {
            if (v[i].color.a != 0) {
                return false;
            }
        }
        return transparentShowsNothing(blend);
    }

    PixelRect framebufferRect() const {
        return {0, 0, area.getFramebufferWidth(), area.getFramebufferHeight()};
    }
    PixelRect viewportRect() const {
        return {area.getX(), area.getY(), area.getX() + area.getWidth(), area.getY() + area.getHeight()};
    }

    // The framebuffer position of a design point.
    float pixelX(float x) const { return float(area.getX()) + x * float(area.getWidth()) / designWidth; }
    float pixelY(float y) const { return float(area.getY()) + y * float(area.getHeight()) / designHeight; }

    // The pixels that triangles with these corners may touch (with a pixel to spare).
    PixelRect touched(const Vertex* v, int n) const {
        float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
        for (int i = 1; i < n; ++i) {
            minX = std::min(minX, v[i].x);
            maxX = std::max(maxX, v[i].x);
            minY = std::min(minY, v[i].y);
            maxY = std::max(maxY, v[i].y);
        }
        const PixelRect r{int(std::floor(pixelX(minX))) - 1, int(std::floor(pixelY(minY))) - 1,
                          int(std::ceil(pixelX(maxX))) + 1, int(std::ceil(pixelY(maxY))) + 1};
        return r.intersect(framebufferRect());
    }

    // The pixels an upright quad (bottom-left, bottom-right, top-left, top-right) certainly
    // covers, those whose centres lie inside it; empty for a turned or slanted quad.
    PixelRect covered(const Vertex q[4]) const {
        if (q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[2].x || q[1].x != q[3].x) {
            return {};
        }
        constexpr float kInside = 1e-3f;
        const float x0 = pixelX(std::min(q[0].x, q[1].x));
        const float x1 = pixelX(std::max(q[0].x, q[1].x));
        const float y0 = pixelY(std::min(q[0].y, q[2].y));
        const float y1 = pixelY(std::max(q[0].y, q[2].y));
        const PixelRect r{int(std::ceil(x0 + kInside - 0.5f)), int(std::ceil(y0 + kInside - 0.5f)),
                          int(std::floor(x1 - kInside - 0.5f)) + 1, int(std::floor(y1 - kInside - 0.5f)) + 1};
        return r.intersect(viewportRect());
    }

    // Whether an upright quad of one colour, drawn outside any clip, covers every pixel of
    // the design area.
    bool coversDesignArea(const Vertex q[4]) const {
        for (int i = 1; i < 4; ++i) {
            if (q[i].color.r != q[0].color.r || q[i].color.g != q[0].color.g ||
                q[i].color.b != q[0].color.b || q[i].color.a != q[0].color.a) {
                return false;
            }
        }
        const PixelRect cover = covered(q);
        const PixelRect design = viewportRect();
        return clips.empty() && !design.empty() && cover.x0 == design.x0 &&
               cover.y0 == design.y0 && cover.x1 == design.x1 && cover.y1 == design.y1;
    }

    // The design area in one colour; nothing drawn before shows, nothing of it is left to clear.
    void clearDesignArea(const Color4B& c) {
        glClearColor(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f,
                     float(c.a) / 255.0f);
        clearColour(viewportRect());
        glClearColor(frameClear.r, frameClear.g, frameClear.b, frameClear.a);
        uncleared.clear();
    }

    void clearColour(const PixelRect& r) {
        if (r.empty()) {
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x0, r.y0, r.width(), r.height());
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        clearPixels += double(r.width()) * double(r.height());
    }

    // Before a submission reaches the batch: clears the pieces of the design area that it
    // may touch, or, for an opaque upright quad (replacing), takes what it covers off the
    // pieces without clearing it.
    // While a stencil is marked, notes where its bit gets set instead.
    void clearUnder(const Vertex* v, int n, const Vertex* replacing) {
        if (marking()) {
            if (clips.back().bit != 0) {
                PixelRect& dirty = stencilDirty[clips.size() - 1];
                dirty = dirty.unite(touched(v, n));
            }
            return;
        }
        if (uncleared.empty()) {
            return;
        }
        const PixelRect cover = replacing != nullptr && clips.empty() ? covered(replacing) : PixelRect();
        if (cover.empty() && uncleared.size() == 1 && uncleared.front() == framebufferRect()) {
            // Nothing is cleared yet and this replaces nothing: the whole framebuffer is cleared
            // at once, which drivers do without drawing, where a piece of it (a scissored clear)
            // a software rasteriser draws as a quad, shading every pixel of it.
            clearAllUncleared();
            return;
        }
        const PixelRect reach = touched(v, n);
        PixelRect rest[4 * kMaxUncleared];
        int restCount = 0;
        for (std::size_t k = 0; k < uncleared.size();) {
            const PixelRect hit = uncleared[k].intersect(reach);
            if (hit.empty()) {
                ++k;
                continue;
            }
            // What the submission may touch is cleared first, but for what it replaces whole.
            const PixelRect replaced = hit.intersect(cover);
            if (replaced.empty()) {
                clearColour(hit);
            } else {
                PixelRect around[4];
                const int aroundCount = hit.subtract(replaced, around);
                for (int i = 0; i < aroundCount; ++i) {
                    clearColour(around[i]);
                }
            }
            restCount += uncleared[k].subtract(hit, rest + restCount);
            uncleared[k] = uncleared.back();
            uncleared.pop_back();
        }
        uncleared.insert(uncleared.end(), rest, rest + restCount);
        if (uncleared.size() > kMaxUncleared) {
            clearAllUncleared();
        }
    }

    void clearAllUncleared() {
        for (const PixelRect& r : uncleared) {
            clearColour(r);
        }
        uncleared.clear();
    }

    // What a software rasteriser spends on a convex polygon drawn as a fan of triangles
    // around its first corner, in the time it takes to shade one block of 4 × 4 pixels: each
    // triangle is set up and binned on its own (about two blocks' time) and shades every block
    // it touches, the blocks along an edge shared with the next triangle once for each. For a
    // triangle of area A and perimeter P (pixels) at any place and angle, the blocks touched
    // average A / 16 + P / (2π) + 1.
    float rasterCost(const Vertex* v, int n) const {
        constexpr float kTriangleSetup = 2.0f;
        constexpr float kBlockArea = 16.0f;
        constexpr float kEdgeBlocks = 1.0f / (2.0f * 3.14159265f);
        float x[kMaxOutline];
        float y[kMaxOutline];
        for (int i = 0; i < n; ++i) {
            x[i] = pixelX(v[i].x);
            y[i] = pixelY(v[i].y);
        }
        auto length = [&](int i, int j) {
            const float dx = x[j] - x[i];
            const float dy = y[j] - y[i];
            return std::sqrt(dx * dx + dy * dy);
        };
        float twiceArea = 0.0f;
        float perimeter = 0.0f;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            twiceArea += x[i] * y[j] - x[j] * y[i];
            perimeter += length(i, j);
        }
        // The fan's inner edges, each the side of two triangles.
        for (int k = 2; k + 1 < n; ++k) {
            perimeter += 2.0f * length(0, k);
        }
        const int triangles = n - 2;
        return float(triangles) * (kTriangleSetup + 1.0f) + std::abs(twiceArea) * 0.5f / kBlockArea +
               perimeter * kEdgeBlocks;
    }

    // Whether drawing a frame's outline instead of its quad costs the rasteriser less: the
    // pixels it leaves out must outweigh the outline's extra triangles and edges, which a small
    // picture's seldom do. Either way the same pixels come out (but for rounding).
    bool outlinePays(const Vertex quad[4], const Vertex* outline, int outlineCount) const {
        // The quad's corners in fan order around its inner edge (bottom-right to top-left):
        // bottom-right, top-right, top-left, bottom-left.
        const Vertex around[4] = {quad[1], quad[3], quad[2], quad[0]};
        return rasterCost(outline, outlineCount) < rasterCost(around, 4);
    }

    // Adds the area of the triangles (indices into v) to the fill of what they draw.
    void countFill(const Vertex* v, const uint16_t* triangles, int indexCount, bool replaces) {
        double sum = 0.0;
        for (int k = 0; k + 2 < indexCount; k += 3) {
            sum += areaInside(v[triangles[k]], v[triangles[k + 1]], v[triangles[k + 2]],
                              designWidth, designHeight);
        }
        if (marking()) {
            stencilArea += sum;
        } else if (replaces) {
            opaqueArea += sum;
        } else {
            blendedArea += sum;
        }
    }

    // Appends vertices and triangles (indices into vertices) to the batch.
    void append(const Vertex* v, int n, const uint16_t* triangles, int m, bool replaces) {
        countFill(v, triangles, m, replaces);
        reserve(n);
        if (quadsOnly) {
            takeOwnIndices();
        }
        reserveIndices(m);
        std::memcpy(vertices.data() + vertexCount, v, std::size_t(n) * sizeof(Vertex));
        const auto base = uint16_t(vertexCount);
        uint16_t* out = indices.data() + indexCount;
        for (int k = 0; k < m; ++k) {
            out[k] = uint16_t(base + triangles[k]);
        }
        vertexCount += n;
        indexCount += m;
    }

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

    // The texture coordinates of a picture's white texel (see FrameOutlines), if it has one.
    static bool whiteTexelOf(const Texture2D* picture, float& u, float& v) {
        const FrameOutlines* outlines = picture != nullptr ? picture->getOutlines() : nullptr;
        if (outlines == nullptr || !outlines->hasWhiteTexel() || picture->getPixelsWide() <= 0 ||
            picture->getPixelsHigh() <= 0) {
            return false;
        }
        const Vec2 c = outlines->getWhiteTexelCentre();
        u = picture->getU(c.x);
        v = picture->getV(c.y);
        return true;
    }

    // Chooses the batch of a submission of texture (nullptr: solid colour). Solid shapes draw
    // from a picture's white texel as well as from the white texture, so they join a batch of
    // such a picture, and a batch of them takes on the next such picture: true when the
    // submission's corners must sample the white texel (u, v).
    bool selectBatch(const Texture2D* texture, GLuint name, const BlendFunc& blend, bool replaces, float& u,
                     float& v) {
        const bool sameBlend = blend == batchBlend && !replaces && !batchReplaces;
        if (texture == nullptr) {
            if (sameBlend && batchTexture != white.get() && whiteTexelOf(batchPicture, u, v)) {
                return true;
            }
            setBatchState(white.get(), blend);
            batchPicture = nullptr;
            return false;
        }
        if (sameBlend && batchTexture == white.get() && vertexCount > 0 && whiteTexelOf(texture, u, v)) {
            for (int i = 0; i < vertexCount; ++i) {
                vertices[std::size_t(i)].u = u;
                vertices[std::size_t(i)].v = v;
            }
            batchTexture = name;
            batchPicture = texture;
            return false;
        }
        setBatchState(name, blend, replaces);
        batchPicture = texture;
        return false;
    }

    // Points the last n vertices of the batch at the white texel.
    void sampleWhite(int n, float u, float v) {
        for (int i = vertexCount - n; i < vertexCount; ++i) {
            vertices[std::size_t(i)].u = u;
            vertices[std::size_t(i)].v = v;
        }
    }

    // Blended triangles (indices into v) into the batch of their texture (nullptr: solid).
    void submitTriangles(const Texture2D* texture, const BlendFunc& blend, const Vertex* v, int n,
                         const uint16_t* triangles, int m) {
        const GLuint name = texture != nullptr ? texture->getName() : white.get();
        if (name == 0) {
            return;  // a picture that could not be decoded draws nothing
        }
        clearUnder(v, n, nullptr);
        float whiteU = 0.0f;
        float whiteV = 0.0f;
        const bool solidInPicture = selectBatch(texture, name, blend, false, whiteU, whiteV);
        append(v, n, triangles, m, false);
        if (solidInPicture) {
            sampleWhite(n, whiteU, whiteV);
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
    const gl::ProgramBinaryCache programs(FileUtils::getInstance().getCachePath());
    if (!r.plain.build(kFragmentPlain, programs) || !r.alphaTest.build(kFragmentAlphaTest, programs)) {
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

void Renderer::forgetContext() {
    Impl& r = *m_impl;
    r.plain.program.release();
    r.alphaTest.program.release();
    r.vertexBuffer.release();
    r.indexBuffer.release();
    r.quadIndexBuffer.release();
    r.white.release();
    r.glProgram = nullptr;
    r.glIndexBuffer = 0;
    r.batchTexture = 0;
    r.batchPicture = nullptr;
    r.ready = false;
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
    r.clearPixels = 0.0;
    r.stencilClearPixels = 0.0;
    r.opaqueArea = 0.0;
    r.blendedArea = 0.0;
    r.stencilArea = 0.0;
    r.uncleared.clear();
    if (!r.ready) {
        return;
    }
    const float w = designSize.width > 0 ? designSize.width : float(area.getWidth());
    const float h = designSize.height > 0 ? designSize.height : float(area.getHeight());
    r.area = area;
    r.designWidth = w;
    r.designHeight = h;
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
    r.frameClear = clearColor;
    glClearStencil(0);
    // Each clip clears its own stencil bit where it may be set, and depth is never tested, so
    // a frame needs only the colour cleared. While clips are in use (the last frame had one)
    // depth and stencil are cleared too, so tiled GPUs need not load them (and the clips need
    // not clear their bits); frames without clips skip that work, and their clips clear their
    // bits over the whole framebuffer, whose stencil is not known then.
    r.usedStencilLastFrame = r.usedStencilThisFrame;
    r.usedStencilThisFrame = false;
    const PixelRect whole = r.framebufferRect();
    if (r.usedStencilLastFrame) {
        glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r.stencilClearPixels += double(whole.width()) * double(whole.height());
    }
    for (PixelRect& dirty : r.stencilDirty) {
        dirty = r.usedStencilLastFrame ? PixelRect() : whole;
    }
    // The colour: the design area piece by piece as the frame draws (see clearUnder); with
    // bars around it, the whole framebuffer at once now, as clearing the bars alone would take
    // pieces, which cost more than the whole.
    const PixelRect design = r.viewportRect();
    if (design.intersect(whole) == whole) {
        r.uncleared.push_back(whole);
    } else {
        r.clearColour(whole);
    }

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
    r.batchPicture = nullptr;
    r.batchBlend = BlendFunc::ALPHA;
}

void Renderer::endFrame() {
    Impl& r = *m_impl;
    if (r.ready) {
        r.clearAllUncleared();
        r.flush();
        if (!r.clips.empty()) {
            log("renderer: %d clip(s) left open at the end of the frame", int(r.clips.size()));
            r.clips.clear();
            r.applyContentTest();
        }
    }
    r.drawCallsLastFrame = r.drawCallsThisFrame;
    const double screen = double(r.area.getFramebufferWidth()) * double(r.area.getFramebufferHeight());
    // Design units squared to framebuffer pixels: the design area spans the letterbox.
    const double pixelsPerArea =
        double(r.area.getWidth()) * double(r.area.getHeight()) / (double(r.designWidth) * double(r.designHeight));
    Fill& fill = r.fillLastFrame;
    fill = Fill();
    if (r.ready && screen > 0.0) {
        fill.clear = r.clearPixels / screen;
        fill.stencilClear = r.stencilClearPixels / screen;
        fill.opaque = r.opaqueArea * pixelsPerArea / screen;
        fill.blended = r.blendedArea * pixelsPerArea / screen;
        fill.stencil = r.stencilArea * pixelsPerArea / screen;
    }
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
    if (r.invisible(quad, 4, blend)) {
        return;  // a picture faded out entirely changes no pixel
    }
    GLuint name = texture != nullptr ? texture->getName() : r.white.get();
    if (name == 0) {
        return;  // a picture that could not be decoded draws nothing
    }
    const bool replaces = texture != nullptr && blend == BlendFunc::ALPHA && texture->isOpaque() &&
                          quad[0].color.a == 255 && quad[1].color.a == 255 &&
                          quad[2].color.a == 255 && quad[3].color.a == 255;
    if (replaces && texture->isWhite() && r.coversDesignArea(quad)) {
        // One opaque colour over the whole design area: a clear gives the same pixels without
        // shading any (the splash's background, a screen of fill every frame).
        r.flush();
        r.clearDesignArea(quad[0].color);
        return;
    }
    if (texture != nullptr && texture->isWhite() && !replaces) {
        // A plain white picture tints to a solid colour: drawn as one, it can join a batch.
        texture = nullptr;
        name = r.white.get();
    }
    r.clearUnder(quad, 4, replaces ? quad : nullptr);
    float whiteU = 0.0f;
    float whiteV = 0.0f;
    const bool solidInPicture = r.selectBatch(texture, name, blend, replaces, whiteU, whiteV);
    static const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 1, 3};
    r.countFill(quad, kQuadTriangles, 6, replaces);
    r.reserve(4);
    if (!r.quadsOnly) {
        r.reserveIndices(6);
        Impl::writeQuadIndices(r.indices.data() + r.indexCount, uint16_t(r.vertexCount));
        r.indexCount += 6;
    }
    std::memcpy(r.vertices.data() + r.vertexCount, quad, 4 * sizeof(Vertex));
    r.vertexCount += 4;
    if (solidInPicture) {
        r.sampleWhite(4, whiteU, whiteV);
    }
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
    if (r.invisible(vertices, vertexCount, blend)) {
        return;
    }
    r.submitTriangles(texture, blend, vertices, vertexCount, indices, indexCount);
}

void Renderer::drawTrimmedQuad(const Texture2D* texture, const Vertex quad[4],
                               const Vertex* outline, int outlineCount, const BlendFunc& blend) {
    Impl& r = *m_impl;
    if (r.recording != nullptr) {
        // The outline follows from the quad and the picture's outlines, which never change.
        recordSubmission(*r.recording, 'o', texture, blend, quad, 4, nullptr, 0);
        return;
    }
    if (!r.ready) {
        return;
    }
    if (!r.transparentShowsNothing(blend) || outline == nullptr || outlineCount > kMaxOutline) {
        drawQuad(texture, quad, blend);
        return;
    }
    if (outlineCount < 3 || r.invisible(outline, outlineCount, blend)) {
        return;  // nothing of the picture shows
    }
    if (!r.outlinePays(quad, outline, outlineCount)) {
        drawQuad(texture, quad, blend);
        return;
    }
    // The polygon as a fan of triangles around its first corner.
    uint16_t fan[(kMaxOutline - 2) * 3];
    int m = 0;
    for (int k = 1; k + 1 < outlineCount; ++k) {
        fan[m++] = 0;
        fan[m++] = uint16_t(k);
        fan[m++] = uint16_t(k + 1);
    }
    r.submitTriangles(texture, blend, outline, outlineCount, fan, m);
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
    // Clear only this level's bit where it may be set, then mark it where the stencil draws.
    PixelRect& dirty = r.stencilDirty[r.clips.size() - 1];
    const PixelRect whole = r.framebufferRect();
    if (r.clips.size() == 1 && dirty.x0 <= whole.x0 && dirty.y0 <= whole.y0 &&
        dirty.x1 >= whole.x1 && dirty.y1 >= whole.y1) {
        // The outermost clip, its bit possibly set anywhere: no other bit is in use, so the
        // whole stencil is cleared. A clear of every bit is the driver's plain clear; one of
        // some bits only is drawn as a quad over the screen (a shader of its own to compile).
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        r.stencilClearPixels += double(whole.width()) * double(whole.height());
        for (PixelRect& level : r.stencilDirty) {
            level = PixelRect();
        }
    } else if (!dirty.empty()) {
        glStencilMask(level.bit);
        glClearStencil(0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(dirty.x0, dirty.y0, dirty.width(), dirty.height());
        glClear(GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        r.stencilClearPixels += double(dirty.width()) * double(dirty.height());
        dirty = PixelRect();
    }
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

Renderer::Fill Renderer::getFillLastFrame() const {
    return m_impl->fillLastFrame;
}

}  // namespace qe
