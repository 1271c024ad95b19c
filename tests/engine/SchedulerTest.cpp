/*
 * Drives the scheduler by hand, one update() call per simulated frame, and checks which nodes were
 * ticked and in what order. The nodes append their names to a log owned by the test, so the log's
 * contents are the observed behaviour. Nodes are reference counted: a test retains the top node it
 * works with and releases it at the end, while the children live through their parent.
 */
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "qe/AutoreleasePool.h"
#include "qe/Scheduler.h"

namespace qe::test {
namespace {

using SchedulerTest = EngineTest;

class Ticker : public Node {
public:
    // The log is borrowed and must outlive the node; a test therefore declares it before creating
    // any ticker.
    Ticker(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    static Ticker* create(std::vector<std::string>* log, const std::string& name) {
        auto* t = new Ticker(log, name);
        t->init();
        t->autorelease();
        return t;
    }
    void update(float dt) override {
        m_log->push_back(m_name);
        lastDt = dt;
        // The hook runs after the name and dt are recorded, so a node that switches itself off in
        // it still counts for this frame.
        if (onUpdate) {
            onUpdate();
        }
    }
    std::function<void()> onUpdate;
    float lastDt = 0.0f;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST_F(SchedulerTest, UpdatesRunInTheOrderTheyWereSwitchedOn) {
    std::vector<std::string> log;
    Node* root = Node::create();
    auto* a = Ticker::create(&log, "a");
    auto* b = Ticker::create(&log, "b");
    auto* c = Ticker::create(&log, "c");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    root->retain();
    c->scheduleUpdate();
    a->scheduleUpdate();
    b->scheduleUpdate();
    // The repeated call neither adds a second tick nor moves a: the order stays c, a, b, which
    // differs from the order of the children.
    a->scheduleUpdate();  // twice is once
    Scheduler::getInstance().update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_TRUE(a->isUpdateScheduled());
    a->unscheduleUpdate();
    EXPECT_FALSE(a->isUpdateScheduled());
    log.clear();
    Scheduler::getInstance().update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b"}));
    root->release();
}

TEST_F(SchedulerTest, SwitchingOnAndOffInsideAnUpdate) {
    std::vector<std::string> log;
    Node* root = Node::create();
    root->retain();
    auto* a = Ticker::create(&log, "a");
    auto* b = Ticker::create(&log, "b");
    auto* late = Ticker::create(&log, "late");
    root->addChild(a);
    root->addChild(b);
    root->addChild(late);
    a->scheduleUpdate();
    b->scheduleUpdate();
    // The list of scheduled nodes changes while it is being walked. Removals count at once, even
    // for nodes not yet reached; additions wait for the next update().
    a->onUpdate = [&] {
        b->unscheduleUpdate();  // b, later in this frame, hears nothing
        late->scheduleUpdate();  // starts with the next frame
        a->unscheduleUpdate();   // a switches itself off
    };
    Scheduler::getInstance().update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    log.clear();
    Scheduler::getInstance().update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
    root->release();
}

TEST_F(SchedulerTest, TimeScaleMultipliesTheUpdatesDt) {
    std::vector<std::string> log;
    auto* t = Ticker::create(&log, "t");
    t->retain();
    t->scheduleUpdate();
    Scheduler::getInstance().setTimeScale(1.1f);
    Scheduler::getInstance().update(0.5f);
    EXPECT_FLOAT_EQ(t->lastDt, 0.55f);
    t->release();
}

TEST_F(SchedulerTest, CleanupSwitchesTheUpdateOff) {
    std::vector<std::string> log;
    Node* parent = Node::create();
    parent->retain();
    auto* t = Ticker::create(&log, "t");
    parent->addChild(t);
    t->scheduleUpdate();
    // Called on the parent, yet it has to reach the child's update as well.
    parent->cleanup();
    EXPECT_FALSE(t->isUpdateScheduled());
    parent->release();
}

TEST_F(SchedulerTest, APausedAncestorHoldsUpdatesThroughTreeChanges) {
    std::vector<std::string> log;
    Node* root = Node::create();
    root->retain();
    Node* layer = Node::create();
    Node* group = Node::create();
    root->addChild(layer);
    layer->addChild(group);
    auto* deep = Ticker::create(&log, "deep");
    group->addChild(deep);
    deep->scheduleUpdate();
    // Runs one frame and tells whether anything ticked. Clearing first keeps names from earlier
    // frames out of the answer.
    auto step = [&] {
        log.clear();
        Scheduler::getInstance().update(0.016f);
        return !log.empty();
    };

    root->setPaused(true);
    EXPECT_TRUE(deep->isPausedInTree());
    EXPECT_FALSE(step());
    // A node pausing under a paused one, then the outer one resuming: still held.
    group->setPaused(true);
    root->setPaused(false);
    EXPECT_FALSE(step());
    group->setPaused(false);
    EXPECT_TRUE(step());

    // Moved under a paused node it waits; taken out again (kept alive) it runs.
    layer->setPaused(true);
    auto* late = Ticker::create(&log, "late");
    Node* branch = Node::create();
    branch->addChild(late);
    late->scheduleUpdate();
    layer->addChild(branch);
    EXPECT_TRUE(late->isPausedInTree());
    EXPECT_FALSE(step());
    branch->retain();
    // Passing false skips the cleanup, which would have switched the update of late off. The
    // retain before it keeps branch alive once layer lets go. deep stays under the paused layer,
    // so late must be the sole name in the log.
    layer->removeChild(branch, false);
    EXPECT_FALSE(late->isPausedInTree());
    EXPECT_TRUE(step());
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
    // A parent freed while its child lives on leaves the child unpaused.
    branch->setPaused(true);
    late->retain();
    // Two references to branch have to go before it is freed: the one retained above and the one
    // the autorelease pool still holds from create(). late is retained first, as it would
    // otherwise be freed along with its parent.
    branch->release();
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_FALSE(late->isPausedInTree());
    late->release();
    root->release();
}

}  // namespace
}  // namespace qe::test
