/*
 * Builds the fade action from its duration and autoreleases it.
 */
#include "qe/FadeOut.h"

namespace qe {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

}  // namespace qe
