/*
 * Creates a fade action with the given duration, returned autoreleased.
 */
#include "qe/FadeIn.h"

namespace qe {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

}  // namespace qe
