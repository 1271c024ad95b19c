#pragma once

#include "qe/Action.h"

namespace qe {

/// Runs an action a number of times, restarting it each time with the time left over.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    Repeat(Action* action, unsigned times);
    Action* m_inner;
    unsigned m_times;
    unsigned m_count = 0;
};

}  // namespace qe
