/*
 * Draws a rectangle of a texture at a node's place, trimmed to an outline when the texture has one
 * for that rectangle. The create functions go through makeSprite(), and the init functions end in
 * initWithTexture(texture, rect), which sets the picture and resets flips and blending. The sprite
 * holds one reference on its texture. Setting the texture or the rectangle looks the outline up
 * again, so m_outline fits the current pair when draw() uses it.
 */
#include "qe/Sprite.h"

#include <algorithm>
#include <utility>

#include "TexturedQuad.h"
#include "qe/FrameOutlines.h"
#include "qe/Log.h"
#include "qe/Renderer.h"
#include "qe/SpriteFrame.h"
#include "qe/SpriteFrameCache.h"
#include "qe/Texture2D.h"
#include "qe/TextureCache.h"

namespace qe {

namespace {
// A frame name missing from the cache is reported once, however many sprites ask for it.
void reportMissingFrame(const std::string& name) {
    if (firstReport("sprite frame", name)) {
        log("sprite: no sprite frame named \"%s\"", name.c_str());
    }
}

// Makes a sprite, runs the given init on it and hands it to the autorelease pool. The init's
// result is not looked at here, so a caller that needs a fallback puts it in its lambda, as
// createWithSpriteFrame() does.
template <typename Init>
Sprite* makeSprite(Init init) {
    auto* sprite = new Sprite();
    init(*sprite);
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create() {
    return makeSprite([](Sprite& s) { s.init(); });
}

Sprite* Sprite::create(const std::string& fileName) {
    return makeSprite([&](Sprite& s) { s.initWithFile(fileName); });
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    return makeSprite([&](Sprite& s) { s.initWithFile(fileName, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite([&](Sprite& s) { s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite([&](Sprite& s) { s.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite& s) {
        // A null frame is refused before Node::init() has run, so init() must still make this a
        // valid, empty sprite.
        if (!s.initWithSpriteFrame(frame)) {
            s.init();
        }
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (frame == nullptr) {
        reportMissingFrame(name);
    }
    // A null frame is passed on as well, so an unknown name gives an empty sprite, not a null
    // pointer.
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
    if (m_texture != nullptr) {
        m_texture->release();
    }
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

// A missing picture still makes a valid sprite: it is empty and draws nothing.
bool Sprite::initWithFile(const std::string& fileName) {
    return initWithTexture(TextureCache::getInstance().addImage(fileName));
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    return initWithTexture(TextureCache::getInstance().addImage(fileName), rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Covers the whole picture. Without a texture the rectangle is empty, which draw() skips.
    const Rect rect = texture != nullptr ? Rect(0.0f, 0.0f, float(texture->getPixelsWide()),
                                                float(texture->getPixelsHigh()))
                                         : Rect();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) {
        return false;
    }
    setTexture(texture);
    setTextureRect(rect);
    // Running an init again on a used sprite drops its flips and blending, while setSpriteFrame()
    // keeps them.
    m_flippedX = false;
    m_flippedY = false;
    m_blend = BlendFunc::ALPHA;
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return false;
    }
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null keeps the picture already shown, as an unknown name does in the overload below.
    if (frame == nullptr) {
        return;
    }
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (frame == nullptr) {
        reportMissingFrame(frameName);
        return;
    }
    setSpriteFrame(frame);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares the region and not the frame pointers, so two frames cut from the same place in one
    // texture both match.
    return frame != nullptr && frame->getTexture() == m_texture && frame->getRect() == m_textureRect;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == m_texture) {
        return;
    }
    if (texture != nullptr) {
        texture->retain();
    }
    if (m_texture != nullptr) {
        m_texture->release();
    }
    m_texture = texture;
    // The old outline came from the previous texture, so it must not outlast the change.
    findOutline();
}

void Sprite::setTextureRect(const Rect& rect) {
    m_textureRect = rect;
    // The node's size follows the picture, so switching to a frame of another size also changes
    // the content size.
    setContentSize(rect.size);
    findOutline();
}

void Sprite::findOutline() {
    const FrameOutlines* outlines = m_texture != nullptr ? m_texture->getOutlines() : nullptr;
    // With no texture, no outlines or no match for the rectangle this is null, and draw() uses the
    // plain quad.
    m_outline = outlines != nullptr ? outlines->find(m_textureRect) : nullptr;
}

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity, const Color3B& color) {
    if (m_texture == nullptr || m_textureRect.size.width <= 0.0f || m_textureRect.size.height <= 0.0f) {
        return;
    }
    const Texture2D& t = *m_texture;
    if (t.getPixelsWide() <= 0 || t.getPixelsHigh() <= 0) {
        return;
    }
    // Texture rows run from the top, so v grows downwards like the rectangle.
    QuadUV uv;
    uv.left = t.getU(m_textureRect.getMinX());
    uv.right = t.getU(m_textureRect.getMaxX());
    uv.top = t.getV(m_textureRect.getMinY());
    uv.bottom = t.getV(m_textureRect.getMaxY());
    if (m_flippedX) {
        // Swapping the texture edges mirrors the picture while the quad's corners stay where they
        // are.
        std::swap(uv.left, uv.right);
    }
    if (m_flippedY) {
        std::swap(uv.top, uv.bottom);
    }
    const Color4B tint(color.r, color.g, color.b, opacity);
    Vertex quad[4];
    makeTexturedQuad(quad, nodeToWorld, m_textureRect.size.width, m_textureRect.size.height, uv, tint);
    if (m_outline == nullptr) {
        renderer.drawQuad(m_texture, quad, m_blend);
        return;
    }
    // The outline's corners in node space, mirrored as the picture is, with the texture
    // coordinates the quad has at the same place.
    Vertex corners[FrameOutlines::kMaxCorners];
    // The local array has room for kMaxCorners, so further corners are left out.
    const std::size_t n = std::min(m_outline->corners.size(), FrameOutlines::kMaxCorners);
    const Rect& r = m_textureRect;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& c = m_outline->corners[i];
        // Corners are given in texture pixels, with y downwards, while the node's y runs upwards.
        // For a rectangle from 10 to 50 across and 0 to 20 down, the corner (15, 4) lands at (5,
        // 16); flipped both ways it lands at (35, 4).
        const float x = m_flippedX ? r.getMaxX() - c.x : c.x - r.getMinX();
        const float y = m_flippedY ? c.y - r.getMinY() : r.getMaxY() - c.y;
        const Vec2 p = nodeToWorld.apply(Vec2(x, y));
        corners[i].x = p.x;
        corners[i].y = p.y;
        // Taken from the corner before mirroring: the position has been mirrored already, and
        // doing it here too would undo the flip.
        corners[i].u = t.getU(c.x);
        corners[i].v = t.getV(c.y);
        corners[i].color = tint;
    }
    renderer.drawTrimmedQuad(m_texture, quad, corners, int(n), m_blend);
}

}  // namespace qe
