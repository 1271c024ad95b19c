#pragma once

#include "qe/Color.h"
#include "qe/Node.h"

namespace qe {
class DrawNode;
}

/// The coloured line through the chain's cell centres, drawn when made and again on each change
/// of the chain: each step is a thin filled quadrilateral, widened along the diagonal so every
/// step looks alike.
class TouchPoint : public qe::Node {
public:
    /// Half the line's width on a straight step, and on a diagonal step (1.5 * sqrt 2).
    static constexpr float HALF_WIDTH = 1.5f;
    static constexpr double HALF_WIDTH_DIAGONAL = 2.1213203435596424;
    static constexpr float BORDER = 5.0f;

    /// A line over the board's present chain, with the parent's content size and anchor (0, 0);
    /// autoreleased and not yet added anywhere.
    static TouchPoint* touchPointWithParent(qe::Node* parent, const qe::Color3B& colour);

    explicit TouchPoint(const qe::Color3B& colour);

    /// Draws the line again over the board's present chain, in this colour (the drawing's
    /// storage is reused, so a chain that changes every frame allocates nothing).
    void redraw(const qe::Color3B& colour);
    /// Draws nothing until the next redraw.
    void clear();

    qe::DrawNode* getDrawNode() const { return drawNode; }

private:
    qe::DrawNode* drawNode = nullptr;
};
