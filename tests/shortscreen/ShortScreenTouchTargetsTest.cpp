// The buttons of every screen at 4:3 (540 x 720), where the top bar and the panels are tightest:
// each takes touches in a box a fingertip is sure to hit, and none overlaps another. One view
// size per test program, so this shape has its own.

#include "../screens/TouchTargets.h"

namespace {

TOUCH_TARGET_TESTS(ShortScreenTouchTargets, 270, 360)

}  // namespace
