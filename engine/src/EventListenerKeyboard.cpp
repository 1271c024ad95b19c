/*
 * Creates keyboard listeners on the heap and hands them back autoreleased.
 */
#include "qe/EventListenerKeyboard.h"

namespace qe {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

}  // namespace qe
