/*
 * Runs an inner action a set number of times, passing time left over from one pass into the next.
 * The inner action is retained for the wrapper's lifetime and is started and stopped once per
 * pass.
 */
#include "qe/Repeat.h"

namespace qe {

Repeat* Repeat::create(Action* action, unsigned times) {
    if (action == nullptr) {
        return nullptr;
    }
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

Repeat::Repeat(Action* action, unsigned times)
    : Action(action->getDuration() * float(times)), m_inner(action), m_times(times) {
    m_inner->retain();
}

Repeat::~Repeat() { m_inner->release(); }

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_count = 0;
    m_inner->startWithTarget(target);
}

float Repeat::step(float dt) {
    float left = dt;
    while (m_count < m_times) {
        left = m_inner->step(left);
        if (m_target == nullptr) {
            return 0.0f;  // stopped from a call-back
        }
        if (!m_inner->isDone()) {
            return 0.0f;
        }
        m_inner->stop();
        if (++m_count >= m_times) {
            return left;
        }
        m_inner->startWithTarget(m_target);
        // Inner actions without duration skip this return, so all their passes can run in one
        // frame.
        if (left <= 0.0f && m_inner->getDuration() > 0.0f) {
            return 0.0f;  // the next pass starts with the next frame
        }
    }
    return left;
}

bool Repeat::isDone() const { return m_count >= m_times; }

void Repeat::stop() {
    // After the last pass step has already stopped the inner action, so it is not stopped twice.
    if (m_target != nullptr && m_count < m_times) {
        m_inner->stop();
    }
    Action::stop();
}

}  // namespace qe
