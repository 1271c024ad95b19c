#pragma once

#include <cstddef>

#include <vector>

namespace qe {

class Action;
class Node;

/// Runs the actions of all nodes. A node with running actions is retained until they are done
/// or stopped, so an action's call-back may remove its own node safely. Actions are stepped in
/// the order they were started; an action started during the step runs from the next frame.
class ActionManager {
public:
    static ActionManager& getInstance();

    /// Retains the action, starts it on the node.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;
    void update(float dt);

private:
    ActionManager() = default;
    struct Entry {
        Action* action;
        Node* target;
        bool removed;
    };
    void markRemoved(Entry& entry);
    /// Drops removed entries and releases their actions and targets (deferred while stepping,
    /// so an action is never freed inside its own step).
    void compact();

    std::vector<Entry> m_entries;
    std::vector<Entry> m_releasing;
    bool m_updating = false;
    bool m_compacting = false;
};

}  // namespace qe
