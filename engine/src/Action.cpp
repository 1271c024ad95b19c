#include "qe/Action.h"

#include <algorithm>

#include "qe/ActionPool.h"

namespace qe {

namespace {
// Frame times are floats; a run of them may fall short of a duration by rounding alone. An
// action this close to its end is finished, so it never needs an extra frame.
constexpr double kEndTolerance = 1e-5;
}  // namespace

void* Action::operator new(std::size_t size) { return ActionPool::allocate(size); }

void Action::operator delete(void* p, std::size_t size) { ActionPool::deallocate(p, size); }

void Action::startWithTarget(Node* target) { m_target = target; }

void Action::stop() { m_target = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.0;
    m_firstTick = true;
}

float ActionInterval::step(float dt) {
    m_firstTick = false;
    m_elapsed += double(std::max(dt, 0.0f));
    const double duration = double(m_duration);
    if (duration <= 0.0) {
        update(1.0f);
        return std::max(dt, 0.0f);
    }
    if (m_elapsed + kEndTolerance >= duration) {
        update(1.0f);
        const double left = m_elapsed - duration;
        m_elapsed = duration;
        return float(std::max(left, 0.0));
    }
    update(float(m_elapsed / duration));
    return 0.0f;
}

bool ActionInterval::isDone() const { return !m_firstTick && m_elapsed >= double(m_duration); }

}  // namespace qe
