#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "ScreenFixture.h"
#include "framework/ITECamera.h"
#include "framework/ITEButton.h"
#include "mygame/screens/OnGameDialog.h"
#include "mygame/shell/GameScene.h"
#include "mygame/shell/LogUtils.h"
#include "qe/Layer.h"
#include "qe/Rect.h"
#include "qe/Scheduler.h"
#include "qe/Sprite.h"

using screens_test::ScreenTest;
using screens_test::runScreen;

namespace {

class GameSceneTest : public ScreenTest {
protected:
    GameScene* build(bool tutorial = false)
    {
        auto* scene = new GameScene();
        scene->createScene(tutorial);
        return runScreen(scene);
    }
};

qe::Rect worldBox(const qe::Sprite* sprite)
{
    const qe::Vec2 low = sprite->getParent()->convertToWorldSpace(sprite->getBoundingBox().origin);
    return qe::Rect(low.x, low.y, sprite->getBoundingBox().size.width, sprite->getBoundingBox().size.height);
}

// On a 540 x 960 screen the board sits at (270, 410) and the background is cut at its top edge,
// y = 652: the upper rows above the items, the rest behind them.
TEST_F(GameSceneTest, BackgroundHalvesMeetAtTheSeam)
{
    GameScene* scene = build();
    const qe::Sprite* upper = scene->getUpperBackground();
    const qe::Sprite* lower = scene->getLowerBackground();
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(upper->getParent(), scene->getLayer(2));
    EXPECT_EQ(lower->getParent(), scene->getLayer(0));
    EXPECT_EQ(upper->getTextureRect(), qe::Rect(0, 0, 572, 540));
    EXPECT_EQ(lower->getTextureRect(), qe::Rect(0, 540, 572, 1300 - 540));

    const qe::Rect up = worldBox(upper);
    const qe::Rect down = worldBox(lower);
    EXPECT_NEAR(up.getMinY(), 652.0f, 0.01f);
    EXPECT_NEAR(down.getMaxY(), 652.0f, 0.01f);
    EXPECT_NEAR(up.getMidX(), 270.0f, 0.01f);
    EXPECT_NEAR(down.getMidX(), 270.0f, 0.01f);
    // Beyond every edge by more than the camera's shake.
    EXPECT_GE(up.getMaxY(), 968.0f);
    EXPECT_LE(down.getMinY(), -8.0f);
    EXPECT_LE(std::max(up.getMinX(), down.getMinX()), -8.0f);
    EXPECT_GE(std::min(up.getMaxX(), down.getMaxX()), 548.0f);
    // The top bar's band too, and its divider runs under the numbers.
    const qe::Rect band = worldBox(scene->getHudBand());
    EXPECT_EQ(band.getMinX(), up.getMinX());
    EXPECT_GE(band.getMaxY(), 968.0f);
    EXPECT_NEAR(band.getMaxY() - 150.0f, scene->getLayout().dividerY(), 0.01f);
}

TEST_F(GameSceneTest, BlackHoleAndInstance)
{
    GameScene* scene = build(true);
    EXPECT_EQ(GameScene::getInstance(), scene);
    EXPECT_TRUE(scene->isTutorial());
    ASSERT_NE(scene->blackHole(), nullptr);
    EXPECT_FLOAT_EQ(scene->blackHole()->x, 270.0f);
    EXPECT_FLOAT_EQ(scene->blackHole()->y, 800.0f);
    EXPECT_FLOAT_EQ(scene->blackHole()->z, 68000.0f);
    auto* newer = new GameScene();
    EXPECT_EQ(GameScene::getInstance(), newer);
    newer->createScene(false);
    runScreen(newer);
}

struct SliceCase {
    const char* name;
    float dt;
    int cameraSteps;
};

void PrintTo(const SliceCase& c, std::ostream* os)
{
    *os << c.name << ": dt " << c.dt << " s, camera steps " << c.cameraSteps;
}

class GameSceneSlices : public GameSceneTest, public testing::WithParamInterface<SliceCase> {};

// The frame is cut into pieces of at most 0.016 s plus the rest; each camera step of a shake
// draws two random numbers, which counts the steps.
TEST_P(GameSceneSlices, CameraStepsPerFrame)
{
    const SliceCase c = GetParam();
    GameScene* scene = build();
    scene->unscheduleUpdate();
    scene->getCamera()->setVibrate(100.0f);
    const int32_t seed = 4242;
    LogUtils::setStart(seed);
    scene->update(c.dt);
    int32_t expected = seed;
    for (int i = 0; i < 2 * c.cameraSteps + 1; ++i) {
        expected = LogUtils::genRandomNumber(expected);
    }
    EXPECT_EQ(LogUtils::rand(), expected);
    EXPECT_NEAR(scene->getCamera()->getRemaining(), 100.0f - c.dt, 1e-4);
    scene->getCamera()->setNormal();
}

INSTANTIATE_TEST_SUITE_P(Frames, GameSceneSlices,
                         testing::Values(SliceCase{"FiftyMilliseconds", 0.05f, 4},
                                         SliceCase{"SixtiethOfASecond", 1.0f / 60, 2},
                                         SliceCase{"TenMilliseconds", 0.01f, 1},
                                         SliceCase{"TwoSlicesAndARest", 0.032f, 3}),
                         qetest::CaseName());

// 133 speeds the game up by 1.1 per call (each press arrives twice), 134 resets it.
TEST_F(GameSceneTest, TimeScaleKeys)
{
    GameScene* scene = build();
    qe::Scheduler& scheduler = qe::Scheduler::getInstance();
    scheduler.setTimeScale(1.0f);
    scene->onKeyReleased(133, nullptr);
    scene->onKeyReleased(133, nullptr);
    EXPECT_NEAR(scheduler.getTimeScale(), 1.21f, 1e-5);
    scene->onKeyReleased(6, nullptr);
    EXPECT_NEAR(scheduler.getTimeScale(), 1.21f, 1e-5);
    scene->onKeyReleased(134, nullptr);
    EXPECT_FLOAT_EQ(scheduler.getTimeScale(), 1.0f);
}

// The pause dialog shades the board, so a paused board does not look playable; resuming lifts
// the shade. Pause and skip sit in the top bar's corners, the skip only in the tutorial.
TEST_F(GameSceneTest, PauseShadesTheBoardBehindTheDialog)
{
    GameScene* scene = build();
    EXPECT_EQ(scene->getSkipButton(), nullptr);
    ASSERT_NE(scene->getPauseButton(), nullptr);
    qe::Sprite* dim = scene->getDim();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getParent(), scene->getLayer(5));
    EXPECT_LT(dim->getLocalZOrder(), scene->getPauseDialog()->getLocalZOrder());
    EXPECT_EQ(dim->getOpacity(), 0);
    const qe::Rect shade = worldBox(dim);
    EXPECT_LE(shade.getMinX(), 0.0f);
    EXPECT_LE(shade.getMinY(), 0.0f);
    EXPECT_GE(shade.getMaxX(), 540.0f);
    EXPECT_GE(shade.getMaxY(), 960.0f);

    scene->onRelease(GameScene::BTN_PAUSE, 0, 0);
    EXPECT_TRUE(scene->isGamePaused());
    qetest::runFrames(20, 1.0f / 60);
    EXPECT_TRUE(scene->getPauseDialog()->isVisible());
    EXPECT_EQ(dim->getOpacity(), GameScene::DIM_OPACITY);

    scene->resumeGame();
    qetest::runFrames(20, 1.0f / 60);
    EXPECT_EQ(dim->getOpacity(), 0);
}

TEST_F(GameSceneTest, ControlsSitInTheTopBarsCorners)
{
    GameScene* scene = build(true);
    ASSERT_NE(scene->getSkipButton(), nullptr);
    const qe::Rect pause = worldBox(scene->getPauseButton());
    const qe::Rect skip = worldBox(scene->getSkipButton());
    const float divider = scene->getLayout().dividerY();
    for (const qe::Rect& box : {pause, skip}) {
        EXPECT_GE(box.getMinY(), divider);
        EXPECT_LE(box.getMaxY(), 960.0f);
        EXPECT_GE(box.getMinX(), 0.0f);
        EXPECT_LE(box.getMaxX(), 540.0f);
    }
    EXPECT_GT(pause.getMinX(), 540.0f - 108.0f + 24.0f);
    EXPECT_LT(skip.getMaxX(), 108.0f - 28.0f);
}

}  // namespace
