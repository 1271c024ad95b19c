#pragma once

#include "qe/Action.h"

namespace qe {

/// Runs an action over and over until stopped, restarting it with the time left over.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    explicit RepeatForever(Action* action);
    Action* m_inner;
};

}  // namespace qe
