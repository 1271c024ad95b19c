#pragma once

#include "qe/Sprite.h"

namespace qe {
class SpriteFrame;
}

/// One particle of a fire trail: drifts, fades and shrinks, then hides itself for reuse.
class NormalEmitter : public qe::Sprite {
public:
    /// Shows the frame (an empty sprite without one) and hands the sprite to the autorelease
    /// pool.
    void createSprite(qe::SpriteFrame* frame);
    void setPositionVelocity(float vx, float vy, float ax, float ay);
    /// Only v, the opacity change per second, is used.
    void setColorVelocity(float r, float g, float b, float v);
    void setScaleVelocity(float v, float minimum);
    /// Switches the per-frame update on (the trail passes 0 and false).
    void kick(float time, bool flag);

    void update(float dt) override;

    float getVelocityX() const { return vx; }
    float getVelocityY() const { return vy; }
    float getOpacityVelocity() const { return opacityVelocity; }
    float getScaleVelocity() const { return scaleVelocity; }
    float getMinimumScale() const { return minScale; }

private:
    float nextX = 0.0f;
    float nextY = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float ax = 0.0f;
    float ay = 0.0f;
    float opacityVelocity = 0.0f;
    float currentOpacity = 255.0f;
    float scaleVelocity = 0.0f;
    float minScale = 0.0f;
    float currentScale = 1.0f;
};
