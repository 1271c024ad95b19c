/*
 * Turns a node by a number of degrees from its angle at the start; the sum is not wrapped, so 720
 * makes two full turns.
 */
#include "qe/RotateBy.h"

#include "ActionTween.h"
#include "qe/Node.h"

namespace qe {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy(duration, degrees);
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target != nullptr) {
        m_target->setRotation(tween::lerp(m_from, m_from + m_delta, t));
    }
}

}  // namespace qe
