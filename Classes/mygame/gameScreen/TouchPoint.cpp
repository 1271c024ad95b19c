/*
 * Turns the controller's list of touch points into a line, one bordered quadrilateral for each
 * neighbouring pair. The list is read afresh on each redraw, so redraw must follow a change to it.
 */
#include "mygame/gameScreen/TouchPoint.h"

#include "mygame/gameScreen/GameMapController.h"
#include "qe/DrawNode.h"

TouchPoint* TouchPoint::touchPointWithParent(qe::Node* parent, const qe::Color3B& colour)
{
    auto* line = new TouchPoint(colour);
    line->setContentSize(parent->getContentSize());
    line->setAnchorPoint(qe::Vec2(0.0f, 0.0f));
    line->autorelease();
    return line;
}

TouchPoint::TouchPoint(const qe::Color3B& colour)
{
    init();
    // Must exist before redraw, which uses it at once.
    drawNode = qe::DrawNode::create();
    addChild(drawNode);
    redraw(colour);
}

void TouchPoint::clear() { drawNode->clear(); }

void TouchPoint::redraw(const qe::Color3B& colour)
{
    drawNode->clear();
    const qe::Color4F c(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    const auto diagonal = static_cast<float>(HALF_WIDTH_DIAGONAL);
    const std::vector<qe::Vec2>& points = GameMapController::getListTouchPoint();
    // Starting at 1 keeps i - 1 valid; an empty or single-point list leaves the drawing cleared.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const qe::Vec2& a = points[i - 1];
        const qe::Vec2& b = points[i];
        qe::Vec2 quad[4];
        // Cell centres are exact, so the equality tests are too.
        if (a.y == b.y) {
            // Corners go round the outline; swapping the last two would make the sides cross.
            quad[0] = qe::Vec2(a.x, a.y - HALF_WIDTH);
            quad[1] = qe::Vec2(a.x, a.y + HALF_WIDTH);
            quad[2] = qe::Vec2(b.x, b.y + HALF_WIDTH);
            quad[3] = qe::Vec2(b.x, b.y - HALF_WIDTH);
        } else if (a.x == b.x) {
            quad[0] = qe::Vec2(a.x - HALF_WIDTH, a.y);
            quad[1] = qe::Vec2(a.x + HALF_WIDTH, a.y);
            quad[2] = qe::Vec2(b.x + HALF_WIDTH, b.y);
            quad[3] = qe::Vec2(b.x - HALF_WIDTH, b.y);
        } else {
            // Shifted sideways only: on a 45-degree step, 2.1213 across is 2.1213 / sqrt 2 = 1.5
            // square to the line, matching straight steps.
            quad[0] = qe::Vec2(a.x - diagonal, a.y);
            quad[1] = qe::Vec2(a.x + diagonal, a.y);
            quad[2] = qe::Vec2(b.x + diagonal, b.y);
            quad[3] = qe::Vec2(b.x - diagonal, b.y);
        }
        drawNode->drawPolygon(quad, 4, c, BORDER, c);
    }
}
