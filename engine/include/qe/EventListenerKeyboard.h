#pragma once

#include <functional>
#include <string>

#include "qe/EventListener.h"

namespace qe {

class Event;

/// Hears key presses and releases (engine key codes), and text typed while text input is on.
class EventListenerKeyboard : public EventListener {
public:
    using Handler = std::function<void(int keyCode, Event*)>;

    /// An autoreleased listener.
    static EventListenerKeyboard* create();

    Handler onKeyPressed;
    Handler onKeyReleased;
    /// Text typed (UTF-8); unset: the listener ignores text.
    std::function<void(const std::string& text, Event*)> onText;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace qe
