/*
 * Tests when nodes and scenes are freed, and whether the scheduler, action manager and event
 * dispatcher let go of them. Each test gives counted objects a pointer to its local death tally,
 * steps whole frames with a count and a time step, then compares the tally. A new object's first
 * reference belongs to the pool, which drops it during the next frame; from then on a parent, a
 * running action or an explicit retain has to keep it. Destructors write through the tally
 * pointer, so counted objects must be gone before the test function returns.
 */
#include <vector>

#include "EngineFixture.h"
#include "qe/ActionManager.h"
#include "qe/AutoreleasePool.h"
#include "qe/CallFuncN.h"
#include "qe/DelayTime.h"
#include "qe/Event.h"
#include "qe/EventDispatcher.h"
#include "qe/EventListenerKeyboard.h"
#include "qe/EventListenerTouchAllAtOnce.h"
#include "qe/InputQueue.h"
#include "qe/Layer.h"
#include "qe/MoveBy.h"
#include "qe/RepeatForever.h"
#include "qe/Scheduler.h"
#include "qe/Sequence.h"

namespace qe::test {
namespace {

using OwnershipTest = EngineTest;

// A node whose update runs a function, so tests can change the tree from inside updates.
class ScriptedNode : public CountedNode {
public:
    using CountedNode::CountedNode;
    // The caller does not own the result: the reference from new is handed to the pool, so the
    // node needs a parent or a retain before the next frame drains it.
    static ScriptedNode* create(int* deaths) {
        auto* node = new ScriptedNode(deaths);
        node->init();
        node->autorelease();
        return node;
    }
    void update(float dt) override {
        // Counted before the function runs, so no member is touched after a call that may have
        // removed this node.
        ++updates;
        if (onUpdate) {
            onUpdate(dt);
        }
    }
    // May stay empty, and updates are then only counted. The function is stored inside the node it
    // may remove, so the node has to outlive the call.
    std::function<void(float)> onUpdate;
    int updates = 0;
};

// Counts exits and clean-ups, then passes each on to Scene so the normal teardown still happens.
// The constructor runs init() itself, which is why tests pair a plain new with autorelease.
class CountedScene : public Scene {
public:
    explicit CountedScene(int* deaths) : m_deaths(deaths) { init(); }
    ~CountedScene() override { ++*m_deaths; }
    void onExit() override {
        ++exits;
        Scene::onExit();
    }
    void cleanup() override {
        ++cleanups;
        Scene::cleanup();
    }
    int exits = 0;
    int cleanups = 0;

private:
    int* m_deaths;
};

TEST_F(OwnershipTest, NewObjectsLiveUntilThePoolDrainsUnlessRetained) {
    int deaths = 0;
    auto* lonely = new CountedNode(&deaths);
    EXPECT_EQ(lonely->getReferenceCount(), 1u);
    lonely->autorelease();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(lonely));

    Node* parent = Node::create();
    // Holds the parent across the frame below, where the pool lets go; the release at the end of
    // the test balances it.
    parent->retain();
    parent->addChild(CountedNode::create(&deaths));

    frames(1, 0.016f);
    EXPECT_EQ(deaths, 1);  // the lonely one
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    // The pool gave up the child in the frame above, so the parent's reference is the last one and
    // removal frees it at once, with no further frame.
    parent->removeAllChildren();
    EXPECT_EQ(deaths, 2);
    parent->release();
}

TEST_F(OwnershipTest, ReplacedSceneSwitchesAfterTheNextSchedulerStepAndIsFreedWithItsTree) {
    int deaths = 0;
    auto* first = new CountedScene(&deaths);
    first->autorelease();
    first->addChild(CountedNode::create(&deaths));
    Director::getInstance().runWithScene(first);
    frames(1, 0.016f);
    ASSERT_EQ(Director::getInstance().getRunningScene(), first);
    EXPECT_TRUE(first->getChildren()[0]->isRunning());

    auto* second = new CountedScene(&deaths);
    second->autorelease();
    Scene* seenByUpdate = nullptr;
    auto* probe = ScriptedNode::create(&deaths);
    probe->onUpdate = [&](float) { seenByUpdate = Director::getInstance().getRunningScene(); };
    probe->scheduleUpdate();
    second->addChild(probe);
    // Only requests the switch. The probe is already scheduled, so its update runs in the coming
    // frame and records which scene is current at that moment.
    Director::getInstance().replaceScene(second);
    EXPECT_EQ(Director::getInstance().getRunningScene(), first);

    frames(1, 0.016f);
    EXPECT_EQ(seenByUpdate, first);  // updates of the frame still see the old scene
    EXPECT_EQ(Director::getInstance().getRunningScene(), second);
    EXPECT_TRUE(probe->isRunning());
    EXPECT_EQ(deaths, 2);  // the first scene and its child

    // The nodes still alive count into this function's local, so they go before it does.
    Director::getInstance().reset();
    // Two more than before: the second scene and its probe.
    EXPECT_EQ(deaths, 4);
}

TEST_F(OwnershipTest, ReplacingABusySceneFreesEverythingAndLeavesNothingRegistered) {
    int deaths = 0;
    auto* busy = new CountedScene(&deaths);
    busy->autorelease();
    // 50 layers of 10 nodes make 500 counted nodes. The layers are plain and add nothing to the
    // tally, so with the scene itself 501 deaths are expected.
    for (int i = 0; i < 50; ++i) {
        auto* layer = Layer::create();
        layer->setKeyboardEnabled(true);
        busy->addChild(layer);
        for (int j = 0; j < 10; ++j) {
            auto* n = ScriptedNode::create(&deaths);
            n->scheduleUpdate();
            // Never ends by itself, so the count of running actions can reach zero only if the
            // teardown removes it.
            n->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
            auto* touch = EventListenerTouchAllAtOnce::create();
            touch->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {};
            EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(touch, n);
            layer->addChild(n);
        }
    }
    Director::getInstance().runWithScene(busy);
    frames(3, 0.05f);
    EXPECT_EQ(ActionManager::getInstance().getNumberOfRunningActions(), 500u);

    // The new scene is empty, so whatever is still registered after the swap would be left over
    // from the old one.
    Director::getInstance().replaceScene(Scene::create());
    frames(1, 0.05f);
    EXPECT_EQ(deaths, 501);
    EXPECT_EQ(ActionManager::getInstance().getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Scheduler::getInstance().getScheduledCount(), 0u);
    EXPECT_EQ(EventDispatcher::getInstance().getListenerCount(), 0u);
}

TEST_F(OwnershipTest, OldSceneGetsExitAndCleanupBeforeItGoes) {
    int deaths = 0;
    auto* old = new CountedScene(&deaths);
    // Raises the count to two; autorelease then gives up only the first reference, and the scene
    // can still be read after the director has dropped it.
    old->retain();  // kept alive to look at it afterwards
    old->autorelease();
    Director::getInstance().runWithScene(old);
    frames(1, 0.016f);
    Director::getInstance().replaceScene(Scene::create());
    frames(1, 0.016f);
    EXPECT_EQ(old->exits, 1);
    EXPECT_EQ(old->cleanups, 1);
    EXPECT_FALSE(old->isRunning());
    // Director and pool have both let go by now, so this is the last reference and the scene dies
    // here.
    old->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(OwnershipTest, CallbackMayRemoveItsOwnNode) {
    int deaths = 0;
    Scene* scene = runningScene();
    auto* doomed = CountedNode::create(&deaths);
    scene->addChild(doomed);
    // The 0.2 s frame outlasts the 0.1 s delay, so the callback runs with time left over for the
    // move behind it. The removal has to stop the sequence from inside its own step, without going
    // on to move a removed node.
    doomed->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                        MoveBy::create(1.0f, Vec2(5, 5))}));
    frames(1, 0.2f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(ActionManager::getInstance().getNumberOfRunningActions(), 0u);
}

TEST_F(OwnershipTest, RunningActionKeepsADetachedNodeAliveUntilItEnds) {
    int deaths = 0;
    Scene* scene = runningScene();
    auto* node = CountedNode::create(&deaths);
    scene->addChild(node);
    // Two frames of 0.25 s make up the full 0.5 s: after the first the action still holds the
    // node, after the second it has ended and the node goes.
    node->runAction(MoveBy::create(0.5f, Vec2(1, 1)));
    node->removeFromParentAndCleanup(false);  // no clean-up: the action goes on
    frames(1, 0.25f);
    EXPECT_EQ(deaths, 0);
    frames(1, 0.25f);
    EXPECT_EQ(deaths, 1);
}

TEST_F(OwnershipTest, UpdateMayRemoveASiblingThatWouldUpdateLater) {
    int deaths = 0;
    Scene* scene = runningScene();
    auto* first = ScriptedNode::create(&deaths);
    auto* second = ScriptedNode::create(&deaths);
    scene->addChild(first);
    scene->addChild(second);
    first->scheduleUpdate();
    second->scheduleUpdate();
    // Captures by reference, so clearing the pointer here keeps the second frame from touching the
    // freed sibling. The first node was scheduled earlier, so its update comes while the sibling's
    // is still pending.
    first->onUpdate = [&](float) {
        if (second != nullptr) {
            second->removeFromParent();
            second = nullptr;
        }
    };
    frames(2, 0.016f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(Scheduler::getInstance().getScheduledCount(), 1u);

    // The surviving node counts into this function's local, so it goes before it does.
    Director::getInstance().reset();
    EXPECT_EQ(deaths, 2);
}

TEST_F(OwnershipTest, UpdateMayRemoveItsOwnNode) {
    int deaths = 0;
    Scene* scene = runningScene();
    auto* self = ScriptedNode::create(&deaths);
    scene->addChild(self);
    self->scheduleUpdate();
    // The node must stay alive until this function returns, as the function is its own member. The
    // second frame would call through a freed node if the scheduler still listed it.
    self->onUpdate = [self](float) { self->removeFromParent(); };
    frames(2, 0.016f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Scheduler::getInstance().getScheduledCount(), 0u);
}

TEST_F(OwnershipTest, HandlerMayRemoveItsOwnNodeAndTheNextListenerOfThatNodeIsSkipped) {
    int deaths = 0;
    int secondHeard = 0;
    Scene* scene = runningScene();
    auto* node = CountedNode::create(&deaths);
    scene->addChild(node);
    auto* first = EventListenerKeyboard::create();
    // Removing the node drops both of its listeners while the dispatcher is still delivering the
    // key, so it must not go on to the second one.
    first->onKeyPressed = [node](int, Event*) { node->removeFromParent(); };
    auto* second = EventListenerKeyboard::create();
    second->onKeyPressed = [&](int, Event*) { ++secondHeard; };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(first, node);
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(second, node);
    // The press waits in the queue until the next frame delivers it.
    InputQueue::getInstance().pushKey(6, true);
    frames(1, 0.016f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(secondHeard, 0);
    EXPECT_EQ(EventDispatcher::getInstance().getListenerCount(), 0u);
}

// With clean-up skipped, destroying the node has to undo its update and its listener.
TEST_F(OwnershipTest, DestroyedNodeLeavesNothingBehindEvenWithoutCleanup) {
    int deaths = 0;
    Scene* scene = runningScene();
    auto* node = ScriptedNode::create(&deaths);
    scene->addChild(node);
    node->scheduleUpdate();
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), node);
    node->removeFromParentAndCleanup(false);  // no actions hold it: it goes with the pool
    frames(1, 0.016f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Scheduler::getInstance().getScheduledCount(), 0u);
    EXPECT_EQ(EventDispatcher::getInstance().getListenerCount(), 0u);
    InputQueue::getInstance().pushKey(6, true);
    frames(1, 0.016f);  // nothing dangles into a freed node
}

}  // namespace
}  // namespace qe::test
