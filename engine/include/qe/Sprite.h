#pragma once

#include <string>

#include "qe/BlendFunc.h"
#include "qe/Node.h"

namespace qe {

struct FrameOutline;
class SpriteFrame;
class Texture2D;

/// A textured quad: a rectangle of a texture drawn at its pixel size (content size = rectangle
/// size), anchored at its centre by default, tinted by its colour and opacity. When the
/// texture's file has an outline for the rectangle (see FrameOutlines), only the polygon
/// around its visible texels is drawn: the same pixels, fewer of them shaded.
///
/// A sprite whose picture is missing is still a valid, empty node: it draws nothing. So
/// initWithFile succeeds for a missing file (the texture cache logs it once) and create never
/// returns nullptr.
class Sprite : public Node {
public:
    static Sprite* create();
    /// The whole picture of a file, through the texture cache.
    static Sprite* create(const std::string& fileName);
    /// A rectangle of a file's picture (pixels, from the top-left).
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A frame from the sprite-frame cache; an unknown name gives an empty sprite (logged).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFile(const std::string& fileName, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    /// Fails (returns false) for a null frame.
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    /// Shows another frame (texture and rectangle); the content size follows the rectangle.
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// Shows the cached frame of that name; an unknown name leaves the sprite as it is (logged).
    void setSpriteFrame(const std::string& frameName);
    /// True if the sprite shows exactly this frame's texture and rectangle.
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_textureRect; }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity,
              const Color3B& color) override;

private:
    void findOutline();

    Texture2D* m_texture = nullptr;
    Rect m_textureRect;
    // The texture's outline of the rectangle; owned by the texture, which the sprite retains.
    const FrameOutline* m_outline = nullptr;
    BlendFunc m_blend = BlendFunc::ALPHA;
    bool m_flippedX = false;
    bool m_flippedY = false;
};

}  // namespace qe
