/*
 * Holds input until the frame loop calls dispatchAll(), which turns each item into an event and
 * sends it through the event dispatcher in the order it arrived. Touches are tracked by id, so a
 * finger keeps the same Touch object from its began to its end or cancel. The map of active
 * touches owns one reference to each, and a dispatch takes another for as long as it uses them.
 */
#include "qe/InputQueue.h"

#include "qe/Event.h"
#include "qe/EventDispatcher.h"
#include "qe/QuotedText.h"
#include "qe/Touch.h"

namespace qe {

namespace {

EventTouch::Phase phaseOf(InputQueue::Kind kind) {
    switch (kind) {
        case InputQueue::Kind::TouchesBegan: return EventTouch::Phase::Began;
        case InputQueue::Kind::TouchesMoved: return EventTouch::Phase::Moved;
        case InputQueue::Kind::TouchesEnded: return EventTouch::Phase::Ended;
        // Key and text kinds would land here too, but dispatchAll() handles those before it asks
        // for a phase.
        default: return EventTouch::Phase::Cancelled;
    }
}

bool isKey(InputQueue::Kind kind) {
    return kind == InputQueue::Kind::KeyPressed || kind == InputQueue::Kind::KeyReleased;
}

}  // namespace

InputQueue& InputQueue::getInstance() {
    static InputQueue* queue = new InputQueue();
    return *queue;
}

void InputQueue::pushTouches(Kind kind, std::vector<TouchPoint> touches) {
    if (isKey(kind) || kind == Kind::Text || touches.empty()) {
        return;
    }
    Item item;
    item.kind = kind;
    item.touches = std::move(touches);
    m_items.push_back(std::move(item));
}

void InputQueue::pushKey(int keyCode, bool pressed) {
    Item item;
    item.kind = pressed ? Kind::KeyPressed : Kind::KeyReleased;
    item.keyCode = keyCode;
    m_items.push_back(std::move(item));
}

void InputQueue::pushText(std::string text) {
    // Unsuitable text is dropped whole, never cut short. The limit counts bytes, not characters,
    // and a text of exactly that size still passes.
    if (text.empty() || text.size() > MAX_TEXT_BYTES || !QuotedText::isUtf8(text)) {
        return;
    }
    Item item;
    item.kind = Kind::Text;
    item.text = std::move(text);
    m_items.push_back(std::move(item));
}

// The returned touch belongs to the map, so a caller that needs it beyond the next change to the
// map must retain it.
Touch* InputQueue::touchFor(const TouchPoint& point, bool began) {
    const auto it = m_activeTouches.find(point.id);
    if (it != m_activeTouches.end()) {
        if (!began) {
            it->second->moveTo(point.location);
            return it->second;
        }
        // A new began for an id still down: the old finger is forgotten.
        it->second->release();
        m_activeTouches.erase(it);
    }
    // Also for a move or an end whose began was never seen: the touch is still delivered.
    auto* touch = new Touch(point.id, point.location);
    m_activeTouches.emplace(point.id, touch);
    return touch;
}

void InputQueue::dispatchAll() {
    // Input pushed by a handler waits for the next frame.
    m_dispatching.swap(m_items);
    auto& dispatcher = EventDispatcher::getInstance();
    for (const Item& item : m_dispatching) {
        // The observer sees the item before any handler can react to it.
        if (m_observer != nullptr) {
            m_observer->onDispatch(item);
        }
        if (isKey(item.kind)) {
            EventKeyboard event(item.keyCode, item.kind == Kind::KeyPressed);
            dispatcher.dispatchEvent(&event);
            continue;
        }
        if (item.kind == Kind::Text) {
            EventText event(item.text);
            dispatcher.dispatchEvent(&event);
            continue;
        }
        std::vector<Touch*> touches;
        touches.reserve(item.touches.size());
        for (const TouchPoint& point : item.touches) {
            Touch* touch = touchFor(point, item.kind == Kind::TouchesBegan);
            touch->retain();  // a handler may clear the queue
            touches.push_back(touch);
        }
        EventTouch event(phaseOf(item.kind), touches);
        dispatcher.dispatchEvent(&event);
        // Ended touches leave the map only after delivery, so handlers still get the object they
        // saw at the began.
        if (item.kind == Kind::TouchesEnded || item.kind == Kind::TouchesCancelled) {
            for (Touch* touch : touches) {
                const auto it = m_activeTouches.find(touch->getId());
                // A handler may have cleared the map, or the item may list an id twice; the map's
                // reference must be released only once.
                if (it != m_activeTouches.end() && it->second == touch) {
                    m_activeTouches.erase(it);
                    touch->release();
                }
            }
        }
        for (Touch* touch : touches) {
            touch->release();
        }
    }
    m_dispatching.clear();
}

// Sends no cancel events for fingers still down. Called from a handler, it leaves the batch being
// dispatched alone, so the remaining items of that batch still go out.
void InputQueue::clear() {
    m_items.clear();
    for (const auto& [id, touch] : m_activeTouches) {
        touch->release();
    }
    m_activeTouches.clear();
}

}  // namespace qe
