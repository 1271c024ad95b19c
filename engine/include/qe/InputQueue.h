#pragma once

#include <unordered_map>
#include <vector>

#include "qe/Vec2.h"

namespace qe {

class Touch;

/// Input waiting for the start of the next frame: touch batches and key events, in arrival
/// order. The desktop host and input scripts push; the director dispatches at the start of a
/// frame, so a tap that begins and ends within one frame is never lost.
class InputQueue {
public:
    enum class Kind { TouchesBegan, TouchesMoved, TouchesEnded, TouchesCancelled, KeyPressed, KeyReleased };
    struct TouchPoint {
        int id;
        Vec2 location;
    };
    struct Item {
        Kind kind;
        std::vector<TouchPoint> touches;
        int keyCode = 0;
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
