#pragma once

#include <cstdint>

#include "qe/Action.h"

namespace qe {

/// Changes the node's opacity to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_to(opacity) {}

private:
    uint8_t m_from = 255;
    uint8_t m_to;
};

}  // namespace qe
