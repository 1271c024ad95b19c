// A screen taller than the board's layout assumes: 540 x 1170 design units (a 270 x 585 view).
// Its own test process, since a process has one view size.

#include <memory>

#include <gtest/gtest.h>

#include "../mygame/GameTestSupport.h"
#include "HeadlessEngine.h"
#include "mygame/fever/FeverMgr.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/shell/GameManager.h"
#include "qe/Sprite.h"

namespace {

TEST(TallScreen, EndCurtainCoversTheWholeScreen) {
    qetest::ensureEngine(270, 585);
    GameScene* scene = gametest::runGameScene();
    GameManager* manager = GameManager::getInstance();
    ASSERT_FLOAT_EQ(manager->getScreenHeight(), 1170.0f);
    const float cy = (1170.0f - 540.0f) / 3 + 270.0f;

    MapResource resource;
    resource.loadResouce();
    resource.create();
    auto fever = std::make_unique<FeverMgr>();
    fever->init(&resource, 270.0f, cy);
    fever->create();
    fever->moveTimeToLastHit();
    while (!fever->isLastHit() || fever->getState() != 0) {
        fever->update(0.02f, false, false);
    }
    fever->update(0.02f, true, false);
    qe::Sprite* curtain = fever->getCurtain();
    ASSERT_NE(curtain, nullptr);
    const qe::Rect box = gametest::worldBox(curtain);
    EXPECT_LE(box.getMinX(), 0.0f);
    EXPECT_LE(box.getMinY(), 0.0f);
    EXPECT_GE(box.getMaxX(), 540.0f);
    EXPECT_GE(box.getMaxY(), 1170.0f);

    // Nearly faded in: black from the bottom row to the top row, whatever else is drawn.
    gametest::runFor(1.15f);
    ASSERT_EQ(qe::Director::getInstance().getRunningScene(), scene);
    const qe::platform::Image image = qetest::grabFrame();
    for (int y : {1, 292, 584}) {
        for (int x : {1, 135, 268}) {
            const qe::Color4B pixel = qetest::pixelAt(image, x, y);
            EXPECT_LE(pixel.r + pixel.g + pixel.b, 60) << "at " << x << ", " << y;
        }
    }
    fever.reset();
    qetest::freshScene();
}

}  // namespace
