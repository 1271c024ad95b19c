#pragma once

#include "qe/Action.h"

namespace qe {

/// Turns the node by an angle in degrees (positive = clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), m_delta(degrees) {}
    float m_from = 0.0f;
    float m_delta;
};

}  // namespace qe
