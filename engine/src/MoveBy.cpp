/*
 * Moves a node by an offset from wherever it stands when the action starts; updates interpolate
 * from that saved position, so they overwrite position changes made in between.
 */
#include "qe/MoveBy.h"

#include "ActionTween.h"
#include "qe/Node.h"

namespace qe {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy(duration, delta);
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getPosition();
}

void MoveBy::update(float t) {
    if (m_target != nullptr) {
        const Vec2 to = m_from + m_delta;
        m_target->setPosition(tween::lerp(m_from.x, to.x, t), tween::lerp(m_from.y, to.y, t));
    }
}

}  // namespace qe
