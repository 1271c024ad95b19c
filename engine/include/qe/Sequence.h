#pragma once

#include <cstddef>

#include <initializer_list>
#include <vector>

#include "qe/ActionGroup.h"

namespace qe {

/// Runs actions one after the other; time left over by one goes to the next within the same
/// frame, so a sequence ends exactly when the sum of its durations has passed. Instant actions
/// (call-backs) run when reached.
class Sequence : public ActionGroup {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    Sequence(Action* const* first, Action* const* last);
    std::size_t m_current = 0;
};

}  // namespace qe
