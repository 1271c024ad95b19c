#pragma once

#include "qe/Node.h"

/// The container of a board's 49 item sprites: a plain node, above the chain line.
class NodeAniSprite : public qe::Node {
public:
    /// Autoreleased.
    static NodeAniSprite* create();
};
