#pragma once

#include "qe/Action.h"
#include "qe/Vec2.h"

namespace qe {

/// Moves the node by an offset from where it was when the action started.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), m_delta(delta) {}
    Vec2 m_from;
    Vec2 m_delta;
};

}  // namespace qe
