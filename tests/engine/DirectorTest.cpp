/*
 * Steps the director through single frames and checks its frame and time counters, its stop and
 * end requests, and how it switches scenes. A scene asked for takes over only inside a frame, so
 * the tests run at least one between the request and the check. Results are read from the
 * director, from a probe node, from a destruction counter or from the trace file.
 */
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "HeadlessEngine.h"
#include "qe/ActionManager.h"
#include "qe/RepeatForever.h"
#include "qe/ScaleTo.h"
#include "qe/Scheduler.h"
#include "qe/Trace.h"

// A scene class outside any namespace, as the game's screens are.
class TracedScene : public qe::Scene {};

namespace qe::test {
namespace {

using DirectorTest = EngineTest;

// Logs what the director reports while an update is running, which shows whether the counters
// advance before or after the updates of a frame.
class FrameProbe : public Node {
public:
    static FrameProbe* create() {
        auto* p = new FrameProbe();
        p->init();
        p->autorelease();
        return p;
    }
    void update(float) override {
        frames.push_back(Director::getInstance().getTotalFrames());
        times.push_back(Director::getInstance().getTotalTime());
    }
    std::vector<uint64_t> frames;
    std::vector<double> times;
};

TEST_F(DirectorTest, FramesCountFromZeroAndTimeIsTheGameTimeBeforeTheFrame) {
    auto* probe = FrameProbe::create();
    // The probe has no parent, so this reference alone keeps it alive once the pool drains at the
    // end of the first frame.
    probe->retain();
    probe->scheduleUpdate();
    EXPECT_EQ(Director::getInstance().getTotalFrames(), 0u);
    // 0.25 and its sums are exact in binary, so the times can be compared without a tolerance.
    frames(3, 0.25f);
    EXPECT_EQ(probe->frames, (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_EQ(probe->times, (std::vector<double>{0.0, 0.25, 0.5}));
    EXPECT_EQ(Director::getInstance().getTotalFrames(), 3u);
    probe->release();
}

TEST_F(DirectorTest, StoppedLoopRunsNothingUntilStartedAgain) {
    auto* probe = FrameProbe::create();
    probe->retain();
    probe->scheduleUpdate();
    Director::getInstance().stopAnimation();
    // A stopped loop does not count these two calls either, which is why the first frame after the
    // restart is number 0.
    frames(2, 0.016f);
    EXPECT_TRUE(probe->frames.empty());
    EXPECT_EQ(Director::getInstance().getTotalFrames(), 0u);
    Director::getInstance().startAnimation();
    frames(1, 0.016f);
    EXPECT_EQ(probe->frames, (std::vector<uint64_t>{0}));
    probe->release();
}

TEST_F(DirectorTest, EachSceneSwitchIsTracedWithTheSceneClassName) {
    const std::string path = qetest::makeTempDir() + "/trace.jsonl";
    ASSERT_TRUE(Trace::getInstance().open(path));
    auto* scene = new TracedScene();
    scene->init();
    scene->autorelease();
    Director::getInstance().runWithScene(scene);
    frames(2, 0.016f);
    // Frames 0 and 1 have run by now, so this switch happens in frame 2 and is traced with that
    // number. The first one took place in frame 0.
    Director::getInstance().replaceScene(Scene::create());
    frames(1, 0.016f);
    Trace::getInstance().close();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "{\"frame\":0,\"event\":\"scene\",\"name\":\"TracedScene\"}\n"
              "{\"frame\":2,\"event\":\"scene\",\"name\":\"Scene\"}\n");
}

TEST_F(DirectorTest, ReplacingTwiceInOneFrameRunsOnlyTheLastScene) {
    int deaths = 0;
    auto* first = new Scene();
    first->addChild(CountedNode::create(&deaths));
    first->autorelease();
    Scene* second = Scene::create();
    Director::getInstance().runWithScene(first);
    // No frame has run since the first request, so this one takes its place before that scene ever
    // starts.
    Director::getInstance().replaceScene(second);
    frames(1, 0.016f);
    EXPECT_EQ(Director::getInstance().getRunningScene(), second);
    EXPECT_EQ(deaths, 1);  // the first scene never ran and went with the pool
}

// A scene that never runs goes with its endless actions and updates, whether another scene or
// the running one is asked for after it.
TEST_F(DirectorTest, APendingSceneThatIsReplacedIsCleanedUpAndFreed) {
    Director& director = Director::getInstance();
    Scene* running = Scene::create();
    director.runWithScene(running);
    frames(1, 0.016f);
    // The first round replaces the pending scene with a new one, the second goes back to the scene
    // already running.
    for (const bool backToTheRunning : {false, true}) {
        SCOPED_TRACE(backToTheRunning ? "the running scene asked for" : "another scene asked for");
        // The counts are a baseline taken before the pending scene adds anything, as the running
        // scene may have entries of its own.
        const std::size_t actionsBefore = ActionManager::getInstance().getNumberOfRunningActions();
        const std::size_t updatesBefore = Scheduler::getInstance().getScheduledCount();
        int deaths = 0;
        auto* pending = new Scene();
        pending->autorelease();
        Node* pulse = CountedNode::create(&deaths);
        pending->addChild(pulse);
        // This action never finishes by itself, so the count can only return to the baseline if
        // the abandoned scene is cleaned up.
        pulse->runAction(RepeatForever::create(ScaleTo::create(0.5f, 1.1f)));
        pulse->scheduleUpdate();
        director.replaceScene(pending);
        director.replaceScene(backToTheRunning ? running : Scene::create());
        frames(2, 0.016f);
        EXPECT_EQ(deaths, 1);
        if (backToTheRunning) {
            EXPECT_EQ(director.getRunningScene(), running);
            EXPECT_EQ(ActionManager::getInstance().getNumberOfRunningActions(), actionsBefore);
            EXPECT_EQ(Scheduler::getInstance().getScheduledCount(), updatesBefore);
        }
        // After the first round another scene is running. Without this the second round would ask
        // for the scene that was replaced.
        running = director.getRunningScene();
    }
}

// The flag is raised, yet the next frame still runs and is counted; leaving the loop is up to the
// caller.
TEST_F(DirectorTest, EndIsOnlyARequestToTheHost) {
    Director::getInstance().end();
    EXPECT_TRUE(Director::getInstance().isEndRequested());
    frames(1, 0.016f);
    EXPECT_EQ(Director::getInstance().getTotalFrames(), 1u);
}

}  // namespace
}  // namespace qe::test
