/*
 * Checks the store of pictures and reusable effect objects that the board draws from: which sheet
 * cells its frame lists hold, which picture a type gets, and how its pools hand objects out again.
 * The fixture starts a game scene first, since pooled objects are attached to that scene's layers,
 * then calls loadResouce and create on a holder of its own. Hiding an object gives it back to its
 * pool, and the next request returns that same object made ready again. The last test keeps a
 * holder beyond its scene to check who owns the pooled objects.
 */
#include "mygame/gameScreen/MapResource.h"

#include <ostream>

#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "framework/KTAniSprite.h"
#include "mygame/effects/FireBall.h"
#include "mygame/effects/KTParticalEffect.h"
#include "mygame/effects/LightEffect.h"
#include "mygame/shell/LogUtils.h"
#include "qe/BlendFunc.h"
#include "qe/FadeOut.h"
#include "qe/Layer.h"
#include "qe/Sprite.h"
#include "qe/SpriteFrame.h"
#include "qe/SpriteFrameCache.h"

namespace {

// Tests compare the returned pointers, so a list passes when it holds the very frame that the
// cache has under that name, not one that merely looks alike.
qe::SpriteFrame* cached(const char* name) { return qe::SpriteFrameCache::getInstance().getSpriteFrameByName(name); }

// A resource holder of its own on a running game scene (the scene's board has another one).
class MapResourceTest : public testing::Test {
protected:
    // The scene comes first because the pools put their objects on its layers, and the frames are
    // loaded before create.
    void SetUp() override {
        scene = gametest::runGameScene();
        resource.loadResouce();
        resource.create();
    }
    // Runs before the resource member is destroyed, so in each test the scene goes first and the
    // pools let go of their objects afterwards.
    void TearDown() override { qetest::freshScene(); }

    GameScene* scene = nullptr;
    MapResource resource;
};

TEST_F(MapResourceTest, FrameListsHoldTheirCells) {
    struct ListCase {
        const char* name;
        SpriteFrameList* list;
        std::size_t size;
    };
    const ListCase cases[] = {
        {"thunder", resource.getThunderFrames(), 6},        {"digits", resource.getScoreNumberFrame(), 10},
        {"feverTime", resource.getFeverTimeFrames(), 3},    {"gameTime", resource.getGameTimeFrames(), 2},
        {"textEffect", resource.getTextEffectFrames(), 4},  {"scoreLabel", resource.getScoreLabelFrames(), 2},
        {"levelFrag", resource.getLevelFragFrames(), 8},    {"scoreEat", resource.getScoreEatFrames(), 12},
        {"superText", resource.getSuperTextFrames(), 1},    {"bubbles", resource.getPubbleFrames(), 6},
        {"ray", resource.getLightSpriteFrame(), 1},
    };
    // The assertions on the list and its size stop the test early, because the checks further down
    // index straight into these lists.
    for (const ListCase& c : cases) {
        ASSERT_NE(c.list, nullptr) << c.name;
        ASSERT_EQ(c.list->size(), c.size) << c.name;
        for (const qe::SpriteFrame* frame : *c.list) {
            EXPECT_NE(frame, nullptr) << c.name;
        }
    }
    // The bubbles are the bottom row's cells 57 to 62, the ray its last cell.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ((*resource.getPubbleFrames())[std::size_t(k)], cached(("item" + std::to_string(57 + k)).c_str()));
    }
    EXPECT_EQ(resource.getLightSpriteFrame()->front(), cached("item63"));
    // Sheet rectangles from the top-left: the mana gauge's rows of 58, the fever score pictures in
    // the second row of 64 x 32 cells.
    EXPECT_EQ((*resource.getFeverTimeFrames())[1]->getRect(), qe::Rect(256, 122, 458, 58));
    // The list holds six normal pictures and then six for fever, so index 7 is the second cell of
    // the second row: x = 256 + 64 = 320, y = 32.
    EXPECT_EQ((*resource.getScoreEatFrames())[7]->getRect(), qe::Rect(320, 32, 64, 32));
    EXPECT_EQ((*resource.getLevelFragFrames())[3]->getRect(), qe::Rect(896, 384, 128, 128));
    // The bolts stand side by side, 132 wide, so the last of the six starts at 5 * 132 = 660.
    EXPECT_EQ((*resource.getThunderFrames())[5]->getRect(), qe::Rect(660, 0, 132, 538));
    // Cached by name only, for the fever ring and the particles.
    for (const char* name : {"lightEff0", "lightEff1", "lightEff2", "star4", "starPoint", "particle_elect"}) {
        // These have no list of their own to be checked through, so a missing name would otherwise
        // show up only where an effect asks for it.
        EXPECT_NE(cached(name), nullptr) << name;
    }
    EXPECT_EQ(cached("particle_elect")->getRect(), qe::Rect(64, 96, 32, 32));
}

TEST_F(MapResourceTest, ItemPicturesByType) {
    struct PictureCase {
        int type;
        const char* plain;
        const char* super;
    };
    // Type 7 has one picture for both forms. Types outside 0 to 7, here 8 and -1, fall back to the
    // pictures of type 5.
    const PictureCase cases[] = {
        {0, "item40", "item41"}, {1, "item8", "item9"},   {2, "item16", "item17"}, {3, "item24", "item25"},
        {4, "item32", "item33"}, {5, "item0", "item1"},   {6, "item48", "item49"}, {7, "item56", "item56"},
        {8, "item0", "item1"},   {-1, "item0", "item1"},
    };
    for (const PictureCase& c : cases) {
        // The state must make no difference: the same picture is expected for 0, 3 and 9.
        for (int state : {0, 3, 9}) {
            SpriteFrameList* plain = resource.getBaseItemlSpriteFrame(c.type, state, false);
            SpriteFrameList* super = resource.getBaseItemlSpriteFrame(c.type, state, true);
            ASSERT_NE(plain, nullptr);
            ASSERT_NE(super, nullptr);
            ASSERT_EQ(plain->size(), 1u);
            EXPECT_EQ(plain->front(), cached(c.plain)) << "type " << c.type << " state " << state;
            EXPECT_EQ(super->front(), cached(c.super)) << "type " << c.type << " state " << state;
        }
    }
}

TEST_F(MapResourceTest, ScorePictureTable) {
    // Indexed by type 0 to 6; types 3 and 5 share picture 0, which also serves types outside that
    // range. Fever adds 6, so type 1 goes from 5 to 11 and type 9 from 0 to 6.
    const int normal[] = {1, 5, 3, 0, 2, 0, 4};
    for (int type = -2; type <= 9; ++type) {
        const int expected = type >= 0 && type <= 6 ? normal[type] : 0;
        EXPECT_EQ(MapResource::scoreEatIndex(type, false), expected) << type;
        EXPECT_EQ(MapResource::scoreEatIndex(type, true), expected + 6) << type;
        for (bool fever : {false, true}) {
            qe::Sprite* picture = resource.getScoreEat(type, fever);
            const int index = MapResource::scoreEatIndex(type, fever);
            EXPECT_TRUE(picture->isFrameDisplayed((*resource.getScoreEatFrames())[std::size_t(index)]))
                << "type " << type << " fever " << fever;
            // Gives the picture back, so the next round gets a used one and the check also covers
            // the change of frame on reuse.
            picture->setVisible(false);
        }
    }
}

// Two requests in a row must give two pictures, as the first is still visible. Once it is hidden
// it is handed out again, with its scale, opacity, actions and frame set anew.
TEST_F(MapResourceTest, ScorePicturesComeBackFreshOnceHidden) {
    qe::Sprite* first = resource.getScoreEat(0, false);
    qe::Sprite* second = resource.getScoreEat(0, false);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->getParent(), scene->getBoardLayer(3));
    EXPECT_EQ(first->getBlendFunc(), qe::BlendFunc::ADDITIVE);
    EXPECT_TRUE(first->isVisible());

    // The board's fly animation rises, fades out and hides the picture.
    first->setPosition(100, 100);
    first->setScale(1.4f);
    LogUtils::flyNode(first, 1.0f, 36.0f);
    // A little longer than the flight of 1.0 s, so that the step which hides the picture at the
    // end has run too.
    gametest::runFor(1.1f);
    ASSERT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());

    // Gives the picture still in use a long animation, so that a reset reaching the wrong picture
    // would be noticed.
    second->runAction(qe::FadeOut::create(5.0f));
    qe::Sprite* again = resource.getScoreEat(1, true);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->isVisible());
    EXPECT_FLOAT_EQ(again->getScale(), 1.0f);
    EXPECT_EQ(again->getOpacity(), 255);
    EXPECT_EQ(again->getNumberOfRunningActions(), 0u);
    // Type 1 in fever is index 5 + 6 = 11, whereas this object was first handed out for type 0
    // with index 1.
    EXPECT_TRUE(again->isFrameDisplayed((*resource.getScoreEatFrames())[11]));
    EXPECT_EQ(resource.getListScoreEat().size(), 2u);
    // The second picture is still in use: its animation is left alone.
    EXPECT_EQ(second->getNumberOfRunningActions(), 1u);
}

// The two pools treat reuse differently: a bubble starts its animation again, while a bolt comes
// back visible but standing still on the frame it had.
TEST_F(MapResourceTest, ReusedBubblesAndBolts) {
    qe::Layer* layer = scene->getLayer(2);
    KTAniSprite* bubble = resource.getPubble(layer);
    EXPECT_EQ(bubble->getParent(), layer);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.75f);
    EXPECT_TRUE(bubble->isAnimating());
    EXPECT_FLOAT_EQ(bubble->getTimeLeft(), 0.1f);
    EXPECT_EQ(bubble->getStepCount(), 6);
    // Stopped as well as hidden, so that the running animation seen after the next request must
    // have been started by that request.
    bubble->stop();
    bubble->setVisible(false);
    EXPECT_EQ(resource.getPubble(layer), bubble);
    EXPECT_TRUE(bubble->isAnimating());
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.75f);
    EXPECT_EQ(resource.getListPubble()->size(), 1u);

    KTAniSprite* bolt = resource.getThunder();
    EXPECT_EQ(bolt->getParent(), scene->getBoardLayer(3));
    EXPECT_FALSE(bolt->isAnimating());
    // Frame 4 is set to leave a trace: it is still shown after reuse, so getThunder does not go
    // back to the first frame.
    bolt->setCurrendIdex(4);
    bolt->setVisible(false);
    EXPECT_EQ(resource.getThunder(), bolt);
    EXPECT_TRUE(bolt->isVisible());
    EXPECT_FALSE(bolt->isAnimating());
    EXPECT_TRUE(bolt->isFrameDisplayed((*resource.getThunderFrames())[4]));
}

TEST_F(MapResourceTest, ReusedBurstsRaysAndTexts) {
    KTParticalEffect* burst = resource.getParticleEffectAtBg();
    EXPECT_EQ(burst->getParent(), scene->getBoardLayer(3));
    EXPECT_TRUE(burst->isUpdateScheduled());
    // Puts the burst into the condition of a finished one: final state, hidden and no longer
    // updating. The next request has to undo all three.
    burst->setState(PEFFECT_FINAL);
    burst->setVisible(false);
    burst->unscheduleUpdate();
    EXPECT_EQ(resource.getParticleEffectAtBg(), burst);
    EXPECT_TRUE(burst->isVisible());
    EXPECT_TRUE(burst->isUpdateScheduled());
    EXPECT_EQ(burst->getState(), PEFFECT_GENERATE);

    LightEffect* rays = resource.getLightEffectAtBg();
    EXPECT_EQ(rays->getParent(), scene->getBoardLayer(0));
    rays->setVisible(false);
    rays->unscheduleUpdate();
    EXPECT_EQ(resource.getLightEffectAtBg(), rays);
    EXPECT_TRUE(rays->isUpdateScheduled());

    qe::Sprite* text = resource.getTextEffect(2);
    EXPECT_EQ(text->getParent(), scene->getLayer(4));
    EXPECT_TRUE(text->isFrameDisplayed((*resource.getTextEffectFrames())[2]));
    qe::Sprite* other = resource.getTextEffect(0);
    ASSERT_NE(other, text);
    // Both texts are caught half a second into a fade of three seconds, so their opacity has
    // dropped and their actions are still running when they are stopped.
    text->runAction(qe::FadeOut::create(3.0f));
    other->runAction(qe::FadeOut::create(3.0f));
    text->setScale(1.5f);
    gametest::runFor(0.5f);
    resource.stopAllTextEffect();
    for (qe::Sprite* t : {text, other}) {
        EXPECT_FALSE(t->isVisible());
        EXPECT_EQ(t->getNumberOfRunningActions(), 0u);
    }
    qe::Sprite* reused = resource.getTextEffect(3);
    // Both texts are free now and the one created first is taken. Its scale of 1.5 and its lowered
    // opacity must not carry over.
    EXPECT_EQ(reused, text);
    EXPECT_FLOAT_EQ(reused->getScale(), 1.0f);
    EXPECT_EQ(reused->getOpacity(), 255);
    EXPECT_TRUE(reused->isFrameDisplayed((*resource.getTextEffectFrames())[3]));
}

TEST_F(MapResourceTest, OnUsingEffectCountsOnlyBallsAndBolts) {
    EXPECT_FALSE(resource.onUsingEffect());
    EXPECT_FALSE(resource.onUsingStar());
    // A burst, a text and a score picture are in use together, yet only onUsingStar reports
    // something, and it does so because of the burst.
    resource.getParticleEffectAtBg();
    resource.getTextEffect(1);
    resource.getScoreEat(2, false);
    EXPECT_FALSE(resource.onUsingEffect());
    EXPECT_TRUE(resource.onUsingStar());

    FireBall* ball = resource.getFireBall();
    EXPECT_EQ(ball->getParent(), scene->getBoardLayer(3));
    EXPECT_TRUE(resource.onUsingEffect());
    // Visibility alone decides: the ball stays in its pool and on its layer, but once hidden it no
    // longer counts.
    ball->setVisible(false);
    EXPECT_FALSE(resource.onUsingEffect());
    KTAniSprite* bolt = resource.getThunder();
    EXPECT_TRUE(resource.onUsingEffect());
    bolt->setVisible(false);
    EXPECT_FALSE(resource.onUsingEffect());
    EXPECT_EQ(resource.getFireBall(), ball);
}

// The pools hold a reference of their own: a holder that outlives its scene (the board goes
// before the layers, or a tool keeps it) never points at freed objects.
TEST(MapResourcePools, OutliveTheirScene) {
    // Works without the fixture so that the test itself decides when the holder goes, which must
    // be after the scene.
    gametest::runGameScene();
    auto resource = std::make_unique<MapResource>();
    resource->loadResouce();
    resource->create();
    qe::Sprite* picture = resource->getScoreEat(4, true);
    FireBall* ball = resource->getFireBall();
    KTAniSprite* bubble = resource->getPubble(GameScene::getInstance()->getLayer(2));
    qetest::freshScene();
    for (qe::Ref* object : {static_cast<qe::Ref*>(picture), static_cast<qe::Ref*>(ball),
                            static_cast<qe::Ref*>(bubble)}) {
        // With the scene replaced, the layers have dropped their references and the one left is
        // the pool's. A count of 1 also means that destroying the holder releases the last one.
        EXPECT_EQ(object->getReferenceCount(), 1u);
    }
    // The ball was not hidden, so it still counts as in use; the call reads the pooled object
    // after its scene has gone.
    EXPECT_TRUE(resource->onUsingEffect());
    EXPECT_EQ(picture->getParent(), nullptr);
    // The raw pointers above must not be used after this, as the holder gives up the last
    // references to their objects.
    resource.reset();
}

}  // namespace
