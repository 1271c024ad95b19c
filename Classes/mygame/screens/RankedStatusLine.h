#pragma once

#include "qe/Node.h"

namespace qe {
class Label;
class Sprite;
}

/// The end screen's line about a ranked game's submission: the RankedStatus text on a dark
/// backing, redrawn when it changes, never wider than the room it is given.
class RankedStatusLine : public qe::Node {
public:
    static RankedStatusLine* create(float room);

    void update(float dt) override;

    qe::Label* getLabel() const { return m_label; }
    qe::Sprite* getBacking() const { return m_backing; }

private:
    explicit RankedStatusLine(float room);
    void fit();

    float m_room;
    qe::Sprite* m_backing = nullptr;
    qe::Label* m_label = nullptr;
    unsigned m_version = 0;
};
