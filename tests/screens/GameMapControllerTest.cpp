#include <SDL_mixer.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "mygame/gameScreen/TouchPoint.h"
#include "qe/Layer.h"
#include "qe/DrawNode.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/screens/OnGameDialog.h"
#include "mygame/shell/GameManager.h"
#include "qe/AudioPlayer.h"
#include "qe/KeyCode.h"
#include "qe/Settings.h"
#include "qe/Trace.h"

using namespace board_test;

namespace {

// The board a game starts with is exactly what the board's source generates for the game's
// seed, and it drops in column by column from the left, each column higher and faster.
TEST_F(BoardTest, OpeningBoardIsTheGeneratedOneDroppingInByColumn)
{
    MapUtils::setStart(777);
    const std::vector<int> expected = MapUtils::generateMatix(7, 7, 7);
    startGame(false, 777);
    GameMapController* map = board();
    ASSERT_EQ(map->getItems().size(), 49u);
    for (int id = 0; id < 49; ++id) {
        EXPECT_EQ(map->getItem(id)->type(), expected[static_cast<std::size_t>(id)]) << "cell " << id;
    }
    // The first frame ran one step already; look at the items that were placed for the drop by
    // running the drop's first instants back: column 0 started lower and slower than column 6.
    EXPECT_GT(map->getItem(6)->getPosition().y, map->getItem(0)->getPosition().y + 400.0f);
    EXPECT_EQ(map->getItem(0)->state(), STATE_FALLING);
    ASSERT_TRUE(settle());
    expectInvariants();
    for (int id = 0; id < 49; ++id) {
        EXPECT_VEC2_NEAR(map->getItem(id)->getSprite()->getPosition(), centre(id).x, centre(id).y);
    }
}

TEST_F(BoardTest, TouchesAreRefusedUntilTheFirstStep)
{
    MapUtils::setStart(5);
    auto* scene = new GameScene();
    scene->createScene(false);
    EXPECT_EQ(scene->getBoard()->getTouchState(), GameMapController::TOUCH_NOT_READY);
    qe::Touch touch(0, scene->getBoard()->getTruePosition(0, 0));
    scene->getBoard()->onTouchBegan(&touch, nullptr);
    EXPECT_TRUE(scene->getBoard()->getListTouch().empty());
    screens_test::runScreen(scene, DT);
    EXPECT_EQ(scene->getBoard()->getTouchState(), GameMapController::TOUCH_READY);
}

// A chain of three of one kind, right then diagonally up-right then down, is eaten on release:
// three explosions, 150 points, and the board refills to 49 items at rest.
TEST_F(BoardTest, ChainOfThreeIsEatenAndRefilled)
{
    startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    types[0] = types[1] = types[9] = types[2] = 5;
    setTypes(types);
    hold({0, 1, 9});
    EXPECT_EQ(board()->getListTouch(), (std::vector<int>{0, 1, 9}));
    EXPECT_EQ(GameMapController::getListTouchPoint().size(), 3u);
    // One line, redrawn in place: two steps drawn, in the chain's colour.
    ASSERT_EQ(board()->getLineNode()->getChildrenCount(), 1u);
    auto* line = static_cast<TouchPoint*>(board()->getLineNode()->getChildren().front());
    const std::size_t twoSteps = line->getDrawNode()->getTriangleCount();
    EXPECT_GT(twoSteps, 0u);
    moved(0, centre(1));
    frames(1);
    EXPECT_EQ(board()->getLineNode()->getChildren().front(), line);
    EXPECT_LT(line->getDrawNode()->getTriangleCount(), twoSteps) << "the back-step's segment is gone";
    moved(0, centre(9));
    frames(1);
    EXPECT_EQ(line->getDrawNode()->getTriangleCount(), twoSteps);
    EXPECT_FLOAT_EQ(board()->getItem(0)->getSprite()->getScale(), BaseItem::SELECTED_SCALE);
    ended(0, centre(9));
    frames(1);
    EXPECT_TRUE(board()->getListTouch().empty());
    EXPECT_EQ(board()->getFeverMgr()->getScore(), 150);
    int exploding = 0;
    for (const BaseItem* item : board()->getItems()) {
        exploding += item->state() == STATE_BOOM ? 1 : 0;
    }
    EXPECT_EQ(exploding, 3);
    EXPECT_EQ(board()->getItem(2)->state(), STATE_NORMAL) << "a cell beside the chain stays";
    for (int i = 0; i < 120; ++i) {
        frames(1);
        expectInvariants();
    }
    ASSERT_TRUE(settle());
}

// Two cells are not a chain: they go back to rest, nothing is scored.
TEST_F(BoardTest, ShortChainIsDropped)
{
    startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    types[0] = types[1] = 5;
    setTypes(types);
    drag({0, 1});
    EXPECT_EQ(board()->getFeverMgr()->getScore(), 0);
    EXPECT_EQ(board()->getItem(0)->state(), STATE_NORMAL);
    EXPECT_FLOAT_EQ(board()->getItem(0)->getSprite()->getScale(), BaseItem::NORMAL_SCALE);
    EXPECT_TRUE(GameMapController::getListTouchPoint().empty());
}

// Back onto the previous cell drops the last one; back onto an older cell does nothing; a jump
// of two cells in one sample is bridged by the swipe's sub-steps.
TEST_F(BoardTest, BackStepsAndFastSwipes)
{
    startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    for (int id : {0, 1, 2, 3}) {
        types[static_cast<std::size_t>(id)] = 4;
    }
    setTypes(types);
    hold({0, 1, 2});
    moved(0, centre(1));
    frames(1);
    EXPECT_EQ(board()->getListTouch(), (std::vector<int>{0, 1}));
    EXPECT_EQ(board()->getItem(2)->state(), STATE_NORMAL);
    moved(0, centre(0));
    frames(1);
    EXPECT_EQ(board()->getListTouch(), (std::vector<int>{0})) << "back onto the previous cell again";
    // From cell 0 straight to cell 3: 207 units in one sample.
    moved(0, centre(3));
    frames(1);
    EXPECT_EQ(board()->getListTouch(), (std::vector<int>{0, 1, 2, 3}));
    ended(0, centre(3));
    frames(1);
    ASSERT_TRUE(settle());

    // Right, up, left: cell 0 is now an older cell of the chain, one step below the finger.
    types = stripes();
    for (int id : {0, 1, 8, 7}) {
        types[static_cast<std::size_t>(id)] = 4;
    }
    setTypes(types);
    hold({0, 1, 8, 7});
    moved(0, centre(0));
    frames(1);
    EXPECT_EQ(board()->getListTouch(), (std::vector<int>{0, 1, 8, 7})) << "an older cell changes nothing";
    expectInvariants();
}

// A chain of four of an unlocked kind makes its first item a super item; of a locked kind (a new
// player is level 1: only fire) all four explode.
TEST_F(BoardTest, ChainOfFourEvolvesOnlyUnlockedKinds)
{
    struct Case {
        int type;
        bool evolves;
    };
    for (const Case& c : {Case{5, true}, Case{0, false}}) {
        startGame();
        ASSERT_TRUE(settle());
        std::vector<int> types = stripes();
        for (int id : {0, 1, 2, 3}) {
            types[static_cast<std::size_t>(id)] = c.type;
        }
        setTypes(types);
        BaseItem* first = board()->getItem(0);
        drag({0, 1, 2, 3});
        EXPECT_EQ(first->state() == STATE_EVOL, c.evolves) << "type " << c.type;
        frames(40);
        EXPECT_EQ(first->isSuper(), c.evolves) << "type " << c.type;
        ASSERT_TRUE(settle());
        expectInvariants();
    }
}

// Chains belong to the finger that started them: a second finger's down, moves and lift do
// nothing to it, and a lift of a touch the board never saw begin eats nothing.
TEST_F(BoardTest, OtherTouchesLeaveTheChainAlone)
{
    startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    for (int id : {0, 1, 2}) {
        types[static_cast<std::size_t>(id)] = 6;
    }
    types[14] = types[15] = types[16] = 6;
    setTypes(types);
    hold({0, 1, 2});
    began(1, centre(14));
    frames(1);
    moved(1, centre(15));
    frames(1);
    ended(1, centre(15));
    frames(1);
    EXPECT_EQ(board()->getListTouch(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(board()->getItem(14)->state(), STATE_NORMAL);
    ended(7, centre(2));
    frames(1);
    EXPECT_EQ(board()->getListTouch().size(), 3u) << "an end without a beginning";
    EXPECT_EQ(board()->getFeverMgr()->getScore(), 0);
    ended(0, centre(2));
    frames(1);
    EXPECT_EQ(board()->getFeverMgr()->getScore(), 150);
}

// Another finger down anywhere, before the chain or while it is drawn, never holds it: the chain
// is eaten when the finger that drew it lifts. A finger resting on one cell of the board has
// drawn nothing, so the finger that lands after it draws the chain.
TEST_F(BoardTest, AnotherFingerDownNeverHoldsTheChain)
{
    struct Case {
        const char* name;
        bool onCell;
        bool before;
    };
    for (const Case& c : {Case{"sky, before", false, true}, Case{"sky, during", false, false},
                          Case{"cell, before", true, true}, Case{"cell, during", true, false}}) {
        SCOPED_TRACE(c.name);
        startGame();
        ASSERT_TRUE(settle());
        std::vector<int> types = stripes();
        types[0] = types[1] = types[2] = 6;
        setTypes(types);
        ASSERT_NE(types[30], 6);
        const qe::Vec2 other = c.onCell ? centre(30) : qe::Vec2(centre(3).x, centre(45).y + 150.0f);
        if (c.before) {
            began(1, other);
            frames(1);
        }
        hold({0, 1}, 0);
        if (!c.before) {
            began(1, other);
            frames(1);
        }
        moved(0, centre(2));
        frames(1);
        ASSERT_EQ(board()->getListTouch(), (std::vector<int>{0, 1, 2}));
        ended(0, centre(2));
        frames(1);
        EXPECT_EQ(board()->getFeverMgr()->getScore(), 150);
        EXPECT_TRUE(board()->getListTouch().empty());
        EXPECT_EQ(board()->getItem(30)->state(), STATE_NORMAL);
        ended(1, other);
        frames(1);
        EXPECT_EQ(board()->getFeverMgr()->getScore(), 150) << "the other finger's lift eats nothing";
    }
}

// Cells above an exploding item cannot join a chain until the column has come down.
TEST_F(BoardTest, NoChainOverAnExplodingItem)
{
    startGame();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(board()->checkTargetOK(3 * 7 + 2));
    board()->getItem(2)->setState(STATE_BOOM);
    EXPECT_FALSE(board()->checkTargetOK(3 * 7 + 2));
    EXPECT_TRUE(board()->checkTargetOK(3 * 7 + 3));
    ASSERT_TRUE(settle());
    expectInvariants();
}

// A refill that would move an item of the held chain releases the chain before the column
// shifts, so the chain eats the items it was drawn through.
TEST_F(BoardTest, RefillUnderAHeldChainReleasesItFirst)
{
    startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    // A vertical chain in column 3, rows 2-4, over an item that is about to be eaten.
    for (int id : {17, 24, 31}) {
        types[static_cast<std::size_t>(id)] = 2;
    }
    setTypes(types);
    hold({17, 24, 31});
    BaseItem* held[] = {board()->getItem(17), board()->getItem(24), board()->getItem(31)};
    board()->getItem(3)->setState(STATE_BOOM);
    frames(30);
    EXPECT_TRUE(board()->getListTouch().empty()) << "the refill released the chain";
    EXPECT_EQ(board()->getFeverMgr()->getScore(), 150);
    for (BaseItem* item : held) {
        EXPECT_NE(item->state(), STATE_SELECTED);
    }
    ended(0, centre(31));
    frames(1);
    EXPECT_EQ(board()->getFeverMgr()->getScore(), 150) << "lifting afterwards eats nothing more";
    ASSERT_TRUE(settle());
    expectInvariants();
}

// The no-move explosion drops a held chain first and explodes all 49 items; the board refills.
TEST_F(BoardTest, EatAllDropsTheChainAndRefillsTheWholeBoard)
{
    startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    types[0] = types[1] = 1;
    setTypes(types);
    hold({0, 1});
    board()->eatAll();
    EXPECT_TRUE(board()->getListTouch().empty());
    for (const BaseItem* item : board()->getItems()) {
        EXPECT_EQ(item->state(), STATE_BOOM);
    }
    for (int i = 0; i < 200; ++i) {
        frames(1);
        expectInvariants();
    }
    ended(0, centre(1));
    frames(1);
    ASSERT_TRUE(settle(2000));
}

// Forty-nine items exploding in one call start the boom twice (the eat-sound limiter), both
// starts traced, and the audio player plays the two as one voice; once the board's updates have
// run the counter down, the next burst booms again.
TEST_F(BoardTest, AWholeBoardExplosionBoomsTwiceInOneVoice)
{
    qe::AudioPlayer& player = qe::AudioPlayer::getInstance();
    ASSERT_TRUE(player.open(false));
    AudioManager::getInstance()->OnOffSound(true);
    startGame();
    ASSERT_TRUE(settle());
    player.stopAllEffects();
    const std::string tracePath = qetest::makeTempDir() + "/trace.jsonl";
    ASSERT_TRUE(qe::Trace::getInstance().open(tracePath));

    board()->eatAll();
    EXPECT_EQ(Mix_Playing(-1), 1) << "two boom starts, one voice";
    ASSERT_TRUE(settle(2000));
    board()->eatAll();
    qe::Trace::getInstance().close();
    player.close();

    std::ifstream trace(tracePath);
    int booms = 0;
    for (std::string line; std::getline(trace, line);) {
        booms += line.find("\"event\":\"sound\",\"file\":\"boom.mp3\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(booms, 4);
}

// A board without a move explodes by itself 28 update calls (14 frames) after it came to rest.
TEST_F(BoardTest, BoardWithoutMoveExplodesAfterTheDelay)
{
    startGame();
    ASSERT_TRUE(settle());
    // The refill of the top-right cell makes the board look for a move again once it is at
    // rest; by then the board has none.
    board()->getItem(48)->setState(STATE_BOOM);
    while (board()->getItem(48)->state() == STATE_BOOM) {
        frames(1);
    }
    setTypes(stripes());
    screens_test::SoundLog sounds;
    int frame = 0;
    while (!board()->isSettled() && frame < 600) {
        frames(1);
        ++frame;
    }
    // "No moves!" is up from the moment the board is found stuck, before anything explodes, with
    // its own sound, over the layer where the explosion's particles fly.
    EXPECT_TRUE(board()->getNoMovesBanner()->isVisible());
    EXPECT_EQ(sounds.count(GameMapController::SOUND_NO_MOVES), 1);
    EXPECT_EQ(board()->getNoMovesBanner()->getParent(), GameScene::getInstance()->getLayer(4));
    int untilBoom = 0;
    while (board()->getItem(0)->state() != STATE_BOOM && untilBoom < 60) {
        frames(1);
        ++untilBoom;
    }
    EXPECT_GE(untilBoom, 12);
    EXPECT_LE(untilBoom, 15);
    EXPECT_TRUE(board()->getNoMovesBanner()->isVisible()) << "it stays while the board explodes";
    frames(50);
    EXPECT_TRUE(board()->getNoMovesBanner()->isVisible()) << "and while it is refilled";
    EXPECT_EQ(board()->getNoMovesBanner()->getOpacity(), 255);
    frames(120);
    EXPECT_FALSE(board()->getNoMovesBanner()->isVisible());
}

// A press anywhere in a cell's square starts the chain there, corners included; moves still
// need the circle, so the finger passing a neighbour's corner does not take it.
TEST_F(BoardTest, FirstPressTakesTheWholeSquareMovesKeepTheCircle)
{
    startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    types[24] = types[25] = types[32] = types[31] = 4;
    setTypes(types);
    // 32 units right and up from the centre of cell 24: inside its square, outside its circle.
    began(0, centre(24) + qe::Vec2(32, 32));
    frames(1);
    EXPECT_EQ(board()->getListTouch(), std::vector<int>{24});
    // Into the lower-left corner of cell 32 (diagonal up-right): outside its circle, refused.
    moved(0, centre(32) + qe::Vec2(-32, -30));
    frames(1);
    EXPECT_EQ(board()->getListTouch(), std::vector<int>{24});
    moved(0, centre(25));
    frames(1);
    EXPECT_EQ(board()->getListTouch(), (std::vector<int>{24, 25}));
    ended(0, centre(25));
    frames(1);
    // Outside the board's squares nothing starts.
    began(0, centre(6) + qe::Vec2(35, 0));
    frames(1);
    EXPECT_TRUE(board()->getListTouch().empty());
    ended(0, centre(6) + qe::Vec2(35, 0));
    frames(1);
}

// Every item joining the chain after the first ticks one step higher; backing off a cell ticks
// one step lower; a released chain of two says a soft "no", one long enough to eat does not,
// and a tap on one item or on no item says nothing at all.
TEST_F(BoardTest, ChainTicksRiseWithItsLengthAndAShortChainSaysNo)
{
    AudioManager::getInstance()->OnOffSound(true);
    startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    for (int id : {0, 1, 2}) {
        types[static_cast<std::size_t>(id)] = 4;
    }
    setTypes(types);
    {
        screens_test::SoundLog sounds;
        hold({0, 1, 2});
        moved(0, centre(1));
        frames(1);
        ended(0, centre(1));
        frames(1);
        EXPECT_EQ(sounds.files(), (std::vector<std::string>{"chain_tick_02.ogg", "chain_tick_03.ogg",
                                                            "chain_tick_02.ogg",
                                                            GameMapController::SOUND_CHAIN_TOO_SHORT}));
    }
    ASSERT_TRUE(settle());
    for (const qe::Vec2& at : {qe::Vec2(5, 5), centre(0)}) {
        screens_test::SoundLog sounds;
        began(0, at);
        frames(1);
        ended(0, at);
        frames(1);
        EXPECT_TRUE(sounds.files().empty()) << "a tap at " << at.x << ", " << at.y;
    }
    setTypes(types);
    {
        screens_test::SoundLog sounds;
        drag({0, 1, 2});
        EXPECT_EQ(sounds.count(GameMapController::SOUND_CHAIN_TOO_SHORT), 0);
        EXPECT_EQ(sounds.count("chain_tick_03.ogg"), 1);
    }
    // The pitch stops rising at the top step.
    EXPECT_EQ(GameMapController::chainTickSound(12), "chain_tick_12.ogg");
    EXPECT_EQ(GameMapController::chainTickSound(30), "chain_tick_12.ogg");
}

// An evolving item picked up and dropped again goes on evolving: the super item is not lost.
TEST_F(BoardTest, DroppedEvolvingItemStillBecomesSuper)
{
    // Fire is unlocked from the first level. (The tutorial unlocks every kind but takes only
    // its guided chains.)
    startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    for (int id : {0, 1, 2, 3}) {
        types[static_cast<std::size_t>(id)] = 5;
    }
    types[7] = types[8] = 5;
    setTypes(types);
    drag({3, 2, 1, 0});
    BaseItem* evolving = board()->getItem(3);
    ASSERT_EQ(evolving->state(), STATE_EVOL);
    frames(5);
    // It stays in its cell (row 0); pick it up with a neighbour and let go.
    drag({evolving->row() * 7 + evolving->col(), 10});
    frames(60);
    EXPECT_TRUE(evolving->isSuper());
    EXPECT_FLOAT_EQ(evolving->getSprite()->getRotation(), 0.0f);
}

// Pausing freezes the whole game: effects already running, the score, mana and every item.
TEST_F(BoardTest, PauseFreezesEverythingBehindTheDialog)
{
    GameScene* scene = startGame();
    ASSERT_TRUE(settle());
    std::vector<int> types = stripes();
    for (int id : {0, 1, 2}) {
        types[static_cast<std::size_t>(id)] = 5;
    }
    setTypes(types);
    drag({0, 1, 2});
    frames(2);
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, true);
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, false);
    frames(1);
    ASSERT_TRUE(scene->isGamePaused());
    // The music steps back behind the dialog and comes back with the game.
    const float musicOn = AudioManager::getInstance()->musicOn ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(qe::AudioPlayer::getInstance().getBackgroundMusicVolume(), musicOn * AudioManager::PAUSED_MUSIC);
    const int score = board()->getFeverMgr()->getScore();
    const float mana = board()->getFeverMgr()->getMana();
    const float clock = board()->getFeverMgr()->getTimeOfGame();
    std::vector<float> scales;
    for (const BaseItem* item : board()->getItems()) {
        scales.push_back(item->getSprite()->getScale());
    }
    frames(120);
    EXPECT_EQ(board()->getFeverMgr()->getScore(), score);
    EXPECT_FLOAT_EQ(board()->getFeverMgr()->getMana(), mana);
    EXPECT_FLOAT_EQ(board()->getFeverMgr()->getTimeOfGame(), clock);
    for (int id = 0; id < 49; ++id) {
        EXPECT_FLOAT_EQ(board()->getItem(id)->getSprite()->getScale(), scales[static_cast<std::size_t>(id)]);
    }
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, true);
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, false);
    frames(1);
    EXPECT_FALSE(scene->isGamePaused());
    EXPECT_FLOAT_EQ(qe::AudioPlayer::getInstance().getBackgroundMusicVolume(), musicOn);
    ASSERT_TRUE(settle());
}

// Touches the board cannot use are ignored without harm.
TEST_F(BoardTest, BadTouchesAreHarmless)
{
    startGame();
    ASSERT_TRUE(settle());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3.0e38f;
    began(0, qe::Vec2(nan, nan));
    frames(1);
    began(1, centre(24));
    frames(1);
    moved(1, qe::Vec2(huge, -huge));
    frames(1);
    moved(1, qe::Vec2(nan, 400.0f));
    frames(1);
    ended(42, qe::Vec2(huge, huge));
    frames(1);
    Points ten;
    for (int i = 0; i < 10; ++i) {
        ten.push_back({100 + i, centre(i * 4)});
    }
    qe::InputQueue::getInstance().pushTouches(qe::InputQueue::Kind::TouchesBegan, ten);
    frames(1);
    qe::InputQueue::getInstance().pushTouches(qe::InputQueue::Kind::TouchesCancelled, ten);
    frames(1);
    ended(1, centre(24));
    frames(1);
    expectInvariants();
    ASSERT_TRUE(settle());
}

}  // namespace

namespace {

// The window losing the focus during a game opens the pause dialog, as the back key would; a
// second loss (window systems repeat themselves) leaves it open, and the back key resumes.
TEST_F(BoardTest, FocusLossOpensThePauseDialogOnce)
{
    GameScene* scene = startGame();
    ASSERT_TRUE(settle());
    screens_test::runScreen(scene, DT);
    GameManager::getInstance()->onFocusLost();
    EXPECT_TRUE(scene->isGamePaused());
    EXPECT_TRUE(scene->getPauseDialog()->isVisible());
    frames(30);
    GameManager::getInstance()->onFocusLost();
    frames(1);
    EXPECT_TRUE(scene->isGamePaused());
    EXPECT_TRUE(scene->getPauseDialog()->isVisible());
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, true);
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, false);
    frames(30);
    EXPECT_FALSE(scene->isGamePaused());
    EXPECT_FALSE(scene->getPauseDialog()->isVisible());
}

}  // namespace
