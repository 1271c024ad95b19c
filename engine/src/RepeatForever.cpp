/*
 * Restarts an inner action each time it finishes, until stopped, carrying unused time into the
 * next pass. It has no end of its own; its duration is that of one pass.
 */
#include "qe/RepeatForever.h"

namespace qe {

namespace {
// Below this a pass takes no measurable time: run one pass per frame instead of spinning.
constexpr float kInstantPass = 1e-4f;
}  // namespace

RepeatForever* RepeatForever::create(Action* action) {
    if (action == nullptr) {
        return nullptr;
    }
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever::RepeatForever(Action* action) : Action(action->getDuration()), m_inner(action) {
    m_inner->retain();
}

RepeatForever::~RepeatForever() { m_inner->release(); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    float left = dt;
    for (;;) {
        left = m_inner->step(left);
        if (m_target == nullptr) {
            return 0.0f;  // stopped from a call-back
        }
        if (!m_inner->isDone()) {
            return 0.0f;
        }
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // With a 0.5 s inner action that hands back unused time, a 1.2 s step finishes two passes
        // and leaves 0.2 s in the third. Very short passes end the loop here, dropping the rest.
        if (left <= 0.0f || m_inner->getDuration() < kInstantPass) {
            return 0.0f;
        }
    }
}

void RepeatForever::stop() {
    if (m_target != nullptr) {
        m_inner->stop();
    }
    Action::stop();
}

}  // namespace qe
