#include "qe/Scheduler.h"

#include <algorithm>

#include "qe/ActionManager.h"
#include "qe/Node.h"

namespace qe {

Scheduler& Scheduler::getInstance() {
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

void Scheduler::scheduleUpdate(Node* node) {
    if (node == nullptr || isUpdateScheduled(node)) {
        return;
    }
    // While the frame's updates run, a newly switched-on node waits for the next frame.
    (m_updating ? m_added : m_updates).push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    auto it = std::find(m_updates.begin(), m_updates.end(), node);
    if (it != m_updates.end()) {
        if (m_updating) {
            *it = nullptr;  // compacted after the walk
        } else {
            m_updates.erase(it);
        }
    }
    auto added = std::find(m_added.begin(), m_added.end(), node);
    if (added != m_added.end()) {
        m_added.erase(added);
    }
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
    if (node == nullptr) {
        return false;
    }
    return std::find(m_updates.begin(), m_updates.end(), node) != m_updates.end() ||
           std::find(m_added.begin(), m_added.end(), node) != m_added.end();
}

void Scheduler::unscheduleAll() {
    if (m_updating) {
        std::fill(m_updates.begin(), m_updates.end(), nullptr);
    } else {
        m_updates.clear();
    }
    m_added.clear();
}

std::size_t Scheduler::getScheduledCount() const {
    return std::size_t(std::count_if(m_updates.begin(), m_updates.end(),
                                      [](const Node* n) { return n != nullptr; })) +
           m_added.size();
}

void Scheduler::update(float dt) {
    const float scaled = dt * m_timeScale;
    m_updating = true;
    // Index walk: entries only turn null during it, they are never erased or appended.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        Node* node = m_updates[i];
        if (node == nullptr) {
            continue;
        }
        // Held for the call, so an update that removes its own node returns safely.
        node->retain();
        node->update(scaled);
        node->release();
    }
    m_updating = false;
    compact();
    ActionManager::getInstance().update(scaled);
}

void Scheduler::compact() {
    m_updates.erase(std::remove(m_updates.begin(), m_updates.end(), nullptr), m_updates.end());
    m_updates.insert(m_updates.end(), m_added.begin(), m_added.end());
    m_added.clear();
}

}  // namespace qe
