/*
 * Implements a button that is both the drawn sprite and the target of touches. The constructors
 * with frames go through createSprite, which stores both pictures and shows the normal one. After
 * that the touch events only swap the frame, and release and cancel end in the same picture.
 */
#include "framework/ITEButton.h"

#include "framework/ITEAssert.h"
#include "qe/SpriteFrame.h"

ITEButton::ITEButton() = default;

ITEButton::ITEButton(qe::SpriteFrame* normalFrame, qe::SpriteFrame* pressedFrame) {
    createSprite(normalFrame, pressedFrame);
}

ITEButton::ITEButton(SpriteFrameList* frames) {
    qe::SpriteFrame* normal = frames->at(0);
    createSprite(normal, frames->size() < 2 ? normal : (*frames)[1]);
}

void ITEButton::createSprite(qe::SpriteFrame* normalFrame, qe::SpriteFrame* pressedFrame) {
    m_normalFrame = normalFrame;
    m_pressedFrame = pressedFrame;
    // A later call may change the pictures, but a second autorelease would give up one reference
    // twice.
    if (initWithSpriteFrame(normalFrame) && !m_handedToPool) {
        m_handedToPool = true;
        autorelease();
    }
    // The touch layer skips a touchable without a node, so this makes the button hittable.
    m_node = this;
}

bool ITEButton::initWithSpriteFrame(qe::SpriteFrame* frame) {
    ITE_ASSERT(frame != nullptr, "Classes/framework/ITEButton.cpp");
    if (!frame) {
        return false;
    }
    const bool ok = qe::Sprite::initWithTexture(frame->getTexture(), frame->getRect());
    setSpriteFrame(frame);
    return ok;
}

void ITEButton::onPress(float x, float y) {
    ITETouchAble::onPress(x, y);
    setSpriteFrame(m_pressedFrame);
}

void ITEButton::onRelease(float x, float y) {
    ITETouchAble::onRelease(x, y);
    setSpriteFrame(m_normalFrame);
}

void ITEButton::onCancel(float x, float y) {
    ITETouchAble::onCancel(x, y);
    setSpriteFrame(m_normalFrame);
}

void ITEButton::changeSpriteFrame(SpriteFrameList* frames) {
    m_normalFrame = frames->at(0);
    m_pressedFrame = frames->size() > 1 ? (*frames)[1] : m_normalFrame;
    // A button held at this moment shows the normal frame until its next press.
    setSpriteFrame(m_normalFrame);
}
