#pragma once

#include <functional>

#include "qe/Action.h"

namespace qe {

/// An instant action that calls a function with the node it runs on.
class CallFuncN : public Action {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return m_done; }

private:
    explicit CallFuncN(std::function<void(Node*)> func) : Action(0.0f), m_func(std::move(func)) {}
    std::function<void(Node*)> m_func;
    bool m_done = false;
};

}  // namespace qe
