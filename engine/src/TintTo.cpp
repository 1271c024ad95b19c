/*
 * Moves a node's colour from the one it has when the action starts to a fixed target, blending
 * red, green and blue separately by t.
 */
#include "qe/TintTo.h"

#include "ActionTween.h"
#include "qe/Node.h"

namespace qe {

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo(duration, color);
    action->autorelease();
    return action;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start rather than in create(), so colour changes made in between are kept.
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (m_target != nullptr) {
        m_target->setColor(Color3B(tween::lerp(m_from.r, m_to.r, t), tween::lerp(m_from.g, m_to.g, t),
                                   tween::lerp(m_from.b, m_to.b, t)));
    }
}

}  // namespace qe
