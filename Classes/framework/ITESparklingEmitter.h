#pragma once

#include "qe/Sprite.h"

namespace qe {
class SpriteFrame;
}

/// One twinkle: swells from nothing to full size at mid-life and shrinks away again while
/// spinning, fastest when small. It hides itself when its life is over and is then free for
/// reuse by its sparkle effect.
class ITESparklingEmitter : public qe::Sprite {
public:
    ITESparklingEmitter();

    /// Shows the frame and autoreleases the twinkle; false (logged) without a frame.
    bool createSprite(qe::SpriteFrame* frame);
    bool initWithSpriteFrame(qe::SpriteFrame* frame) override;

    /// A new life of the given seconds, turned on with size factor 1 and spin 1.
    void setData(float life);
    /// The same; the frame is not used, so a reused twinkle keeps its picture.
    void setData(qe::SpriteFrame* frame, float life);
    /// Restarts the life and makes the twinkle visible and updating.
    void turnOn(float sizeFactor, float spin);

    void update(float dt) override;

    float getHalfLife() const { return m_halfLife; }
    float getTimeLeft() const { return m_timeLeft; }
    float getSizeFactor() const { return m_sizeFactor; }
    float getSpin() const { return m_spin; }
    float getGlow() const { return m_glow; }

private:
    float m_halfLife = 0.0f;
    float m_timeLeft = 0.0f;
    float m_sizeFactor = 1.0f;
    float m_spin = 1.0f;
    /// 1020 / life², so the glow falls to 0 at both ends of the life.
    float m_shapeConstant = 0.0f;
    float m_glow = 0.0f;
    bool m_handedToPool = false;
};
