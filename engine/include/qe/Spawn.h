#pragma once

#include <initializer_list>
#include <memory_resource>
#include <vector>

#include "qe/Action.h"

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
    std::pmr::vector<Action*> m_actions{Action::memory()};
    std::pmr::vector<bool> m_done{std::pmr::polymorphic_allocator<bool>(Action::memory())};
};

}  // namespace qe
