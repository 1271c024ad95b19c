#pragma once

#include <initializer_list>
#include <vector>

#include "qe/Action.h"
#include "qe/ActionAllocator.h"

namespace qe {

/// Runs actions together; done when the longest is done.
class Spawn : public Action {
public:
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    Spawn(Action* const* first, Action* const* last);
    std::vector<Action*, ActionAllocator<Action*>> m_actions;
    std::vector<bool, ActionAllocator<bool>> m_done;
};

}  // namespace qe
