#pragma once

#include <cstddef>

#include "qe/Ref.h"

namespace qe {

class Node;

/// A timed change of a node, advanced by the action manager once per frame.
///
/// Interval actions are a pure function of their progress t in [0, 1]: update(1) puts the node
/// exactly at the target, whatever the frame times were. step(dt) returns the part of dt that
/// was left over after the action finished, so sequences and repeats carry it on.
class Action : public Ref {
public:
    /// Actions come and go by the hundred when a board explodes; their memory is recycled from
    /// a pool of its own (not in sanitizer builds, where the heap's checks matter more), so a
    /// game that has warmed up starts actions without touching the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    /// Called once when the action starts on a node (start values are read here).
    virtual void startWithTarget(Node* target);
    /// Advances by dt seconds; returns the time not used (0 unless the action just finished).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    /// Called when the action finishes or is stopped; the target is cleared, which tells a
    /// composite that is stepping it that it was stopped from inside a call-back.
    virtual void stop();
    Node* getTarget() const { return m_target; }
    /// Total duration in seconds (0 for instant actions; RepeatForever reports its inner one).
    float getDuration() const { return m_duration; }

protected:
    explicit Action(float duration) : m_duration(duration) {}

    Node* m_target = nullptr;
    float m_duration;
};

/// An action with a fixed duration driven by update(t).
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    /// Applies progress t in [0, 1].
    virtual void update(float t) = 0;
    float getElapsed() const { return float(m_elapsed); }

protected:
    explicit ActionInterval(float duration) : Action(duration) {}

private:
    // Double, so that many uneven frames add up to the duration without drift.
    double m_elapsed = 0.0;
    bool m_firstTick = true;
};

}  // namespace qe
