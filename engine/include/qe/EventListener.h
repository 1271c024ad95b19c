#pragma once

#include "qe/Ref.h"

namespace qe {

class Node;

/// A listener registered with the dispatcher for a node ("scene-graph priority": listeners of
/// nodes drawn on top hear an event first). A listener hears nothing while its node is not in
/// the running scene or is hidden (itself or through an ancestor), or while it is disabled.
class EventListener : public Ref {
public:
    enum class Type { TouchAllAtOnce, Keyboard };

    Type getType() const { return m_type; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    Node* getNode() const { return m_node; }

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    Type m_type;
    bool m_enabled = true;
    Node* m_node = nullptr;
    bool m_registered = false;

    friend class EventDispatcher;
};

}  // namespace qe
