#include "mygame/effects/NormalEmitter.h"

#include <cstdint>

void NormalEmitter::createSprite(qe::SpriteFrame* frame) {
    if (frame == nullptr || !initWithSpriteFrame(frame)) {
        init();
    }
    autorelease();
}

void NormalEmitter::kick(float, bool) {
    // The fade runs on the unrounded value, so it loses exactly its speed per second whatever
    // the frame rate; it starts from the opacity the particle was given.
    currentOpacity = float(getOpacity());
    scheduleUpdate();
}

void NormalEmitter::update(float dt) {
    if (getScaleX() < minScale) {
        setVisible(false);
        unscheduleUpdate();
        return;
    }
    nextX = getPositionX() + vx * dt;
    nextY = getPositionY() + vy * dt;
    setPosition(nextX, nextY);

    currentOpacity += opacityVelocity * dt;
    if (currentOpacity > 255.0f) {
        currentOpacity = 255.0f;
    }
    if (currentOpacity < 0.0f) {
        currentOpacity = 0.0f;
    }
    setOpacity(static_cast<uint8_t>(currentOpacity));

    currentScale = getScaleX() + scaleVelocity * dt;
    setScale(currentScale);
    vx += ax * dt;
    vy += ay * dt;

    if (currentOpacity <= 0.0f) {
        currentOpacity = 255.0f;
        setVisible(false);
        unscheduleUpdate();
    }
}
