// The tutorial's overlay on a real tutorial game (board seed 2): what the first step shows and
// when, the moves it refuses, the tap steps' delay, touches behind the pause dialog, the path
// kept open whatever the board did, and the panel of super items' light effects.

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "TutorialWalk.h"
#include "CaseName.h"
#include "mygame/effects/FireBall.h"
#include "mygame/effects/LightEffect.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/tutorial/GuideFog.h"
#include "qe/ClippingNode.h"
#include "qe/KeyCode.h"
#include "qe/Layer.h"
#include "qe/Label.h"
#include "qe/Sprite.h"
#include "qe/Trace.h"

using namespace board_test;

namespace {

using namespace tutorial_walk;

const qe::Vec2 TAP_AT = tapPlace();

class GuideFogTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        LogUtils::setStart(1234);
        startGame(true, GameManager::TUTORIAL_SEED);
    }
};

// The overlay comes with the tutorial game, hidden and waiting, its step lists parsed; the first
// step shows only once the opening drop has come to rest: three holes over the path, the hand
// on its first cell, the text.
TEST_F(GuideFogTest, FirstStepShowsWhenTheOpeningDropRests)
{
    ASSERT_NE(fog(), nullptr);
    EXPECT_EQ(fog()->getParent(), static_cast<qe::Node*>(GameScene::getInstance()->getLayer(3)));
    EXPECT_EQ(fog()->getStepId(), -1);
    EXPECT_TRUE(fog()->isWaiting());
    EXPECT_FALSE(fog()->isVisible());
    const std::vector<std::vector<int>>& lists = fog()->getStepLists();
    ASSERT_EQ(lists.size(), 16u);
    EXPECT_EQ(lists[0], (std::vector<int>{1, 9, 3}));
    EXPECT_EQ(lists[2], (std::vector<int>{12, 19, 26, 33}));
    EXPECT_EQ(lists[9], (std::vector<int>{0, 0, 540, 100}));
    EXPECT_EQ(fog()->getTargetTouch(), lists[0]);
    EXPECT_TRUE(fog()->getClip()->isInverted());

    steps(20);
    EXPECT_FALSE(board()->isSettled());
    EXPECT_EQ(fog()->getStepId(), -1);
    EXPECT_FALSE(fog()->isVisible());

    ASSERT_TRUE(shown(0));
    EXPECT_TRUE(fog()->isVisible());
    EXPECT_TRUE(fog()->onGuideTouch());
    EXPECT_EQ(fog()->getLabel()->getString(), "zigzag x3!");
    std::vector<qe::Vec2> holes;
    for (const qe::Sprite* hole : fog()->getHoles()) {
        if (hole->isVisible()) {
            holes.push_back(hole->getPosition());
        }
    }
    ASSERT_EQ(holes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_VEC2_NEAR(holes[i], centre(lists[0][i]).x, centre(lists[0][i]).y);
    }
    const FireBall* ball = fog()->getGuideBall();
    EXPECT_TRUE(ball->isVisible());
    EXPECT_FLOAT_EQ(ball->getRotation(), -45.0f);
    EXPECT_EQ(fog()->getHand()->getParent(), ball);
    EXPECT_FALSE(fog()->getArrow()->isVisible());
}

struct WrongMove {
    const char* name;
    std::vector<int> cells;
    /// Cells off the path given the path's kind first, so that a normal game would take the chain.
    std::vector<int> sameKind;
};

void PrintTo(const WrongMove& c, std::ostream* os)
{
    *os << c.name << ":";
    for (int id : c.cells) {
        *os << " " << id;
    }
}

class GuideFogWrongMove : public GuideFogTest, public testing::WithParamInterface<WrongMove> {};

// Step 0 guides 1 -> 9 -> 3 (all of kind 0). Any other chain, even one a normal game would
// eat, is refused and the step stays; the guided chain still works afterwards.
TEST_P(GuideFogWrongMove, IsRefusedAndTheStepStays)
{
    ASSERT_TRUE(shown(0));
    for (int id : GetParam().sameKind) {
        board()->getItem(id)->setType(board()->getItem(1)->type());
    }
    dragCells(GetParam().cells);
    steps(10);
    EXPECT_EQ(fog()->getStepId(), 0);
    EXPECT_FALSE(fog()->isWaiting());
    EXPECT_TRUE(fog()->isVisible());
    EXPECT_EQ(board()->getFeverMgr()->getScore(), 0);
    for (const BaseItem* item : board()->getItems()) {
        EXPECT_TRUE(item->state() == STATE_NORMAL || item->state() == STATE_LANDING) << item->state();
    }
    EXPECT_TRUE(board()->getListTouch().empty());

    dragCells({1, 9, 3});
    EXPECT_TRUE(fog()->isWaiting());
    EXPECT_EQ(board()->getFeverMgr()->getScore(), 150);
    EXPECT_TRUE(shown(1));
}

INSTANTIATE_TEST_SUITE_P(Step0, GuideFogWrongMove,
                         testing::Values(WrongMove{"OffThePath", {42, 35, 36}, {}},
                                         WrongMove{"Reversed", {3, 9, 1}, {}},
                                         WrongMove{"FromTheMiddle", {9, 1}, {}},
                                         WrongMove{"OneShort", {1, 9}, {}},
                                         WrongMove{"AnotherWay", {1, 2, 3}, {2}},
                                         WrongMove{"LeavesThePath", {1, 9, 2}, {2}}),
                         qetest::CaseName());

// A tap step cannot be passed in its first 0.68 s; a touch while the tutorial waits for the
// board does not move it on; a chain cannot be started on a tap step.
TEST_F(GuideFogTest, TapStepsWaitForTheirDelay)
{
    ASSERT_TRUE(playTo(2));
    dragCells(fog()->getTargetTouch());
    ASSERT_TRUE(fog()->isWaiting());
    tap();
    EXPECT_EQ(fog()->getStepId(), 2);

    for (int i = 0; i < 200 && fog()->getStepId() != 3; ++i) {
        steps(1);
    }
    ASSERT_EQ(fog()->getStepId(), 3);
    EXPECT_TRUE(fog()->isIntroDelay());
    EXPECT_TRUE(fog()->getArrow()->isVisible());
    tap();
    EXPECT_EQ(fog()->getStepId(), 3);
    // A chain along the next chain step's path is no tap: nothing is eaten, the step stays.
    const int score = board()->getFeverMgr()->getScore();
    steps(14);
    EXPECT_FALSE(fog()->isIntroDelay());
    began(0, centre(12));
    steps(1);
    EXPECT_TRUE(board()->getListTouch().empty());
    ended(0, centre(12));
    steps(1);
    EXPECT_EQ(fog()->getStepId(), 4);
    EXPECT_EQ(board()->getFeverMgr()->getScore(), score);
    EXPECT_TRUE(fog()->getSuperPanel()->isVisible());
}

// A finger that came down before the pause dialog opened and lifts behind it does not pass the
// step; after the dialog a tap does.
TEST_F(GuideFogTest, TouchEndedBehindThePauseDialogDoesNotMoveOn)
{
    ASSERT_TRUE(playTo(3));
    began(0, TAP_AT);
    steps(1);
    GameScene::getInstance()->onKeyReleased(qe::KeyCode::BACK, nullptr);
    ASSERT_TRUE(GameScene::getInstance()->isGamePaused());
    ended(0, TAP_AT);
    steps(1);
    EXPECT_EQ(fog()->getStepId(), 3);

    steps(10);
    GameScene::getInstance()->onKeyReleased(qe::KeyCode::BACK, nullptr);
    steps(10);
    ASSERT_FALSE(GameScene::getInstance()->isGamePaused());
    tap();
    EXPECT_EQ(fog()->getStepId(), 4);
}

// Whatever the board did while a chain step shows, its path is given the kind of its first cell
// once the board is at rest, so the step can always be done.
TEST_F(GuideFogTest, PathIsKeptOneKind)
{
    ASSERT_TRUE(shown(0));
    const int kind = board()->getItem(1)->type();
    board()->getItem(9)->setType((kind + 1) % 7);
    board()->getItem(3)->setType((kind + 2) % 7);
    steps(1);
    EXPECT_EQ(board()->getItem(9)->type(), kind);
    EXPECT_EQ(board()->getItem(3)->type(), kind);
    dragCells({1, 9, 3});
    EXPECT_TRUE(shown(1));
}

// A board whose one move is the path once retyped comes to rest: the path is given its kind
// before the board is given up for lost (no banner, no explosion), and the trace shows the
// board as it is then.
TEST_F(GuideFogTest, RetypedPathIsTheMoveLeftAndIsTraced)
{
    ASSERT_TRUE(shown(0));
    // The refill of the top-right cell makes the board look for a move again at its next rest;
    // by then only the path, once it is one kind, makes a chain.
    board()->getItem(48)->setState(STATE_BOOM);
    while (board()->getItem(48)->state() == STATE_BOOM) {
        steps(1);
    }
    const std::vector<int> types = stripes();
    setTypes(types);
    ASSERT_NE(types[9], types[1]);
    const std::string tracePath = qetest::makeTempDir() + "/trace.jsonl";
    ASSERT_TRUE(qe::Trace::getInstance().open(tracePath));
    for (int i = 0; i < 120; ++i) {
        steps(1);
        // Nothing explodes, so the board never says it has no move.
        ASSERT_FALSE(board()->getNoMovesBanner()->isVisible()) << "after " << i + 1 << " steps";
    }
    qe::Trace::getInstance().close();

    std::vector<int> retyped = types;
    retyped[9] = retyped[3] = types[1];
    std::string expected = "\"types\":[";
    for (std::size_t i = 0; i < retyped.size(); ++i) {
        expected += (i == 0 ? "" : ",") + std::to_string(retyped[i]);
    }
    std::ifstream trace(tracePath);
    std::string lastBoard;
    for (std::string line; std::getline(trace, line);) {
        EXPECT_EQ(line.find("\"nomove\""), std::string::npos) << line;
        if (line.find("\"event\":\"board\"") != std::string::npos) {
            lastBoard = line;
        }
    }
    ASSERT_FALSE(lastBoard.empty());
    // The top-right cell was refilled by the board; everything else is the laid-out board.
    const std::size_t lastComma = expected.rfind(',');
    EXPECT_EQ(lastBoard.find(expected.substr(0, lastComma)), lastBoard.find("\"types\"")) << lastBoard;
    EXPECT_EQ(board()->getItem(9)->type(), types[1]);
    dragCells({1, 9, 3});
    EXPECT_TRUE(shown(1));
}

// The fog lies over everything else of the layer it shares with the clock, the score and the
// effect groups, so no burst or ball is drawn over its texts.
TEST_F(GuideFogTest, FogDrawsOverTheEffectsOfItsLayer)
{
    ASSERT_TRUE(shown(0));
    qe::Node* layer = fog()->getParent();
    ASSERT_NE(layer, nullptr);
    for (qe::Node* child : layer->getChildren()) {
        if (child != fog()) {
            EXPECT_LT(child->getLocalZOrder(), fog()->getLocalZOrder());
        }
    }
}

// The panel's rows are light effects of the board's pool, moved into the panel: they live on
// there, and the pool never hands them out again.
TEST_F(GuideFogTest, PanelRowsKeepTheirLightEffects)
{
    std::vector<qe::Node*> rows = fog()->getSuperPanel()->getChildren();
    rows.erase(std::remove(rows.begin(), rows.end(), fog()->getPanelBacking()), rows.end());
    ASSERT_EQ(rows.size(), 6u);
    steps(2);
    const std::vector<LightEffect*>& pool = board()->getMapResource()->getListLightEffect();
    for (qe::Node* row : rows) {
        EXPECT_NE(std::find(pool.begin(), pool.end(), row), pool.end());
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(row->getParent(), fog()->getSuperPanel());
        EXPECT_TRUE(row->isUpdateScheduled());
    }
    LightEffect* next = board()->getLightEffectAtBg();
    EXPECT_EQ(std::find(rows.begin(), rows.end(), next), rows.end());
    next->setVisible(false);
    expectInvariants();
}

// Once slid in, the panel's backing keeps inside the screen with a margin, and every row's
// picture and text keep inside the backing.
TEST_F(GuideFogTest, SuperPanelRowsStayOnTheirBacking)
{
    ASSERT_TRUE(playTo(4));
    steps(20);
    const qe::Rect back = worldBox(fog()->getPanelBacking());
    EXPECT_GE(back.getMinX(), 8.0f);
    EXPECT_LE(back.getMaxX(), 540.0f - 8.0f);
    int rows = 0;
    for (qe::Node* row : fog()->getSuperPanel()->getChildren()) {
        if (row == fog()->getPanelBacking()) {
            continue;
        }
        ++rows;
        for (qe::Node* part : row->getChildren()) {
            const qe::Rect box = worldBox(part);
            EXPECT_GE(box.getMinX(), back.getMinX()) << rows;
            EXPECT_LE(box.getMaxX(), back.getMaxX()) << rows;
            EXPECT_GE(box.getMinY(), back.getMinY()) << rows;
            EXPECT_LE(box.getMaxY(), back.getMaxY()) << rows;
        }
    }
    EXPECT_EQ(rows, 6);
}

// The fever step's words fit left of the arrow at full size: the blanks that keep the arrow's
// room are not fitted with them.
TEST_F(GuideFogTest, FeverStepTextKeepsItsSizeLeftOfTheArrow)
{
    ASSERT_TRUE(playTo(GuideFog::FEVER_STEP));
    qe::Label* label = fog()->getLabel();
    const std::string text = label->getString();
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), ' ');
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
    const qe::Rect words = worldBox(label);
    const qe::Rect arrow = worldBox(fog()->getArrow());
    EXPECT_LT(words.getMaxX(), arrow.getMinX());
    EXPECT_GE(words.getMinX(), 8.0f);
}

// Every step's text lies inside the safe area and clear of what the step uncovers.
TEST_F(GuideFogTest, TextsStayClearOfWhatTheirStepsUncover) { expectTextsClearOfTheirSteps(20.0f, 8.0f); }

}  // namespace
