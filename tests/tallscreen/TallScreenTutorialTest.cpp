// The tutorial on a 540 x 1170 screen (a 270 x 585 view), whose top bar hangs below a status bar.

#include <gtest/gtest.h>

#include "../screens/TutorialWalk.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/LogUtils.h"

namespace {

TEST(TallScreen, TutorialTextsStayClearOfWhatTheirStepsUncover)
{
    qetest::ensureEngine(270, 585);
    LogUtils::setStart(1234);
    board_test::startGame(true, GameManager::TUTORIAL_SEED);
    tutorial_walk::expectTextsClearOfTheirSteps(20.0f, 8.0f);
    qetest::freshScene();
}

}  // namespace
