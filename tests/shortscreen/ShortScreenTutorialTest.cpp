// A 4:3 screen, the shortest the game lays out: 540 x 720 design units (a 384 x 512 view), where
// the board comes right under the top bar. Its own test process, since a process has one view
// size.

#include <gtest/gtest.h>

#include "../screens/TutorialWalk.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/LogUtils.h"

namespace {

// Every step's text lies inside the safe area and clear of what the step uncovers, also where
// the panel of super items leaves little room under the top bar.
TEST(ShortScreen, TutorialTextsStayClearOfWhatTheirStepsUncover)
{
    qetest::ensureEngine(384, 512);
    ASSERT_FLOAT_EQ(GameManager::getInstance()->getScreenHeight(), 720.0f);
    LogUtils::setStart(1234);
    board_test::startGame(true, GameManager::TUTORIAL_SEED);
    tutorial_walk::expectTextsClearOfTheirSteps(20.0f, 8.0f);
    qetest::freshScene();
}

}  // namespace
