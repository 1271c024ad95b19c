/*
 * Runs actions one after another on one target, handing the time one leaves over to the next
 * within the same step. Starting, stepping and stopping all go through m_current, the index of the
 * running member; once it passes the last one, the sequence is done.
 */
#include "qe/Sequence.h"

namespace qe {

namespace {
float totalDuration(Action* const* first, Action* const* last) {
    float sum = 0.0f;
    for (Action* const* it = first; it != last; ++it) {
        if (const Action* a = *it; a != nullptr) {
            sum += a->getDuration();
        }
    }
    return sum;
}
}  // namespace

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    auto* sequence = new Sequence(actions.begin(), actions.end());
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* sequence = new Sequence(actions.data(), actions.data() + actions.size());
    sequence->autorelease();
    return sequence;
}

Sequence::Sequence(Action* const* first, Action* const* last)
    : ActionGroup(first, last, totalDuration(first, last)) {}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_current = 0;
    if (!m_actions.empty()) {
        m_actions[0]->startWithTarget(target);
    }
}

float Sequence::step(float dt) {
    float left = dt;
    // One step can finish several members. With members of 0.3 and 0.5 seconds and a step of 0.4,
    // the first leaves 0.1, and the second is started and stepped by that 0.1.
    while (m_current < m_actions.size()) {
        Action* action = m_actions[m_current];
        left = action->step(left);
        if (m_target == nullptr) {
            return 0.0f;  // a call-back stopped the sequence
        }
        if (!action->isDone()) {
            return 0.0f;
        }
        action->stop();
        ++m_current;
        if (m_current < m_actions.size()) {
            m_actions[m_current]->startWithTarget(m_target);
        }
    }
    return left;
}

bool Sequence::isDone() const {
    return m_current >= m_actions.size();
}

void Sequence::stop() {
    // Only the running member needs stopping: step() stopped the earlier ones, and the later ones
    // were not started.
    if (m_target != nullptr && m_current < m_actions.size()) {
        m_actions[m_current]->stop();
    }
    Action::stop();
}

}  // namespace qe
