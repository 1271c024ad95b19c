/*
 * Gives a node the size of the window and, on request, delivers key events to its own handlers.
 * Creation sets the size again in init, after the base has set itself up. The listener pointer
 * also serves as the on/off state, and the layer holds a reference to it until keyboard input is
 * switched off or the layer is destroyed.
 */
#include "qe/Layer.h"

#include "qe/Director.h"
#include "qe/EventDispatcher.h"
#include "qe/EventListenerKeyboard.h"

namespace qe {

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

Layer::Layer() { setContentSize(Director::getInstance().getWinSize()); }

Layer::~Layer() {
    // The listener's callbacks capture this, so it leaves the dispatcher before the layer's own
    // reference is dropped.
    if (m_keyboardListener != nullptr) {
        EventDispatcher::getInstance().removeEventListener(m_keyboardListener);
        m_keyboardListener->release();
        m_keyboardListener = nullptr;
    }
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::setKeyboardEnabled(bool enabled) {
    auto& dispatcher = EventDispatcher::getInstance();
    if (enabled && m_keyboardListener != nullptr && m_keyboardListener->getNode() == nullptr) {
        // Clean-up took the listener away (the layer was removed); switching on again re-adds it.
        dispatcher.addEventListenerWithSceneGraphPriority(m_keyboardListener, this);
        return;
    }
    // The state already matches when both sides agree: on with a listener, or off without one.
    if (enabled == (m_keyboardListener != nullptr)) {
        return;
    }
    if (enabled) {
        m_keyboardListener = EventListenerKeyboard::create();
        // The layer keeps its own reference: clean-up may drop the dispatcher's one first.
        m_keyboardListener->retain();
        m_keyboardListener->onKeyPressed = [this](int keyCode, Event* event) { onKeyPressed(keyCode, event); };
        m_keyboardListener->onKeyReleased = [this](int keyCode, Event* event) { onKeyReleased(keyCode, event); };
        dispatcher.addEventListenerWithSceneGraphPriority(m_keyboardListener, this);
    } else {
        dispatcher.removeEventListener(m_keyboardListener);
        m_keyboardListener->release();
        m_keyboardListener = nullptr;
    }
}

void Layer::onKeyPressed(int, Event*) {}

void Layer::onKeyReleased(int, Event*) {}

}  // namespace qe
