/*
 * Pairs a texture with a rectangle in it and holds a reference on the texture for as long as the
 * frame lives.
 */
#include "qe/SpriteFrame.h"

#include "qe/Texture2D.h"

namespace qe {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // The constructor and destructor use the texture unchecked, so null must stop here.
    if (texture == nullptr) {
        return nullptr;
    }
    auto* frame = new SpriteFrame(texture, rect);
    frame->autorelease();
    return frame;
}

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect) : m_texture(texture), m_rect(rect) {
    m_texture->retain();
}

SpriteFrame::~SpriteFrame() { m_texture->release(); }

}  // namespace qe
