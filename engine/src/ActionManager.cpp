/*
 * Steps the listed actions on each update() and holds a reference to both action and target while
 * the pair is listed. Removal has two stages: the entry is marked and its action stopped, then
 * compact() drops marked entries and releases their references. During an update the second stage
 * waits for the end of the walk, so the indices in use stay valid.
 */
#include "qe/ActionManager.h"

#include "qe/Action.h"
#include "qe/Node.h"

namespace qe {

ActionManager& ActionManager::getInstance() {
    static ActionManager* manager = new ActionManager();
    return *manager;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    action->retain();
    target->retain();
    m_entries.push_back(Entry{action, target, false});
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Entry& entry) {
    if (entry.removed) {
        return;
    }
    entry.removed = true;
    // Clears only the action's own target; entry.target stays set because compact() still has to
    // release it.
    entry.action->stop();
}

// An action listed twice loses only its first live entry per call.
void ActionManager::removeAction(Action* action) {
    for (Entry& entry : m_entries) {
        if (entry.action == action && !entry.removed) {
            markRemoved(entry);
            break;
        }
    }
    if (!m_updating) {
        compact();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    bool any = false;
    for (Entry& entry : m_entries) {
        if (entry.target == target && !entry.removed) {
            markRemoved(entry);
            any = true;
        }
    }
    if (any && !m_updating) {
        compact();
    }
}

void ActionManager::removeAllActions() {
    for (Entry& entry : m_entries) {
        markRemoved(entry);
    }
    if (!m_updating) {
        compact();
    }
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    std::size_t count = 0;
    for (const Entry& entry : m_entries) {
        if (entry.target == target && !entry.removed) {
            ++count;
        }
    }
    return count;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const Entry& entry : m_entries) {
        if (!entry.removed) {
            ++count;
        }
    }
    return count;
}

void ActionManager::update(float dt) {
    m_updating = true;
    // Actions started during the walk are appended and wait for the next frame.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_entries[i].removed || m_entries[i].target->isPausedInTree()) {
            continue;
        }
        // The entry's reference keeps this pointer valid even when the step removes the action,
        // since compact() does not run before the walk ends.
        Action* action = m_entries[i].action;
        action->step(dt);
        // The step may have appended entries (the vector may have moved) or stopped this one.
        if (!m_entries[i].removed && action->isDone()) {
            markRemoved(m_entries[i]);
        }
    }
    m_updating = false;
    compact();
}

// Live entries slide down in their order: with A, B, C and B marked, C moves to index 1 and the
// list is cut to two. Marked ones are copied to m_releasing first, so the list is already
// consistent when a release runs a destructor. The loop repeats until a pass finds nothing marked.
void ActionManager::compact() {
    if (m_compacting) {
        return;  // the outer call picks up whatever is marked meanwhile
    }
    m_compacting = true;
    for (;;) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].removed) {
                m_releasing.push_back(m_entries[i]);
            } else {
                m_entries[kept++] = m_entries[i];
            }
        }
        m_entries.resize(kept);
        if (m_releasing.empty()) {
            break;
        }
        // Releasing a target may free a node whose destructor removes further actions.
        for (std::size_t i = 0; i < m_releasing.size(); ++i) {
            m_releasing[i].action->release();
            m_releasing[i].target->release();
        }
        m_releasing.clear();
    }
    m_compacting = false;
}

}  // namespace qe
