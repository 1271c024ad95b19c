/*
 * Changes a node's scale evenly from the value it has when the action starts to a fixed end value
 * for each axis.
 */
#include "qe/ScaleTo.h"

#include "ActionTween.h"
#include "qe/Node.h"

namespace qe {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start rather than in create(), so changes made to the scale in between count.
    m_fromX = target->getScaleX();
    m_fromY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (m_target != nullptr) {
        m_target->setScale(tween::lerp(m_fromX, m_toX, t), tween::lerp(m_fromY, m_toY, t));
    }
}

}  // namespace qe
