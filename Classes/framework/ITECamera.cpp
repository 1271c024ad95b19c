/*
 * Places a set of layers at a resting position, plus a random offset while shaking. The shake
 * advances only through update, which counts the time down and returns to the normal state when it
 * runs out. Moving the camera during a shake is allowed: the next tick adds the offset to the new
 * position.
 */
#include "framework/ITECamera.h"

#include "mygame/shell/LogUtils.h"
#include "qe/Layer.h"

ITECamera::ITECamera() = default;

void ITECamera::setLayer(std::vector<qe::Layer*>* layers) { m_layers = layers; }

void ITECamera::setPosition(float x, float y) {
    m_position = qe::Vec2(x, y);
    updateLayerPos(x, y);
}

void ITECamera::updateLayerPos(float x, float y) {
    if (!m_layers) {
        return;
    }
    for (qe::Layer* layer : *m_layers) {
        layer->setPosition(x, y);
    }
}

void ITECamera::setVibrate(float seconds) {
    m_remaining = seconds;
    m_state = STATE_VIBRATE;
}

void ITECamera::setNormal() {
    m_state = STATE_NORMAL;
    updateLayerPos(m_position.x, m_position.y);
}

void ITECamera::update(float dt) {
    if (m_state == STATE_VIBRATE) {
        updateVibrate(dt);
    }
}

static float clampAxis(float value, float limit) {
    if (value > limit) {
        return limit;
    }
    if (value < -limit) {
        return -limit;
    }
    return value;
}

void ITECamera::updateVibrate(float dt) {
    m_remaining -= dt;
    // A remaining time of exactly 0 still shakes once more.
    if (m_remaining < 0.0f) {
        setNormal();
        return;
    }
    // With amplitude 8, an offset of 6 and a step of 5 give 11, which is cut to 8.
    m_offset.x = clampAxis(m_offset.x + LogUtils::rand_abs1() * m_amplitude.x, m_amplitude.x);
    m_offset.y = clampAxis(m_offset.y + LogUtils::rand_abs1() * m_amplitude.y, m_amplitude.y);
    // The resting position itself stays unchanged, so setNormal can restore it exactly.
    const qe::Vec2 at = m_position + m_offset;
    updateLayerPos(at.x, at.y);
}
