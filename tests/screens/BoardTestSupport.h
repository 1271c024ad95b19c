#pragma once

// A real game scene on the headless engine, driven through the engine's input queue as a finger
// would, with helpers to wait for the board to come to rest and to lay out known item types.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "framework/KTAniSprite.h"
#include "qe/Touch.h"
#include "ScreenFixture.h"
#include "mygame/fever/FeverMgr.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/shell/GameScene.h"
#include "qe/InputQueue.h"

namespace board_test {

constexpr float DT = 1.0f / 60;

inline void frames(int n) { qetest::runFrames(n, DT); }

/// A game scene, running, with the board seeded as a game start seeds it.
inline GameScene* startGame(bool tutorial = false, int seed = 12345)
{
    MapUtils::setStart(seed);
    auto* scene = new GameScene();
    scene->createScene(tutorial);
    screens_test::runScreen(scene, DT);
    return scene;
}

inline GameMapController* board() { return GameMapController::getInstance(); }

inline bool allNormal()
{
    for (const BaseItem* item : board()->getItems()) {
        if (item->state() != STATE_NORMAL) {
            return false;
        }
    }
    return true;
}

/// Runs frames until every item is back at rest in its cell (landing timers out), at most
/// `limit` frames; false if it never got there.
inline bool settle(int limit = 1200)
{
    for (int i = 0; i < limit; ++i) {
        if (board()->isSettled() && allNormal()) {
            return true;
        }
        frames(1);
    }
    return board()->isSettled() && allNormal();
}

/// Gives the resting items these types, in cell id order (a board made for the test).
inline void setTypes(const std::vector<int>& types)
{
    for (int i = 0; i < GameMapController::CELLS; ++i) {
        board()->getItem(i)->setType(types[static_cast<std::size_t>(i)]);
    }
}

/// A board where no two neighbours share a type except where the test puts them: types cycle
/// through 0, 1, 2, 4, 5, 6 so that every 3 x 3 block holds distinct pairs only along a row.
inline std::vector<int> stripes()
{
    static const int kinds[] = {0, 1, 2, 4, 5, 6};
    std::vector<int> types(GameMapController::CELLS);
    for (int id = 0; id < GameMapController::CELLS; ++id) {
        const int col = id % 7;
        const int row = id / 7;
        types[static_cast<std::size_t>(id)] = kinds[(col + 2 * row) % 6];
    }
    return types;
}

/// Where a finger presses a cell: its centre as drawn on this screen.
inline qe::Vec2 centre(int id) { return board()->getShownPosition(id); }

using Points = std::vector<qe::InputQueue::TouchPoint>;

inline void began(int touch, const qe::Vec2& at)
{
    qe::InputQueue::getInstance().pushTouches(qe::InputQueue::Kind::TouchesBegan, Points{{touch, at}});
}
inline void moved(int touch, const qe::Vec2& at)
{
    qe::InputQueue::getInstance().pushTouches(qe::InputQueue::Kind::TouchesMoved, Points{{touch, at}});
}
inline void ended(int touch, const qe::Vec2& at)
{
    qe::InputQueue::getInstance().pushTouches(qe::InputQueue::Kind::TouchesEnded, Points{{touch, at}});
}

/// Finger down on the first cell, one move a frame through the others; the finger stays down.
inline void hold(const std::vector<int>& cells, int touch = 0)
{
    began(touch, centre(cells.front()));
    frames(1);
    for (std::size_t i = 1; i < cells.size(); ++i) {
        moved(touch, centre(cells[i]));
        frames(1);
    }
}

/// hold, then the finger lifts on the last cell.
inline void drag(const std::vector<int>& cells, int touch = 0)
{
    hold(cells, touch);
    ended(touch, centre(cells.back()));
    frames(1);
}

inline void expectInvariants()
{
    const char* reason = nullptr;
    EXPECT_TRUE(board()->checkInvariants(&reason)) << (reason ? reason : "");
}

class BoardTest : public screens_test::ScreenTest {
protected:
    void TearDown() override
    {
        qe::InputQueue::getInstance().clear();
        screens_test::ScreenTest::TearDown();
    }
};

}  // namespace board_test
