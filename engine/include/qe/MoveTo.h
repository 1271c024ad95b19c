#pragma once

#include "qe/Action.h"
#include "qe/Vec2.h"

namespace qe {

/// Moves the node in a straight line to a position.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& target);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float duration, const Vec2& to) : ActionInterval(duration), m_to(to) {}
    Vec2 m_from;
    Vec2 m_to;
};

}  // namespace qe
