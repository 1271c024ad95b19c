/*
 * Turns a node to a given angle by plain interpolation, not the shorter way round: from 350 to 10
 * it turns back through 340 degrees.
 */
#include "qe/RotateTo.h"

#include "ActionTween.h"
#include "qe/Node.h"

namespace qe {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo(duration, degrees);
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getRotation();
}

void RotateTo::update(float t) {
    if (m_target != nullptr) {
        m_target->setRotation(tween::lerp(m_from, m_to, t));
    }
}

}  // namespace qe
