/*
 * Moves a node to a fixed position, interpolating from where it stood at the start; a restart
 * reads the starting point again, while the destination stays the same.
 */
#include "qe/MoveTo.h"

#include "ActionTween.h"
#include "qe/Node.h"

namespace qe {

MoveTo* MoveTo::create(float duration, const Vec2& target) {
    auto* action = new MoveTo(duration, target);
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target != nullptr) {
        m_target->setPosition(tween::lerp(m_from.x, m_to.x, t), tween::lerp(m_from.y, m_to.y, t));
    }
}

}  // namespace qe
