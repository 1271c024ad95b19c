/*
 * Lets its duration pass: update() leaves the target untouched.
 */
#include "qe/DelayTime.h"

namespace qe {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime(duration);
    action->autorelease();
    return action;
}

void DelayTime::update(float) {}

}  // namespace qe
