// The buttons of every screen at 9:16 (540 x 960): each takes touches in a box a fingertip is
// sure to hit, round what is drawn, and none overlaps another (TouchTargets.h).

#include "TouchTargets.h"

namespace {

class TouchTargetsTest : public touch_targets::TouchTargets {
protected:
    TouchTargetsTest() : TouchTargets(270, 480) {}
};

TEST_F(TouchTargetsTest, MenuButtons) { menu(); }

TEST_F(TouchTargetsTest, GameButtonsThePauseDialogsAndTheTutorialsSkip) { gameWithPauseDialogAndSkip(); }

TEST_F(TouchTargetsTest, EndScreenButtons) { endScreen(); }

}  // namespace
