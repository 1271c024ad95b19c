/*
 * Runs a stored function once per start, passing it the target, and returns the whole dt because
 * it takes no time.
 */
#include "qe/CallFuncN.h"

namespace qe {

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    auto* action = new CallFuncN(std::move(func));
    action->autorelease();
    return action;
}

void CallFuncN::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

float CallFuncN::step(float dt) {
    if (!m_done) {
        // Set before the call, so a restart from inside the function is not overwritten.
        m_done = true;
        if (m_func) {
            m_func(m_target);
        }
    }
    return dt;
}

}  // namespace qe
