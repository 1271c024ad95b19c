/*
 * Delivers each input event to the listeners whose nodes belong to the running scene, topmost node
 * first. A dispatch collects the matching listeners, sorts them by the draw order numbers written
 * on their nodes, and calls their handlers until the event is stopped. Handlers may start another
 * dispatch or add and remove listeners, so while a dispatch runs a removal only clears the
 * listener's flag and node; the entry is dropped and released when the outermost dispatch ends.
 * The listener list holds one reference per entry, but a listener's node is stored without a
 * retain.
 */
#include "qe/EventDispatcher.h"

#include <algorithm>

#include "qe/Director.h"
#include "qe/Event.h"
#include "qe/EventListener.h"
#include "qe/EventListenerKeyboard.h"
#include "qe/EventListenerTouchAllAtOnce.h"
#include "qe/Node.h"
#include "qe/Scene.h"

namespace qe {

namespace {

// A null node counts as visible, because the loop then has nothing to check.
bool visibleThroughAncestors(const Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// Touch events go to touch listeners and everything else, text included, to keyboard listeners.
// The static casts in deliver() rely on this pairing.
EventListener::Type listenerTypeFor(const Event& event) {
    return event.getType() == Event::Type::Touch ? EventListener::Type::TouchAllAtOnce
                                                 : EventListener::Type::Keyboard;
}

}  // namespace

EventDispatcher& EventDispatcher::getInstance() {
    static EventDispatcher* dispatcher = new EventDispatcher();
    return *dispatcher;
}

// A listener that is already registered keeps its present node, so it has to be removed before it
// can be attached to another one.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr || listener->m_registered) {
        return;
    }
    listener->m_node = node;
    listener->m_registered = true;
    // A listener removed earlier in this dispatch is still in the list, holding its reference.
    if (m_hasRemoved && std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
        // Setting the flag again is enough to revive that entry, which keeps its old place in the
        // list. A second push would deliver each event to it twice.
        return;
    }
    listener->retain();
    m_listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr || !listener->m_registered) {
        return;
    }
    listener->m_registered = false;
    listener->m_node = nullptr;
    m_hasRemoved = true;
    // During a dispatch the target lists still hold plain pointers to listeners, so the release
    // waits until dispatchEvent() is back at depth zero.
    if (m_dispatchDepth == 0) {
        releaseRemoved();
    }
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    bool any = false;
    for (EventListener* listener : m_listeners) {
        if (listener->m_registered && listener->m_node == node) {
            listener->m_registered = false;
            listener->m_node = nullptr;
            any = true;
        }
    }
    // Flags are changed in one pass and the release comes after it, because releaseRemoved()
    // resizes the list being walked above.
    if (any) {
        m_hasRemoved = true;
        if (m_dispatchDepth == 0) {
            releaseRemoved();
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* listener : m_listeners) {
        listener->m_registered = false;
        listener->m_node = nullptr;
    }
    m_hasRemoved = true;
    if (m_dispatchDepth == 0) {
        releaseRemoved();
    }
}

void EventDispatcher::releaseRemoved() {
    if (m_releasingNow) {
        return;  // the outer call loops until nothing is left
    }
    m_releasingNow = true;
    while (m_hasRemoved) {
        m_hasRemoved = false;
        std::size_t kept = 0;
        for (EventListener* listener : m_listeners) {
            if (listener->m_registered) {
                // Compacts in place and keeps the registration order, which breaks ties in
                // collectListeners(). With A, B, C and B removed, A and C move to places 0 and 1
                // and kept ends at 2.
                m_listeners[kept++] = listener;
            } else {
                m_releasing.push_back(listener);
            }
        }
        // The list is whole again before the first release, so code run by a destructor can add or
        // remove listeners.
        m_listeners.resize(kept);
        // A listener's handler may own things whose destruction removes more listeners.
        for (std::size_t i = 0; i < m_releasing.size(); ++i) {
            m_releasing[i]->release();
        }
        m_releasing.clear();
    }
    m_releasingNow = false;
}

// Counts by flag, since removed listeners may stay in the list until the running dispatch ends.
std::size_t EventDispatcher::getListenerCount() const {
    return std::size_t(std::count_if(m_listeners.begin(), m_listeners.end(),
                                     [](const EventListener* l) { return l->m_registered; }));
}

namespace {

// Nothing under a hidden node hears events.
bool shownInTree(const Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

}  // namespace

void EventDispatcher::numberNodes(Node* node) {
    // Numbers follow the draw order, so a higher number is drawn on top. Hidden nodes are
    // numbered too (visibility changes every frame and is checked per listener instead).
    const std::vector<Node*>& children = node->getChildren();
    // Expects children sorted by local z order: those below zero are numbered before the node, the
    // rest after it. A node with children at -1 and 0 gives the first child 0, itself 1 and the
    // second child 2.
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberNodes(children[i]);
    }
    node->m_eventStamp = m_stamp;
    node->m_eventOrder = m_nextOrder++;
    for (; i < children.size(); ++i) {
        numberNodes(children[i]);
    }
}

void EventDispatcher::collectListeners(int type, std::vector<Target>& out) {
    out.clear();
    Scene* scene = Director::getInstance().getRunningScene();
    if (scene == nullptr) {
        return;
    }
    // The numbers are reused until another scene runs or the shape version changes, so most of the
    // work is skipped for an unchanged tree.
    if (scene != m_numberedScene || Node::getShapeVersion() != m_numberedShape || m_stamp == 0) {
        // A new stamp makes the numbers of nodes outside this scene stale without visiting them.
        // Zero is skipped on wraparound because it means that nothing has been numbered yet.
        if (++m_stamp == 0) {
            m_stamp = 1;
        }
        m_nextOrder = 0;
        numberNodes(scene);
        m_numberedScene = scene;
        m_numberedShape = Node::getShapeVersion();
    }
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        EventListener* listener = m_listeners[i];
        Node* node = listener->m_node;
        if (!listener->m_registered || !listener->isEnabled() || int(listener->getType()) != type ||
            node == nullptr || node->m_eventStamp != m_stamp || !shownInTree(node)) {
            continue;
        }
        out.push_back(Target{node->m_eventOrder, i, listener});
    }
    // Topmost node first, then the earlier registration. Listeners 0 and 3 on a node numbered 5
    // and listener 1 on a node numbered 9 are called in the order 1, 0, 3.
    std::sort(out.begin(), out.end(), [](const Target& a, const Target& b) {
        if (a.order != b.order) {
            return a.order > b.order;
        }
        return a.registration < b.registration;
    });
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (event == nullptr) {
        return;
    }
    // Each nesting level has its own target list: the outer dispatch uses list 0, and one started
    // by a handler uses list 1, leaving the outer list intact.
    const std::size_t depth = std::size_t(m_dispatchDepth);
    if (m_targets.size() <= depth) {
        m_targets.emplace_back();
    }
    ++m_dispatchDepth;
    collectListeners(int(listenerTypeFor(*event)), m_targets[depth]);
    // The list is indexed afresh each time: a nested dispatch may grow m_targets.
    for (std::size_t k = 0; k < m_targets[depth].size(); ++k) {
        if (event->isStopped()) {
            break;
        }
        EventListener* listener = m_targets[depth][k].listener;
        if (!listener->m_registered || !listener->isEnabled()) {
            continue;  // removed or switched off by an earlier handler
        }
        Node* node = listener->m_node;
        // Checked again although collecting did so, because an earlier handler may have hidden the
        // node or taken it out of the scene.
        if (node == nullptr || !node->isRunning() || !visibleThroughAncestors(node)) {
            continue;
        }
        deliver(listener, event);
    }
    m_targets[depth].clear();
    --m_dispatchDepth;
    if (m_dispatchDepth == 0 && m_hasRemoved) {
        releaseRemoved();
    }
}

// The listener needs no retain of its own: the dispatch depth is above zero here, so even if its
// handler removes it, the list keeps its reference until later.
void EventDispatcher::deliver(EventListener* listener, Event* event) {
    // Held for the call: the handler may remove its own node from the tree.
    Node* node = listener->m_node;
    node->retain();
    if (listener->getType() == EventListener::Type::TouchAllAtOnce) {
        auto* touchListener = static_cast<EventListenerTouchAllAtOnce*>(listener);
        auto* touchEvent = static_cast<EventTouch*>(event);
        const EventListenerTouchAllAtOnce::Handler* handler = nullptr;
        switch (touchEvent->getPhase()) {
            case EventTouch::Phase::Began: handler = &touchListener->onTouchesBegan; break;
            case EventTouch::Phase::Moved: handler = &touchListener->onTouchesMoved; break;
            case EventTouch::Phase::Ended: handler = &touchListener->onTouchesEnded; break;
            case EventTouch::Phase::Cancelled: handler = &touchListener->onTouchesCancelled; break;
        }
        // Handlers are optional; a listener without one for this phase is passed over.
        if (handler != nullptr && *handler) {
            (*handler)(touchEvent->getTouches(), event);
        }
    } else if (event->getType() == Event::Type::Text) {
        auto* keyListener = static_cast<EventListenerKeyboard*>(listener);
        if (keyListener->onText) {
            keyListener->onText(static_cast<EventText*>(event)->getText(), event);
        }
    } else {
        auto* keyListener = static_cast<EventListenerKeyboard*>(listener);
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        const auto& handler = keyEvent->isPressed() ? keyListener->onKeyPressed : keyListener->onKeyReleased;
        if (handler) {
            handler(keyEvent->getKeyCode(), event);
        }
    }
    node->release();
}

}  // namespace qe
