/*
 * Leaves all timing to ActionInterval's step and isDone, supplying only the duration in seconds.
 */
#pragma once

#include "qe/Action.h"

namespace qe {

/// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float t) override;

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace qe
