/*
 * Runs its members side by side on one target, giving each the same time step. m_done holds a flag
 * for each member, set when it finishes, so that it is stopped once and not stepped again. The
 * spawn is done when all flags are set, so one without members is done at once and hands back the
 * whole step.
 */
#include "qe/Spawn.h"

#include <algorithm>

namespace qe {

namespace {
float longestDuration(Action* const* first, Action* const* last) {
    float longest = 0.0f;
    for (Action* const* it = first; it != last; ++it) {
        if (const Action* a = *it; a != nullptr) {
            longest = std::max(longest, a->getDuration());
        }
    }
    return longest;
}
}  // namespace

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    auto* spawn = new Spawn(actions.begin(), actions.end());
    spawn->autorelease();
    return spawn;
}

Spawn* Spawn::create(const std::vector<Action*>& actions) {
    auto* spawn = new Spawn(actions.data(), actions.data() + actions.size());
    spawn->autorelease();
    return spawn;
}

Spawn::Spawn(Action* const* first, Action* const* last)
    : ActionGroup(first, last, longestDuration(first, last)) {
    m_done.assign(m_actions.size(), false);
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Cleared on each start, so the same spawn can run again.
    std::fill(m_done.begin(), m_done.end(), false);
    for (Action* a : m_actions) {
        a->startWithTarget(target);
    }
}

float Spawn::step(float dt) {
    // The spawn ends with its longest member, so its leftover is the smallest of the members
    // that finish in this step.
    float left = dt;
    bool finishedNow = false;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_done[i]) {
            continue;
        }
        Action* action = m_actions[i];
        const float l = action->step(dt);
        // The stop() made by that call-back has already stopped the members not marked done, so
        // the loop must not go on to them.
        if (m_target == nullptr) {
            return 0.0f;  // a call-back stopped the spawn
        }
        if (action->isDone()) {
            m_done[i] = true;
            action->stop();
            // Members of 0.3 and 0.5 seconds stepped by 0.6 leave 0.3 and 0.1, so 0.1 is returned.
            // The first to finish replaces the starting value, and later ones can only lower it.
            left = finishedNow ? std::min(left, l) : l;
            finishedNow = true;
        }
    }
    return isDone() ? left : 0.0f;
}

bool Spawn::isDone() const {
    return std::all_of(m_done.begin(), m_done.end(), [](bool d) { return d; });
}

void Spawn::stop() {
    if (m_target != nullptr) {
        for (std::size_t i = 0; i < m_actions.size(); ++i) {
            // Finished members were stopped by step() when they ended.
            if (!m_done[i]) {
                m_actions[i]->stop();
            }
        }
    }
    Action::stop();
}

}  // namespace qe
