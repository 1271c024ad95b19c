/*
 * Stores the motion, fade and scale speeds that a derived particle's update applies; nothing moves
 * here.
 */
#include "mygame/effects/ParticleSprite.h"

void ParticleSprite::setPositionVelocity(float vxIn, float vyIn, float axIn, float ayIn) {
    vx = vxIn;
    vy = vyIn;
    ax = axIn;
    ay = ayIn;
}

void ParticleSprite::setColorVelocity(float, float, float, float v) { opacityVelocity = v; }

void ParticleSprite::setScaleVelocity(float v, float minimum) {
    scaleVelocity = v;
    minScale = minimum;
}
