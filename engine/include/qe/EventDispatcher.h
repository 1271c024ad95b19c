#pragma once

#include <cstddef>
#include <cstdint>

#include <vector>

namespace qe {

class Event;
class EventListener;
class Node;
class Scene;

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
    struct Target {
        int order;
        std::size_t registration;
        EventListener* listener;
    };
    /// Fills out with the listeners of the type that can hear an event now, topmost first.
    void collectListeners(int type, std::vector<Target>& out);
    void numberNodes(Node* node);
    void deliver(EventListener* listener, Event* event);
    void releaseRemoved();

    std::vector<EventListener*> m_listeners;
    std::vector<EventListener*> m_releasing;
    bool m_releasingNow = false;
    /// One list per nesting level: a handler may dispatch another event.
    std::vector<std::vector<Target>> m_targets;
    int m_dispatchDepth = 0;
    bool m_hasRemoved = false;
    uint32_t m_stamp = 0;
    int m_nextOrder = 0;
    // The tree's shape when the nodes were last numbered: the numbers stay valid until a node
    // is added, removed or moved in the z-order, or another scene runs.
    const Scene* m_numberedScene = nullptr;
    uint64_t m_numberedShape = 0;
};

}  // namespace qe
