#pragma once

#include <string>
#include <vector>

namespace qe {

class Touch;

/// Base of the events handed to listeners.
class Event {
public:
    enum class Type { Touch, Keyboard, Text };

    explicit Event(Type type) : m_type(type) {}
    virtual ~Event() = default;
    Type getType() const { return m_type; }
    /// Listeners after the current one do not receive the event.
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

private:
    Type m_type;
    bool m_stopped = false;
};

/// A batch of touches of one phase.
class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    EventTouch(Phase phase, std::vector<Touch*> touches)
        : Event(Type::Touch), m_phase(phase), m_touches(std::move(touches)) {}
    Phase getPhase() const { return m_phase; }
    const std::vector<Touch*>& getTouches() const { return m_touches; }

private:
    Phase m_phase;
    std::vector<Touch*> m_touches;
};

/// A key pressed or released; the key code is an engine key code (see KeyCode.h).
class EventKeyboard : public Event {
public:
    EventKeyboard(int keyCode, bool pressed) : Event(Type::Keyboard), m_keyCode(keyCode), m_pressed(pressed) {}
    int getKeyCode() const { return m_keyCode; }
    bool isPressed() const { return m_pressed; }

private:
    int m_keyCode;
    bool m_pressed;
};

}  // namespace qe

namespace qe {

/// Text typed while text input is on (TextInput): one or more characters, UTF-8. Keyboard
/// listeners hear it through their onText handler.
class EventText : public Event {
public:
    explicit EventText(std::string text) : Event(Type::Text), m_text(std::move(text)) {}
    const std::string& getText() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace qe
