#pragma once

#include <cstddef>

#include <vector>

namespace qe {

class Event;
class EventListener;
class Node;

/// Delivers touch batches and key events to listeners of the running scene's nodes, topmost
/// node first (the reverse of drawing order); listeners of one node in registration order.
/// Listeners may be added or removed, and nodes removed, from inside a handler: a removed
/// listener hears nothing more, an added one starts with the next event.
class EventDispatcher {
public:
    static EventDispatcher& getInstance();

    /// Retains the listener and ties it to the node; it goes when the node is cleaned up.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();
    void dispatchEvent(Event* event);
    std::size_t getListenerCount() const;

private:
    EventDispatcher() = default;
    std::vector<EventListener*> orderedListeners(int type) const;

    std::vector<EventListener*> m_listeners;
    int m_dispatchDepth = 0;
};

}  // namespace qe
