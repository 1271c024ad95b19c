#pragma once

#include "qe/Node.h"

namespace qe {
class Label;
}

/// The end screen's line about a ranked game's submission: the RankedStatus text, redrawn
/// when it changes.
class RankedStatusLine : public qe::Node {
public:
    static RankedStatusLine* create();

    void update(float dt) override;

private:
    RankedStatusLine();
    qe::Label* m_label = nullptr;
    unsigned m_version = 0;
};
