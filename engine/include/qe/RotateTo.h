#pragma once

#include "qe/Action.h"

namespace qe {

/// Turns the node to an angle in degrees (positive = clockwise), without wrapping.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), m_to(degrees) {}
    float m_from = 0.0f;
    float m_to;
};

}  // namespace qe
