/*
 * Routes a screen's touches to registered touchables and passes on the rest, along with the keys.
 * A began batch is tested against the touchables from last registered to first, and a hit stores
 * the touch id in the touchable. Later moved, ended and cancelled batches find their targets by
 * that id and the pressed flag, not by position, so a finger keeps its button wherever it slides.
 * The hit test, the drag offsets and the release test share one measure of the node's box in world
 * space. A per-frame update cancels holds on touchables that have become hidden.
 */
#include "framework/ITELayer.h"

#include <algorithm>
#include <cmath>

#include "framework/ITEKeyboardCallback.h"
#include "framework/ITETouchAble.h"
#include "mygame/shell/LogUtils.h"
#include "qe/EventDispatcher.h"
#include "qe/EventListenerKeyboard.h"
#include "qe/EventListenerTouchAllAtOnce.h"
#include "qe/Node.h"
#include "qe/Size.h"
#include "qe/Touch.h"
#include "qe/Transform.h"

namespace {

// A touch moves, lifts or cancels only what it pressed.
bool heldBy(const ITETouchAble* touchable, const qe::Touch* touch) {
    // The id alone is not enough: a touchable let go by other means than a touch's end may still
    // carry an old id, so the pressed flag must agree. The node is required because the callers
    // measure its box straight away.
    return touchable->isPressed() && touchable->getTouchId() == touch->getId() &&
           touchable->getNode() != nullptr;
}

}  // namespace

ITELayer::ITELayer() {
    qe::Layer::init();
    autorelease();

    auto& dispatcher = qe::EventDispatcher::getInstance();

    auto* touchListener = qe::EventListenerTouchAllAtOnce::create();
    touchListener->onTouchesBegan = [this](const std::vector<qe::Touch*>& t, qe::Event* e) { onITETouchesBegan(t, e); };
    touchListener->onTouchesMoved = [this](const std::vector<qe::Touch*>& t, qe::Event* e) { onITETouchesMoved(t, e); };
    touchListener->onTouchesEnded = [this](const std::vector<qe::Touch*>& t, qe::Event* e) { onITETouchesEnded(t, e); };
    touchListener->onTouchesCancelled = [this](const std::vector<qe::Touch*>& t, qe::Event* e) {
        onITETouchesCancelled(t, e);
    };
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener, this);

    auto* keyListener = qe::EventListenerKeyboard::create();
    keyListener->onKeyPressed = [this](int code, qe::Event* e) { onKeyPressed(code, e); };
    keyListener->onKeyReleased = [this](int code, qe::Event* e) { onKeyReleased(code, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(keyListener, this);

    // The engine layer's own keyboard support is a second listener calling the same two
    // operations, so each key event reaches the screen twice in a row.
    setKeyboardEnabled(true);
    // Without this tick, a button hidden under a finger would stay held until that finger lifted.
    scheduleUpdate();

    LogUtils::log("ITELayer", "create key listener");
}

// Order matters: a container has to be registered before the buttons on it, or it would take their
// touches. The pointer must not be null and must stay valid while the layer gets updates or input,
// since each of those walks the list.
void ITELayer::registerTouch(ITETouchAble* touchable) { m_touchables.push_back(touchable); }

void ITELayer::setKeyboardCallback(ITEKeyboardCallback* callback) { m_keyboardCallback = callback; }

// Climbs parent by parent and stops at the first hidden one. Only the visible flags count; opacity
// and position on the screen do not.
bool ITELayer::checkVisible(qe::Node* node) {
    if (!node->isVisible()) {
        return false;
    }
    if (node->getParent()) {
        return checkVisible(node->getParent());
    }
    return true;
}

void ITELayer::update(float) {
    // Indexed walk: a cancel's receiver may register new touchables.
    for (std::size_t i = 0; i < m_touchables.size(); ++i) {
        ITETouchAble* touchable = m_touchables[i];
        if (touchable->isPressed() && touchable->getNode() != nullptr && !checkVisible(touchable->getNode())) {
            touchable->letGo();
        }
    }
}

void ITELayer::onKeyPressed(int keyCode, qe::Event* event) {
    LogUtils::log("ITELayer", "keyPress keycode %d", keyCode);
    if (m_keyboardCallback) {
        m_keyboardCallback->onKeyPressed(keyCode, event);
    }
}

void ITELayer::onKeyReleased(int keyCode, qe::Event* event) {
    LogUtils::log("ITELayer", "keyReleased keycode %d", keyCode);
    if (m_keyboardCallback) {
        m_keyboardCallback->onKeyReleased(keyCode, event);
    }
}

qe::Rect ITELayer::drawnBox(qe::Node* node) {
    // Taken to world space through every ancestor, so a button in a scaled container (a
    // dialog popping in) is hit where it shows.
    const qe::Transform toWorld = node->getNodeToWorldTransform();
    const qe::Size size = node->getContentSize();
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme one. A 100 by 20 node turned by 90 degrees gives a box 20 wide and 100 high.
    const qe::Vec2 corners[] = {
        toWorld.apply(qe::Vec2(0.0f, 0.0f)),
        toWorld.apply(qe::Vec2(size.width, 0.0f)),
        toWorld.apply(qe::Vec2(0.0f, size.height)),
        toWorld.apply(qe::Vec2(size.width, size.height)),
    };
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const qe::Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return qe::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Each side grows on its own: a node drawn 40 by 100 and centred at x 200 gets a box 66 by 100,
// running from x 167 to 233.
qe::Rect ITELayer::hitBox(qe::Node* node) {
    const qe::Rect drawn = drawnBox(node);
    const float width = std::max(drawn.size.width, MIN_TARGET);
    const float height = std::max(drawn.size.height, MIN_TARGET);
    return qe::Rect(drawn.getMidX() - width / 2, drawn.getMidY() - height / 2, width, height);
}

// The offsets are written even when the result is false, and dragging relies on that. For a node
// drawn 40 wide, the half width used is 33: a touch 32 from the centre is inside, one at 33 is
// not.
bool ITELayer::touchOffset(qe::Node* node, const qe::Vec2& location, float& dx, float& dy) {
    const qe::Rect drawn = drawnBox(node);
    dx = location.x - drawn.getMidX();
    dy = location.y - drawn.getMidY();
    // Strict: a touch exactly on an edge is outside.
    return std::fabs(dx) < std::max(drawn.size.width, MIN_TARGET) / 2 &&
           std::fabs(dy) < std::max(drawn.size.height, MIN_TARGET) / 2;
}

void ITELayer::onITETouchesBegan(const std::vector<qe::Touch*>& touches, qe::Event* event) {
    for (qe::Touch* touch : touches) {
        const qe::Vec2 location = touch->getLocation();
        const int touchId = touch->getId();
        // The test comes before the decrement, so the body sees size - 1 down to 0 and an empty
        // list is skipped without the unsigned index wrapping.
        for (std::size_t i = m_touchables.size(); i-- > 0;) {
            ITETouchAble* touchable = m_touchables[i];
            qe::Node* node = touchable->getNode();
            if (!node || !checkVisible(node)) {
                continue;
            }
            float dx = 0.0f;
            float dy = 0.0f;
            if (touchOffset(node, location, dx, dy)) {
                // A hit ends the whole batch; a touchable pressed by another finger is stolen.
                touchable->onPress(dx, dy);
                // Overwriting the id is what takes the touchable from an earlier finger: that
                // finger's moves and end no longer match it.
                touchable->setTouchId(touchId);
                return;
            }
        }
    }
    if (m_keyboardCallback) {
        m_keyboardCallback->onITETouchesBegan(touches, event);
    }
}

void ITELayer::onITETouchesMoved(const std::vector<qe::Touch*>& touches, qe::Event* event) {
    for (qe::Touch* touch : touches) {
        // Indexed walk: a receiver may register new touchables while we go.
        for (std::size_t i = 0; i < m_touchables.size(); ++i) {
            ITETouchAble* touchable = m_touchables[i];
            if (!heldBy(touchable, touch)) {
                continue;
            }
            float dx = 0.0f;
            float dy = 0.0f;
            // The result is ignored on purpose: a drag goes on outside the box, with offsets
            // larger than half its size.
            touchOffset(touchable->getNode(), touch->getLocation(), dx, dy);
            touchable->onDrag(dx, dy);
        }
    }
    // The screen can get moves and ends of a touch whose beginning it never heard, because a hit
    // keeps the began batch from it.
    if (m_keyboardCallback) {
        m_keyboardCallback->onITETouchesMoved(touches, event);
    }
}

void ITELayer::letGo(const std::vector<qe::Touch*>& touches, bool releaseInside) {
    for (qe::Touch* touch : touches) {
        for (std::size_t i = 0; i < m_touchables.size(); ++i) {
            ITETouchAble* touchable = m_touchables[i];
            if (!heldBy(touchable, touch)) {
                continue;
            }
            // Freed before the release or cancel runs, so whatever those calls set off no longer
            // finds it tied to this touch.
            touchable->setTouchId(-1);
            float dx = 0.0f;
            float dy = 0.0f;
            const bool inside = touchOffset(touchable->getNode(), touch->getLocation(), dx, dy);
            // Hidden since this frame's updates ran: the end of the frame would have let go.
            if (releaseInside && inside && checkVisible(touchable->getNode())) {
                touchable->onRelease(dx, dy);
            } else {
                touchable->onCancel(dx, dy);
            }
        }
    }
}

void ITELayer::onITETouchesEnded(const std::vector<qe::Touch*>& touches, qe::Event* event) {
    // A button fires only when the finger is lifted over it.
    letGo(touches, true);
    // Comes after the touchables, so the screen hears of the lift once their releases and cancels
    // have run.
    if (m_keyboardCallback) {
        m_keyboardCallback->onITETouchesEnded(touches, event);
    }
}

void ITELayer::onITETouchesCancelled(const std::vector<qe::Touch*>& touches, qe::Event* event) {
    // Cancels even a touchable with the finger still over it, as the system took the touch away
    // and the player did not lift it.
    letGo(touches, false);
    if (m_keyboardCallback) {
        m_keyboardCallback->onITETouchesCancelled(touches, event);
    }
}
