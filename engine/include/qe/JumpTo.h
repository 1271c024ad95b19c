#pragma once

#include "qe/Action.h"
#include "qe/Vec2.h"

namespace qe {

/// Moves the node to a position along a straight line while it hops: jumps parabolic arcs of
/// the given height (negative heights arc downwards) on top of the straight motion.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& target, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpTo(float duration, const Vec2& to, float height, int jumps)
        : ActionInterval(duration), m_to(to), m_height(height), m_jumps(jumps) {}
    Vec2 m_from;
    Vec2 m_to;
    float m_height;
    int m_jumps;
};

}  // namespace qe
