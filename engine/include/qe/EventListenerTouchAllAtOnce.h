#pragma once

#include <functional>
#include <vector>

#include "qe/EventListener.h"

namespace qe {

class Event;
class Touch;

/// Hears whole touch batches: every touch of one phase that arrived together.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;

    /// An autoreleased listener.
    static EventListenerTouchAllAtOnce* create();

    Handler onTouchesBegan;
    Handler onTouchesMoved;
    Handler onTouchesEnded;
    Handler onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
};

}  // namespace qe
