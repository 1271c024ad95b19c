/*
 * Runs one twinkle's life as a parabola over time. setData fixes the length and curve, turnOn
 * rewinds the clock and schedules the updates, and update derives size and spin from the glow
 * until the time runs out.
 */
#include "framework/ITESparklingEmitter.h"

#include "framework/ITEAssert.h"
#include "mygame/shell/LogUtils.h"
#include "qe/SpriteFrame.h"

ITESparklingEmitter::ITESparklingEmitter() = default;

bool ITESparklingEmitter::createSprite(qe::SpriteFrame* frame) {
    const bool ok = initWithSpriteFrame(frame);
    // A repeated call must not autorelease again, as that would give up a reference twice.
    if (ok && !m_handedToPool) {
        m_handedToPool = true;
        autorelease();
    }
    return ok;
}

bool ITESparklingEmitter::initWithSpriteFrame(qe::SpriteFrame* frame) {
    ITE_ASSERT(frame != nullptr, "Classes/framework/ITESparklingEmitter.cpp");
    if (!frame) {
        return false;
    }
    const bool ok = qe::Sprite::initWithTexture(frame->getTexture(), frame->getRect());
    setSpriteFrame(frame);
    return ok;
}

void ITESparklingEmitter::setData(float life) {
    m_halfLife = life / 2;
    m_timeLeft = life;
    m_shapeConstant = 1020.0f / (life * life);
    turnOn(1.0f, 1.0f);
}

void ITESparklingEmitter::setData(qe::SpriteFrame*, float life) { setData(life); }

void ITESparklingEmitter::turnOn(float sizeFactor, float spin) {
    // The length comes from the last setData, so that has to run before turnOn.
    m_timeLeft = 2 * m_halfLife;
    setVisible(true);
    // Born at nothing: the first frame must not flash the picture at its old size.
    setScale(0.0f);
    scheduleUpdate();
    m_sizeFactor = sizeFactor;
    m_spin = spin;
}

void ITESparklingEmitter::update(float dt) {
    m_timeLeft -= dt;
    if (m_timeLeft < 0.0f) {
        setVisible(false);
        unscheduleUpdate();
        LogUtils::log("SparklingEmitter", "turnOff");
        return;
    }
    const float s = m_halfLife - m_timeLeft;
    // With a life of 2 the constant is 255: s runs from -1 to 1, and the glow from 0 through 255
    // back to 0.
    m_glow = 255.0f - m_shapeConstant * s * s;
    setOpacity(255);
    setScale(m_sizeFactor * m_glow / 256.0f);
    setRotation(getRotation() + (320.0f - m_glow) * m_spin * dt);
}
