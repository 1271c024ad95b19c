#pragma once

namespace qe {

/// Whether the keyboard types text. Off, keys reach the game as they always have (Escape and
/// Backspace as back, '+', '=' and '0' as the speed keys). On (a name field asks for it), the
/// host sends typed characters as text events through the input queue, Backspace as
/// KeyCode::ERASE, Enter as KeyCode::ENTER, and Escape still as back. Main thread only; the
/// desktop's window also shows the system's text input then (an input method, a screen
/// keyboard).
class TextInput {
public:
    /// Turns text input on (nothing happens when it is on already).
    static void start();
    static void stop();
    static bool isActive();
};

}  // namespace qe
