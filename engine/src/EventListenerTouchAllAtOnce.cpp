/*
 * Creates all-at-once touch listeners on the heap and hands them back autoreleased.
 */
#include "qe/EventListenerTouchAllAtOnce.h"

namespace qe {

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new EventListenerTouchAllAtOnce();
    listener->autorelease();
    return listener;
}

}  // namespace qe
