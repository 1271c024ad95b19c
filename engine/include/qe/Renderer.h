#pragma once

#include <cstdint>
#include <memory>

#include "qe/BlendFunc.h"
#include "qe/DrawList.h"
#include "qe/Color.h"
#include "qe/Letterbox.h"
#include "qe/Size.h"

namespace qe {

class Texture2D;

/// One vertex as the batcher stores it: position in design units (world), texture coordinates
/// and a straight-alpha colour that multiplies the texel.
struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Color4B color;
};

/// The OpenGL ES 2.0 batching renderer, used for the window and headless runs alike.
///
/// Nodes submit quads and triangles during the draw walk; consecutive submissions with the same
/// texture, blending and shader state go out as one draw call; a change of texture, blending or
/// stencil state ends a batch, and a long one goes out every 2048 quads (8192 vertices), so that
/// the driver starts drawing it while the rest of the frame is built. Solid shapes pass texture nullptr and draw from a built-in white
/// texture. Buffers are reused from frame to frame: a steady frame allocates nothing.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Creates GL objects (shaders, buffers, the white texture). Needs a current GL context.
    bool initGL();
    /// The GL context was lost: its objects went with it. Forgets them without deleting them
    /// and is not ready until initGL runs again (with the new context current).
    void forgetContext();
    bool isReady() const;

    /// Starts a frame: the whole framebuffer cleared to the colour (and the stencil to 0), so
    /// the bars around a letterboxed design area show it; then the design size projected onto
    /// the letterbox's rectangle. The design area's colour is cleared piece by piece, just
    /// before the first submission that may touch each piece, and not at all where that is an
    /// upright opaque picture (which replaces every pixel it covers): a frame whose backdrop is
    /// drawn first clears only the bars. The pixels come out the same.
    void beginFrame(const Letterbox& area, const Size& designSize, const Color4F& clearColor);
    /// Flushes what is batched. The frame is then complete in the framebuffer.
    void endFrame();

    /// Four corners in order: bottom-left, bottom-right, top-left, top-right.
    void drawQuad(const Texture2D* texture, const Vertex quad[4], const BlendFunc& blend);
    /// A quad whose picture is fully transparent outside a convex polygon inside it: the
    /// polygon (corners in order, either way round, at most 64) is drawn instead, with the
    /// same texture coordinates where it covers the quad, so the pixels are the same and
    /// fewer are shaded. Where transparent texels still count (a stencil marked without an
    /// alpha threshold, or a blending that changes pixels under a transparent texel) the
    /// whole quad is drawn.
    void drawTrimmedQuad(const Texture2D* texture, const Vertex quad[4], const Vertex* outline,
                         int outlineCount, const BlendFunc& blend);
    /// Indexed triangles; texture nullptr draws solid colours.
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount, const BlendFunc& blend);

    /// Clipping: between beginStencil and beginClippedContent everything drawn marks the stencil
    /// instead of the screen (pixels with alpha above alphaThreshold when it is below 1); then,
    /// until endClip, drawing is limited to the marked area (or the unmarked area if inverted).
    /// Clips nest.
    void beginStencil(float alphaThreshold);
    void beginClippedContent(bool inverted);
    void endClip();

    /// Sends what is batched to GL now.
    void flush();
    /// Draw calls of the last finished frame, and of the frame in progress.
    /// While a list is given, quads, triangles and clips are written to it instead of drawn:
    /// nothing reaches GL and no picture is decoded. nullptr draws again.
    void setRecording(DrawList* list);

    int getDrawCallsLastFrame() const;
    int getDrawCallsThisFrame() const;

    /// The pixels a frame covered, in screens (framebuffer pixels): colour pixels cleared,
    /// triangles drawn without blending (opaque pictures), blended ones and stencil marks. A
    /// triangle counts its area inside the design area, once for each time it is drawn.
    /// Clears of the stencil (and depth) buffer, which shade nothing, are counted apart and
    /// are not part of the total.
    struct Fill {
        double clear = 0.0;
        double opaque = 0.0;
        double blended = 0.0;
        double stencil = 0.0;
        double stencilClear = 0.0;
        double total() const { return clear + opaque + blended + stencil; }
    };
    /// The fill of the last finished frame.
    Fill getFillLastFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qe
