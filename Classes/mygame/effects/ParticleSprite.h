#pragma once

#include "qe/Sprite.h"

/// What the game's particles share: a sprite that moves itself by a velocity and an
/// acceleration and changes its opacity and scale at set speeds, in its per-frame update.
class ParticleSprite : public qe::Sprite {
public:
    void setPositionVelocity(float vx, float vy, float ax, float ay);
    /// Only v, the opacity's speed, is used; the colour arguments are ignored.
    void setColorVelocity(float r, float g, float b, float v);
    /// The scale's change per second and the scale below which the particle is done.
    void setScaleVelocity(float v, float minimum);

    float getVelocityX() const { return vx; }
    float getVelocityY() const { return vy; }
    float getAccelerationX() const { return ax; }
    float getAccelerationY() const { return ay; }
    float getOpacityVelocity() const { return opacityVelocity; }
    float getScaleVelocity() const { return scaleVelocity; }
    float getCurrentScale() const { return currentScale; }
    float getMinimumScale() const { return minScale; }

protected:
    /// Where the last move put the particle.
    float nextX = 0.0f;
    float nextY = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float ax = 0.0f;
    float ay = 0.0f;
    float opacityVelocity = 0.0f;
    float scaleVelocity = 0.0f;
    float minScale = 0.0f;
    float currentScale = 1.0f;
};
