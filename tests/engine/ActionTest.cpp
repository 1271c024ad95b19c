/*
 * Runs actions on a node with fixed frame times and checks the values they leave and the frame in
 * which callbacks fire. The fixture owns one node. A test starts actions on it with runAction(),
 * then feeds time in, usually through step(), which makes one ActionManager update per value.
 * Finished actions are compared exactly, because they must land on their target and not merely
 * near it. Positions and scales read midway are compared with a tolerance.
 */
#include <vector>

#include "EngineFixture.h"
#include "qe/ActionManager.h"
#include "qe/CallFuncN.h"
#include "qe/DelayTime.h"
#include "qe/FadeIn.h"
#include "qe/FadeOut.h"
#include "qe/FadeTo.h"
#include "qe/JumpTo.h"
#include "qe/MoveBy.h"
#include "qe/MoveTo.h"
#include "qe/Repeat.h"
#include "qe/RepeatForever.h"
#include "qe/RotateBy.h"
#include "qe/RotateTo.h"
#include "qe/ScaleTo.h"
#include "qe/Scheduler.h"
#include "qe/Sequence.h"
#include "qe/Spawn.h"
#include "qe/TintTo.h"

namespace qe::test {
namespace {

class ActionTest : public EngineTest {
protected:
    // The base fixture comes up first and goes down last, so the node is created and released
    // while it is in place. The retain() here is paired with the release() in TearDown(), which
    // keeps the node alive for the whole test whatever the actions do.
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        node->retain();
    }
    void TearDown() override {
        node->release();
        EngineTest::TearDown();
    }
    // Uneven frame times whose sum is not a round number of any of them.
    static void step(const std::vector<float>& dts) {
        for (float dt : dts) {
            ActionManager::getInstance().update(dt);
        }
    }
    Node* node = nullptr;
};

// The frames add up to 0.747 s against a duration of 0.7 s. After the third frame 0.457 s have
// passed, so the end falls inside the fourth, and the surplus 0.047 s must not push any value past
// its target. The start values are odd fractions, so that a result built up from rounded steps
// would show a difference.
TEST_F(ActionTest, IntervalActionsEndExactlyOnTheirTargetWhateverTheFrames) {
    node->setPosition(3.3f, -7.1f);
    node->setOpacity(10);
    node->setScale(0.3f);
    node->setRotation(12.7f);
    node->setColor(Color3B(1, 2, 3));
    node->runAction(MoveTo::create(0.7f, Vec2(100.1f, 200.7f)));
    node->runAction(ScaleTo::create(0.7f, 1.7f, 0.9f));
    node->runAction(FadeTo::create(0.7f, 201));
    node->runAction(RotateTo::create(0.7f, -33.3f));
    node->runAction(TintTo::create(0.7f, Color3B(200, 100, 7)));
    step({0.13f, 0.31f, 0.017f, 0.29f});
    EXPECT_EQ(node->getPosition(), Vec2(100.1f, 200.7f));
    EXPECT_EQ(node->getScaleX(), 1.7f);
    EXPECT_EQ(node->getScaleY(), 0.9f);
    EXPECT_EQ(node->getOpacity(), 201);
    EXPECT_EQ(node->getRotation(), -33.3f);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 7));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The second step goes from 0.5 s to 1.5 s of a 2 s move, so progress is 0.25 and then 0.75. The
// position follows from the total time alone: 100 × 0.75 = 75, however the time was cut into
// frames.
TEST_F(ActionTest, IntervalActionsArePureFunctionsOfProgress) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(2.0f, Vec2(100, 50)));
    step({0.5f});
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 12.5f);
    step({1.0f});
    EXPECT_FLOAT_EQ(node->getPositionX(), 75.0f);
}

// The frames add up to 0.35 s, past the 0.3 s duration. The node must still end at start plus
// delta, (10 + 5, 20 - 5) and 30 + 90, without applying the surplus time.
TEST_F(ActionTest, ByActionsAreRelativeToTheStart) {
    node->setPosition(10, 20);
    node->setRotation(30);
    node->runAction(MoveBy::create(0.3f, Vec2(5, -5)));
    node->runAction(RotateBy::create(0.3f, 90));
    step({0.1f, 0.1f, 0.15f});
    EXPECT_EQ(node->getPosition(), Vec2(15, 15));
    EXPECT_EQ(node->getRotation(), 120.0f);
}

TEST_F(ActionTest, FadesStartFromTheCurrentOpacity) {
    struct Case {
        uint8_t start;
        Action* (*make)();
        uint8_t half;
        uint8_t end;
    };
    // Each half value lies midway between start and end: 55 + (255 - 55) / 2 = 155, 200 / 2 = 100,
    // and 100 - (100 - 50) / 2 = 75. A fade in that began from 0 would give another half value.
    const Case cases[] = {
        {55, [] { return static_cast<Action*>(FadeIn::create(1.0f)); }, 155, 255},
        {200, [] { return static_cast<Action*>(FadeOut::create(1.0f)); }, 100, 0},
        {100, [] { return static_cast<Action*>(FadeTo::create(1.0f, 50)); }, 75, 50},
    };
    // The cases share one node, so each fade has to be finished by its second step before the next
    // case sets a new start opacity.
    for (const Case& c : cases) {
        node->setOpacity(c.start);
        node->runAction(c.make());
        step({0.5f});
        EXPECT_EQ(node->getOpacity(), c.half);
        step({0.5f});
        EXPECT_EQ(node->getOpacity(), c.end);
    }
}

TEST_F(ActionTest, JumpToArcsOverEachHopAndLandsOnTheTarget) {
    node->setPosition(0, 0);
    node->runAction(JumpTo::create(1.0f, Vec2(100, 40), 30.0f, 2));
    // t = 0.125: the first hop is a quarter through (frac 0.25): 30 × 4 × 0.25 × 0.75 = 22.5.
    step({0.125f});
    // The straight line to the target is at (12.5, 5) here, and the hop's height is added to its
    // y.
    EXPECT_FLOAT_EQ(node->getPositionX(), 12.5f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 5.0f + 22.5f);
    // t = 0.5: between the hops, on the line.
    step({0.375f});
    EXPECT_NEAR(node->getPositionY(), 20.0f, 1e-4f);
    // t = 0.75: top of the second hop.
    step({0.25f});
    // The line is at 40 × 0.75 = 30 and the hop adds its full height of 30. The last step then
    // brings the total to 1.05 s, past the end, where no height may be left over.
    EXPECT_FLOAT_EQ(node->getPositionY(), 30.0f + 30.0f);
    step({0.3f});
    EXPECT_EQ(node->getPosition(), Vec2(100, 40));
}

TEST_F(ActionTest, SequenceCarriesOvershootAndItsCallbackRunsInTheLastFrame) {
    int calls = 0;
    // Starts at -1, which is no frame index, so a callback that never ran cannot look like one
    // that ran in frame 0.
    int callFrame = -1;
    int frame = 0;
    node->setPosition(0, 0);
    node->runAction(Sequence::create({ScaleTo::create(0.4f, 2.0f), MoveTo::create(0.4f, Vec2(8, 8)),
                                      DelayTime::create(0.2f), CallFuncN::create([&](Node* n) {
                                          ++calls;
                                          callFrame = frame;
                                          EXPECT_EQ(n, node);
                                      })}));
    // 1.0 s in uneven frames; the boundaries fall inside frames.
    const std::vector<float> dts = {0.3f, 0.25f, 0.05f, 0.3f, 0.1f};
    // The running time after each frame is 0.3, 0.55, 0.6, 0.9 and 1.0 s. The scaling ends at 0.4
    // s inside frame 1 and the move at 0.8 s inside frame 3. The delay ends with frame 4, and the
    // callback has to run in that same frame, since no further one follows.
    for (float dt : dts) {
        ActionManager::getInstance().update(dt);
        ++frame;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callFrame, 4);
    EXPECT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getPosition(), Vec2(8, 8));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceMidwayShowsTheSecondActionAdvancedByTheOvershoot) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create({DelayTime::create(0.5f), MoveTo::create(1.0f, Vec2(100, 0))}));
    step({0.75f});  // 0.25 s into the move
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
}

// The moves need 0.4 s together, so a single frame of 5 s has to pass through all four parts. Both
// callbacks must run even though no frame ends on them.
TEST_F(ActionTest, OneLongFrameRunsAWholeSequence) {
    int calls = 0;
    node->runAction(Sequence::create({MoveTo::create(0.2f, Vec2(1, 1)), CallFuncN::create([&](Node*) { ++calls; }),
                                      MoveTo::create(0.2f, Vec2(2, 2)), CallFuncN::create([&](Node*) { ++calls; })}));
    step({5.0f});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getPosition(), Vec2(2, 2));
}

// After 0.3 s the 0.2 s move is done and rests on its target, while the scaling is halfway from 1
// to 3. The callback has to wait for the longer action, which ends at 0.6 s.
TEST_F(ActionTest, SpawnRunsTogetherAndEndsWithTheLongest) {
    int calls = 0;
    node->runAction(Sequence::create({Spawn::create({MoveTo::create(0.2f, Vec2(10, 0)), ScaleTo::create(0.6f, 3.0f)}),
                                      CallFuncN::create([&](Node*) { ++calls; })}));
    step({0.3f});
    EXPECT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(calls, 0);
    step({0.3f});
    EXPECT_EQ(node->getScale(), 3.0f);
    EXPECT_EQ(calls, 1);
}

// A pass lasts 0.3 s. After 0.5 s the second pass is already 0.2 s old, so the 0.4 s step finishes
// it at 0.6 s and the third at 0.9 s. If each pass started from zero at a frame boundary, the
// third would not be complete.
TEST_F(ActionTest, RepeatCarriesOvershootIntoTheNextPass) {
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.3f), CallFuncN::create([&](Node*) { ++calls; })}), 3));
    step({0.25f, 0.25f});  // 0.5 s: one pass
    EXPECT_EQ(calls, 1);
    step({0.4f});  // 0.9 s: three passes
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsTimeAcrossPasses) {
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(Sequence::create({MoveTo::create(0.25f, Vec2(1, 0)), MoveTo::create(0.25f, Vec2(0, 0))})));
    // 125 frames of 0.045 s and one of 0.5 s: 6.125 s, that is 12 passes and halfway along the
    // first move of the 13th. Lost overshoot would show as a lag here.
    for (int i = 0; i < 125; ++i) {
        step({0.045f});
    }
    step({0.5f});
    EXPECT_NEAR(node->getPositionX(), 0.5f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// The step passes no time at all, so progress cannot be worked out as elapsed time over duration.
// The actions must reach their targets anyway and be removed.
TEST_F(ActionTest, ZeroDurationActionsCompleteOnTheirFirstStep) {
    node->runAction(MoveTo::create(0.0f, Vec2(4, 5)));
    node->runAction(FadeOut::create(0.0f));
    step({0.0f});
    EXPECT_EQ(node->getPosition(), Vec2(4, 5));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The repeated action takes no time, so no amount of frame time is ever used up by it. One run per
// update is what keeps the repetition from looping without end inside a frame.
TEST_F(ActionTest, RepeatForeverOfInstantActionsRunsOncePerFrame) {
    int calls = 0;
    node->runAction(RepeatForever::create(CallFuncN::create([&](Node*) { ++calls; })));
    step({0.1f, 0.1f, 0.1f});
    EXPECT_EQ(calls, 3);
}

// The time goes in through the Scheduler here, because step() feeds ActionManager directly and
// would bypass the scale. 0.25 s at a scale of 2 is 0.5 s of a 1 s move, hence 50.
TEST_F(ActionTest, TimeScaleScalesActions) {
    Scheduler::getInstance().setTimeScale(2.0f);
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(1.0f, Vec2(100, 0)));
    Scheduler::getInstance().update(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
}

TEST_F(ActionTest, StoppingAnActionLeavesTheNodeWhereItWas) {
    node->setPosition(0, 0);
    Action* move = node->runAction(MoveTo::create(1.0f, Vec2(100, 0)));
    step({0.5f});
    node->stopAction(move);
    step({1.0f});
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Both callbacks are instant, so the second would normally follow in the same step. Stopping from
// inside the first must cut the sequence off there, and the second step shows that the rest was
// not merely postponed.
TEST_F(ActionTest, CallbackThatStopsAllActionsEndsItsSequence) {
    int later = 0;
    node->runAction(Sequence::create({CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                      CallFuncN::create([&](Node*) { ++later; })}));
    step({0.1f, 0.1f});
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The inner action is added while the manager is in the middle of an update. It must wait for the
// next update and must not be lost.
TEST_F(ActionTest, ActionStartedInACallbackRunsFromTheNextStep) {
    int second = 0;
    node->runAction(CallFuncN::create([&](Node* n) { n->runAction(CallFuncN::create([&](Node*) { ++second; })); }));
    step({0.1f});
    EXPECT_EQ(second, 0);
    step({0.1f});
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace qe::test
