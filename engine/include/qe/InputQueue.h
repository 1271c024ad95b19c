#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "qe/Vec2.h"

namespace qe {

class Touch;

/// Input waiting for the start of the next frame: touch batches, key events and typed text,
/// in arrival order. The desktop host and input scripts push; the director dispatches at the start of a
/// frame, so a tap that begins and ends within one frame is never lost.
class InputQueue {
public:
    enum class Kind { TouchesBegan, TouchesMoved, TouchesEnded, TouchesCancelled, KeyPressed, KeyReleased, Text };
    /// The longest text one event carries (a host types a character or a few at a time).
    static constexpr std::size_t MAX_TEXT_BYTES = 256;
    struct TouchPoint {
        int id;
        Vec2 location;
    };
    struct Item {
        Kind kind;
        std::vector<TouchPoint> touches;
        int keyCode = 0;
        std::string text;  ///< Text: the characters typed, UTF-8
    };

    /// Hears each item just before it is dispatched (a recorder notes what the game got).
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void onDispatch(const Item& item) = 0;
    };

    static InputQueue& getInstance();

    /// One observer at most; nullptr for none. It must outlive its registration.
    void setObserver(Observer* observer) { m_observer = observer; }

    void pushTouches(Kind kind, std::vector<TouchPoint> touches);
    void pushKey(int keyCode, bool pressed);
    /// Typed text (TextInput on); dropped when it is empty, longer than MAX_TEXT_BYTES or not
    /// UTF-8, so what the game gets can always be written down and read back.
    void pushText(std::string text);
    /// Dispatches everything queued, in order. Touch objects keep their id from began to
    /// ended/cancelled; their previous location follows the moves.
    void dispatchAll();
    bool empty() const { return m_items.empty(); }
    void clear();

private:
    InputQueue() = default;
    Touch* touchFor(const TouchPoint& point, bool began);

    std::vector<Item> m_items;
    std::vector<Item> m_dispatching;
    // The fingers down, by id: a batch of n touches costs n look-ups, not n times the fingers.
    std::unordered_map<int, Touch*> m_activeTouches;
    Observer* m_observer = nullptr;
};

}  // namespace qe
