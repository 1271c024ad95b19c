/*
 * Declares a group action whose children share each time step, with done flags kept between steps.
 */
#pragma once

#include <initializer_list>
#include <vector>

#include "qe/ActionAllocator.h"
#include "qe/ActionGroup.h"

namespace qe {

/// Runs actions together; done when the longest is done.
class Spawn : public ActionGroup {
public:
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    // A pointer pair serves both create overloads, since an initializer_list and a vector each
    // store their elements contiguously.
    Spawn(Action* const* first, Action* const* last);
    std::vector<bool, ActionAllocator<bool>> m_done;
};

}  // namespace qe
