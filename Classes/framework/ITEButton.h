#pragma once

#include "framework/ITETouchAble.h"
#include "framework/SpriteFrameList.h"
#include "qe/Sprite.h"

namespace qe {
class SpriteFrame;
}

/// A sprite that is its own touchable: the normal frame when idle, the pressed frame while a
/// finger holds it. Dragging does not change the picture; the touch's end or cancel does.
/// The frames belong to the engine's frame cache.
class ITEButton : public qe::Sprite, public ITETouchAble {
public:
    /// An empty button; call createSprite before using it.
    ITEButton();
    ITEButton(qe::SpriteFrame* normalFrame, qe::SpriteFrame* pressedFrame);
    /// Frame 0 normal, frame 1 pressed; a list of one frame uses it for both.
    explicit ITEButton(SpriteFrameList* frames);

    /// Shows the normal frame; autoreleases the button (once) when that works.
    void createSprite(qe::SpriteFrame* normalFrame, qe::SpriteFrame* pressedFrame);
    bool initWithSpriteFrame(qe::SpriteFrame* frame) override;

    void onPress(float x, float y) override;
    void onRelease(float x, float y) override;
    void onCancel(float x, float y) override;

    /// New pictures from a list (frame 0 normal; frame 1 pressed if there is one), showing the
    /// new normal one at once.
    void changeSpriteFrame(SpriteFrameList* frames);

    qe::SpriteFrame* getNormalFrame() const { return m_normalFrame; }
    qe::SpriteFrame* getPressedFrame() const { return m_pressedFrame; }

private:
    qe::SpriteFrame* m_normalFrame = nullptr;
    qe::SpriteFrame* m_pressedFrame = nullptr;
    bool m_handedToPool = false;
};
