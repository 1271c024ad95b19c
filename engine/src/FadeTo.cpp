/*
 * Moves a node's opacity from its value at the start to a given one. startWithTarget has to run
 * before update, because it records the starting value.
 */
#include "qe/FadeTo.h"

#include "ActionTween.h"
#include "qe/Node.h"

namespace qe {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target != nullptr) {
        m_target->setOpacity(tween::lerp(m_from, m_to, t));
    }
}

}  // namespace qe
