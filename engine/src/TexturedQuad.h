#pragma once

#include "qe/BlendFunc.h"
#include "qe/Color.h"
#include "qe/Renderer.h"
#include "qe/Transform.h"
#include "qe/Vec2.h"

namespace qe {

class Texture2D;

/// Texture coordinates of a quad's picture: u across from the left, v down from the top.
struct QuadUV {
    float left = 0.0f;
    float right = 1.0f;
    float top = 0.0f;
    float bottom = 1.0f;
};

/// The width × height quad in node space (origin bottom-left) carrying the texture's area uv,
/// one tint on all four corners, in world coordinates: bottom-left, bottom-right, top-left,
/// top-right.
inline void makeTexturedQuad(Vertex quad[4], const Transform& nodeToWorld, float width, float height,
                             const QuadUV& uv, const Color4B& tint) {
    const Vec2 corners[4] = {Vec2(0.0f, 0.0f), Vec2(width, 0.0f), Vec2(0.0f, height),
                             Vec2(width, height)};
    const float us[4] = {uv.left, uv.right, uv.left, uv.right};
    const float vs[4] = {uv.bottom, uv.bottom, uv.top, uv.top};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = nodeToWorld.apply(corners[i]);
        quad[i].x = p.x;
        quad[i].y = p.y;
        quad[i].u = us[i];
        quad[i].v = vs[i];
        quad[i].color = tint;
    }
}

/// Submits the quad of makeTexturedQuad.
inline void drawTexturedQuad(Renderer& renderer, const Texture2D* texture,
                             const Transform& nodeToWorld, float width, float height,
                             const QuadUV& uv, const Color4B& tint, const BlendFunc& blend) {
    Vertex quad[4];
    makeTexturedQuad(quad, nodeToWorld, width, height, uv, tint);
    renderer.drawQuad(texture, quad, blend);
}

}  // namespace qe
