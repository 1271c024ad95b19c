/*
 * Tracks whether a touchable is pressed and forwards its events, with the registered id, to the
 * receiver if there is one.
 */
#include "framework/ITETouchAble.h"

#include "framework/ITETouchCallback.h"

void ITETouchAble::onPress(float x, float y) {
    m_pressed = true;
    if (m_callback) {
        m_callback->onPress(m_id, x, y);
    }
}

void ITETouchAble::onDrag(float x, float y) {
    if (m_callback) {
        m_callback->onDrag(m_id, x, y);
    }
}

void ITETouchAble::onRelease(float x, float y) {
    m_pressed = false;
    if (m_callback) {
        m_callback->onRelease(m_id, x, y);
    }
}

void ITETouchAble::onCancel(float x, float y) {
    m_pressed = false;
    if (m_callback) {
        m_callback->onCancel(m_id, x, y);
    }
}

void ITETouchAble::letGo() {
    // Cleared before the cancel goes out, so a receiver that looks finds it already free. The
    // zeros are no finger position.
    m_touchId = -1;
    if (m_pressed) {
        onCancel(0.0f, 0.0f);
    }
}

void ITETouchAble::setCallBack(ITETouchCallback* callback, int id) {
    m_callback = callback;
    m_id = id;
}
