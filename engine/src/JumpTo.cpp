#include "qe/JumpTo.h"

#include <cmath>

#include "ActionTween.h"
#include "qe/Node.h"

namespace qe {

JumpTo* JumpTo::create(float duration, const Vec2& target, float height, int jumps) {
    auto* action = new JumpTo(duration, target, height, jumps);
    action->autorelease();
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getPosition();
}

void JumpTo::update(float t) {
    if (m_target == nullptr) {
        return;
    }
    // Each hop is a parabola over its share of the time, on top of the straight line.
    float hop = 0.0f;
    if (t < 1.0f && m_jumps > 0) {
        const float frac = std::fmod(t * float(m_jumps), 1.0f);
        hop = m_height * 4.0f * frac * (1.0f - frac);
    }
    m_target->setPosition(tween::lerp(m_from.x, m_to.x, t), tween::lerp(m_from.y, m_to.y, t) + hop);
}

}  // namespace qe
