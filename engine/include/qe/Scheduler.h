#pragma once

#include <cstddef>

#include <vector>

namespace qe {

class Node;

/// The frame tick: each frame it calls the per-frame update of every node that switched it on
/// (in the order they switched it on), then advances the actions, both with dt × time scale.
/// Nodes may switch updates on and off from inside an update: a node switched off hears no
/// more calls, one switched on starts with the next frame.
class Scheduler {
public:
    static Scheduler& getInstance();

    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;
    void unscheduleAll();
    std::size_t getScheduledCount() const;

    /// One frame: updates, then actions, with dt scaled by the time scale.
    void update(float dt);

private:
    Scheduler() = default;
    void compact();

    // Switching an update off leaves a null slot that the end of the next walk removes, so
    // every operation on one node is O(1) (hundreds of particles switch on in one frame).
    std::vector<Node*> m_updates;
    std::vector<Node*> m_added;
    std::size_t m_vacant = 0;
    bool m_updating = false;
    float m_timeScale = 1.0f;
};

}  // namespace qe
