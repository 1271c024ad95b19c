// Plays the tutorial on an in-process board step by step, and checks where its texts lie. For
// the tutorial's tests at each screen shape (one view size per test process).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/ScreenLayout.h"
#include "mygame/tutorial/GuideFog.h"
#include "qe/Label.h"
#include "qe/Rect.h"
#include "qe/Sprite.h"

namespace tutorial_walk {

constexpr float STEP_DT = 0.05f;

inline void steps(int n) { qetest::runFrames(n, STEP_DT); }

inline GuideFog* fog() { return board_test::board()->guideFog; }

/// Runs frames until the step is shown and can be played (a tap step after its delay).
inline bool shown(int step, int limit = 200)
{
    for (int i = 0; i < limit; ++i) {
        if (fog()->getStepId() == step && !fog()->isWaiting() && !fog()->isIntroDelay()) {
            return true;
        }
        steps(1);
    }
    return false;
}

/// A finger down on the first cell, one move a frame through the others, lifted on the last.
inline void dragCells(const std::vector<int>& cells)
{
    board_test::began(0, board_test::centre(cells.front()));
    steps(1);
    for (std::size_t i = 1; i < cells.size(); ++i) {
        board_test::moved(0, board_test::centre(cells[i]));
        steps(1);
    }
    board_test::ended(0, board_test::centre(cells.back()));
    steps(1);
}

/// Below the board's middle, away from every button.
inline qe::Vec2 tapPlace() { return qe::Vec2(270, 100); }

inline void tap()
{
    board_test::began(0, tapPlace());
    steps(1);
    board_test::ended(0, tapPlace());
    steps(1);
}

/// Plays the script until `step` is shown.
inline bool playTo(int step)
{
    for (int s = std::max(fog()->getStepId(), 0); s < step; ++s) {
        if (!shown(s)) {
            return false;
        }
        if (GuideFog::isChainStep(s)) {
            dragCells(fog()->getTargetTouch());
        } else {
            tap();
        }
    }
    return shown(step);
}

inline qe::Rect worldBox(const qe::Node* node)
{
    const qe::Rect box = node->getBoundingBox();
    const qe::Node* parent = node->getParent();
    const qe::Vec2 low = parent->convertToWorldSpace(box.origin);
    const qe::Vec2 high = parent->convertToWorldSpace(qe::Vec2(box.getMaxX(), box.getMaxY()));
    return qe::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

inline bool overlap(const qe::Rect& a, const qe::Rect& b)
{
    return a.getMaxX() > b.getMinX() && a.getMinX() < b.getMaxX() && a.getMaxY() > b.getMinY() &&
           a.getMinY() < b.getMaxY();
}

/// Plays every step with a text and checks that the text lies inside the screen's safe area
/// (a margin from the sides and the bottom, a gap under the top bar's divider) and clear of
/// everything the step uncovers: the path's holes, the clock's and the gauge's holes, the super
/// items' pictures and texts, and the arrow.
inline void expectTextsClearOfTheirSteps(float margin, float topBarGap)
{
    GameManager* manager = GameManager::getInstance();
    const ScreenLayout layout = ScreenLayout::forScreen(manager->getScreenWidth(), manager->getScreenHeight());
    for (int step = 0; step < GuideFog::LAST_STEP; ++step) {
        ASSERT_TRUE(playTo(step)) << step;
        // A sliding panel has come to rest by the end of the tap's delay.
        const qe::Rect text = worldBox(fog()->getLabel());
        SCOPED_TRACE("step " + std::to_string(step) + ": " + fog()->getLabel()->getString());
        EXPECT_GE(text.getMinX(), margin);
        EXPECT_LE(text.getMaxX(), layout.width() - margin);
        EXPECT_GE(text.getMinY(), layout.safeBottom() + margin);
        EXPECT_LE(text.getMaxY(), layout.dividerY() - topBarGap);
        std::vector<const qe::Node*> open(fog()->getHoles().begin(), fog()->getHoles().end());
        open.insert(open.end(), {fog()->getTimeHole(), fog()->getSuperHole(), fog()->getArrow()});
        if (fog()->getSuperPanel()->isVisible()) {
            for (const qe::Node* row : fog()->getSuperPanel()->getChildren()) {
                if (row != fog()->getPanelBacking()) {
                    open.insert(open.end(), row->getChildren().begin(), row->getChildren().end());
                }
            }
        }
        for (const qe::Node* node : open) {
            if (node->isVisible()) {
                const qe::Rect box = worldBox(node);
                EXPECT_FALSE(overlap(text, box)) << "over a picture at " << box.getMidX() << ", " << box.getMidY();
            }
        }
    }
}

}  // namespace tutorial_walk
