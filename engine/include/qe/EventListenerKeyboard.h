#pragma once

#include <functional>

#include "qe/EventListener.h"

namespace qe {

class Event;

/// Hears key presses and releases (engine key codes).
class EventListenerKeyboard : public EventListener {
public:
    using Handler = std::function<void(int keyCode, Event*)>;

    /// An autoreleased listener.
    static EventListenerKeyboard* create();

    Handler onKeyPressed;
    Handler onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace qe
