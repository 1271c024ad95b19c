#pragma once

#include "qe/Rect.h"
#include "qe/Ref.h"

namespace qe {

class Texture2D;

/// A picture inside a texture: a rectangle in pixels, origin at the texture's top-left,
/// y growing downwards. The frame retains its texture.
class SpriteFrame : public Ref {
public:
    /// An autoreleased frame, or nullptr when texture is null.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    const Size& getOriginalSize() const { return m_rect.size; }

private:
    SpriteFrame(Texture2D* texture, const Rect& rect);

    Texture2D* m_texture;
    Rect m_rect;
};

}  // namespace qe
