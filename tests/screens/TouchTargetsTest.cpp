// The buttons of every screen at 9:16 (540 x 960): each takes touches in a box a fingertip is
// sure to hit, round what is drawn, and none overlaps another (TouchTargets.h).

#include "TouchTargets.h"

namespace {

TOUCH_TARGET_TESTS(TouchTargetsTest, 270, 480)

}  // namespace
