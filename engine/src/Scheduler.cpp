#include "qe/Scheduler.h"

#include "qe/ActionManager.h"
#include "qe/Node.h"

namespace qe {

Scheduler& Scheduler::getInstance() {
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

void Scheduler::scheduleUpdate(Node* node) {
    if (node == nullptr || node->m_updateSlot >= 0) {
        return;
    }
    // While the frame's updates run, a newly switched-on node waits for the next frame.
    std::vector<Node*>& list = m_updating ? m_added : m_updates;
    node->m_updateSlot = int(list.size());
    node->m_updateSlotInAdded = m_updating;
    list.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    if (node == nullptr || node->m_updateSlot < 0) {
        return;
    }
    std::vector<Node*>& list = node->m_updateSlotInAdded ? m_added : m_updates;
    list[std::size_t(node->m_updateSlot)] = nullptr;
    node->m_updateSlot = -1;
    ++m_vacant;
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
    return node != nullptr && node->m_updateSlot >= 0;
}

void Scheduler::unscheduleAll() {
    for (std::vector<Node*>* list : {&m_updates, &m_added}) {
        for (Node*& node : *list) {
            if (node != nullptr) {
                node->m_updateSlot = -1;
                node = nullptr;
                ++m_vacant;
            }
        }
    }
    if (!m_updating) {
        compact();
    }
}

std::size_t Scheduler::getScheduledCount() const {
    return m_updates.size() + m_added.size() - m_vacant;
}

void Scheduler::update(float dt) {
    const float scaled = dt * m_timeScale;
    m_updating = true;
    // Index walk: entries only turn null during it, they are never erased or appended.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        Node* node = m_updates[i];
        if (node == nullptr || node->isPausedInTree()) {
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
    if (m_vacant == 0 && m_added.empty()) {
        return;
    }
    // Keep the order of switching on: survivors first, then the nodes added during the walk.
    std::size_t kept = 0;
    auto keep = [&](Node* node) {
        if (node == nullptr) {
            return;
        }
        node->m_updateSlot = int(kept);
        node->m_updateSlotInAdded = false;
        m_updates[kept++] = node;
    };
    const std::size_t oldSize = m_updates.size();
    for (std::size_t i = 0; i < oldSize; ++i) {
        keep(m_updates[i]);
    }
    m_updates.resize(kept);
    for (Node* node : m_added) {
        if (node != nullptr) {
            m_updates.push_back(nullptr);
            keep(node);
        }
    }
    m_added.clear();
    m_vacant = 0;
}

}  // namespace qe
