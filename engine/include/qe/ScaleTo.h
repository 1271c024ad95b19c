#pragma once

#include "qe/Action.h"

namespace qe {

/// Scales the node to a uniform scale or to separate x and y scales.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), m_toX(sx), m_toY(sy) {}
    float m_fromX = 1.0f;
    float m_fromY = 1.0f;
    float m_toX;
    float m_toY;
};

}  // namespace qe
