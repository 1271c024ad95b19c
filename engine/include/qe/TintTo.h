#pragma once

#include "qe/Action.h"
#include "qe/Color.h"

namespace qe {

/// Changes the node's colour to a tint.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, const Color3B& to) : ActionInterval(duration), m_to(to) {}
    Color3B m_from;
    Color3B m_to;
};

}  // namespace qe
