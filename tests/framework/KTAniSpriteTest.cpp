/*
 * Plays a KTAniSprite with hand-picked time steps and checks two results: the frame on show and
 * the order of the callbacks. The fixture builds six cached frames and one sprite, and its
 * recorder turns callbacks into strings that the tests compare. Most tests pass time straight to
 * update(), while two let the engine's main loop play the sprite, which covers scheduling as well.
 * A test that wants fewer frames calls useFrames() before animation(), because handing over a list
 * ends the animation in progress.
 */
#include "framework/KTAniSprite.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <gmock/gmock.h>

#include "KitTestSupport.h"
#include "framework/AniSpriteCallback.h"
#include "qe/Scheduler.h"

using testing::ElementsAre;
using namespace kittest;

namespace {

// Logs callbacks in arrival order. The two optional hooks run after their event is logged, so
// whatever a hook triggers on the sprite is listed behind it.
struct Recorder : AniSpriteCallback {
    std::vector<std::string> events;
    std::function<void(KTAniSprite*)> onFinished;
    std::function<void(KTAniSprite*)> onChanged;

    void onAniStart(KTAniSprite*) override { events.push_back("start"); }
    void onAniChanged(KTAniSprite* s) override {
        events.push_back("step " + std::to_string(s->getCurrentStep()));
        if (onChanged) {
            onChanged(s);
        }
    }
    void onAniLoopFinished(KTAniSprite*) override { events.push_back("loop"); }
    void onAniFinished(KTAniSprite* s) override {
        events.push_back("finished");
        if (onFinished) {
            onFinished(s);
        }
    }
};

// Six differently coloured 10 × 10 frames.
class AniSpriteTest : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        sheet = makeSheet(60, 10, 6, 1, {RED, GREEN, BLUE, WHITE});
        frames = makeFrames("anisprite_test", sheet, 6, 1);
        sprite = new KTAniSprite();
        sprite->createAniSprite(&frames);
        // Balanced by release() in TearDown, so the sprite outlives being taken out of a scene in
        // the middle of a test.
        sprite->retain();
        sprite->setCallback(&recorder);
    }
    void TearDown() override {
        // Tests hand the sprite lists from their own stack.
        sprite->stop();
        sprite->release();
    }

    /// The frame index on show now.
    int shown() const {
        for (std::size_t k = 0; k < frames.size(); ++k) {
            if (sprite->isFrameDisplayed(frames[k])) {
                return static_cast<int>(k);
            }
        }
        // No frame of the fixture's present list is on show; after useFrames(3) that list holds
        // only indices 0 to 2.
        return -1;
    }

    // Shortens the fixture's own list, so count stays at six or below, and hands it over again so
    // the sprite works with the new length.
    void useFrames(std::size_t count) {
        frames.resize(count);
        sprite->setSpriteFrameList(&frames);
    }

    qe::Texture2D* sheet = nullptr;
    SpriteFrameList frames;
    KTAniSprite* sprite = nullptr;
    Recorder recorder;
};

TEST_F(AniSpriteTest, LongGameFramesSkipStepsButReportEachOne) {
    useFrames(4);
    sprite->animation(0.1f);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        // Two 0.1 s steps fit in one update: the first call goes 0, 1, 2 and the second 2, 3, 0.
        // Frames 1 and 3 are therefore reported but not seen between updates.
        sprite->update(0.2f);
        seen.push_back(shown());
    }
    EXPECT_THAT(seen, ElementsAre(2, 0, 2, 0));
    // On a wrap the new step 0 is reported first and the loop call follows it.
    EXPECT_THAT(recorder.events, ElementsAre("start", "step 1", "step 2", "step 3", "step 0", "loop", "step 1",
                                             "step 2", "step 3", "step 0", "loop"));
}

TEST_F(AniSpriteTest, TwoPassesWithUnevenFramesFinishAfterTenSteps) {
    useFrames(5);
    // Five frames of 0.045 s played twice make ten steps, or 0.45 s.
    sprite->animation(0.045f, 2);
    EXPECT_EQ(sprite->getLoopsLeft(), 2);
    for (float dt : {0.01f, 0.07f, 0.03f, 0.12f, 0.05f, 0.1f, 0.06f}) {  // 0.44 s
        sprite->update(dt);
    }
    EXPECT_TRUE(sprite->isAnimating());
    // Nine steps are over after 0.405 s, so at 0.44 s the tenth, frame 4 of the second pass, is
    // still running.
    EXPECT_EQ(shown(), 4);
    sprite->update(0.02f);  // 0.46 s > 10 × 0.045

    EXPECT_FALSE(sprite->isAnimating());
    EXPECT_FALSE(sprite->isUpdateScheduled());
    EXPECT_EQ(shown(), 4);
    // The single loop call stands between the passes. The last pass ends in "finished" with no
    // step back to 0, which is why frame 4 stays on show.
    EXPECT_THAT(recorder.events, ElementsAre("start", "step 1", "step 2", "step 3", "step 4", "step 0", "loop",
                                             "step 1", "step 2", "step 3", "step 4", "finished"));
    sprite->update(1.0f);
    EXPECT_EQ(recorder.events.back(), "finished");
}

TEST_F(AniSpriteTest, OnePassFinishesWithoutALoopCall) {
    useFrames(3);
    sprite->animation(0.1f, 1);
    // This gets 0.05 s into step 2; the next 0.06 s crosses the end of the pass at 0.3 s.
    sprite->update(0.25f);
    sprite->update(0.06f);
    EXPECT_THAT(recorder.events, ElementsAre("start", "step 1", "step 2", "finished"));
    EXPECT_EQ(shown(), 2);
}

TEST_F(AniSpriteTest, PlaysThroughTheEnginesFrameTick) {
    qe::Scene* scene = qetest::freshScene();
    scene->addChild(sprite);
    useFrames(3);
    sprite->animation(0.05f, 1);
    // Being scheduled is what lets the main loop reach the sprite, as this test does not call
    // update() itself.
    EXPECT_TRUE(sprite->isUpdateScheduled());
    for (float dt : {0.02f, 0.04f, 0.05f}) {  // 0.11 s: third step
        runFrame(dt);
    }
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(sprite->isAnimating());
    // The total is now 0.17 s, past the 0.15 s of the single pass, and finishing also takes the
    // update off the schedule.
    runFrame(0.06f);
    EXPECT_FALSE(sprite->isAnimating());
    EXPECT_FALSE(sprite->isUpdateScheduled());
}

TEST_F(AniSpriteTest, PlaysAgainAfterBeingTakenOutOfTheTreeMidAnimation) {
    qe::Scene* scene = qetest::freshScene();
    scene->addChild(sprite);
    useFrames(3);
    sprite->animation(0.05f);
    sprite->removeFromParent();  // clean-up switches the update off
    scene->addChild(sprite);
    // The first animation was not stopped, so animation() has to schedule the update again even
    // for a sprite that was already playing. Otherwise the frame below would leave it on frame 0.
    sprite->animation(0.05f, 1);
    EXPECT_TRUE(sprite->isUpdateScheduled());
    runFrame(0.06f);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AniSpriteTest, StopKeepsThePictureAndFiresNothing) {
    sprite->animation(0.1f);
    sprite->update(0.25f);
    // Drops the start and step entries, so anything recorded from here on would come from stop()
    // or from the update after it.
    recorder.events.clear();
    sprite->stop();
    sprite->update(1.0f);
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(sprite->isUpdateScheduled());
}

TEST_F(AniSpriteTest, EveryOverloadGivesItsStepCountIdsAndLoops) {
    std::vector<int> ids{5, 3, 1};
    // Eight ids for a sheet of six frames: with one common step time the sequence is cut to six
    // steps, and with the four durations below to four.
    std::vector<int> longIds{0, 1, 2, 3, 4, 5, 0, 1};
    std::vector<float> durations{0.1f, 0.1f, 0.1f, 0.1f};
    struct Case {
        const char* name;
        std::function<void()> start;
        int count;
        // Passes expected from getLoopsLeft() right after the start; -1 is what an overload
        // without a loop count gives, meaning it repeats.
        int loops;
        std::vector<int> pass;  // frames shown over one pass
    };
    KTAniSprite* s = sprite;
    // One int after the time is a loop count, two are a first and last frame, both included, so
    // (0.1f, 2, 4) has three steps. With durations the shorter sequence decides: the range 0 to 5
    // over four durations stops at frame 3.
    const std::vector<Case> cases = {
        {"t", [&] { s->animation(0.1f); }, 6, -1, {0, 1, 2, 3, 4, 5}},
        {"t loops", [&] { s->animation(0.1f, 3); }, 6, 3, {0, 1, 2, 3, 4, 5}},
        {"t ids", [&] { s->animation(0.1f, &ids); }, 3, -1, {5, 3, 1}},
        {"t long ids", [&] { s->animation(0.1f, &longIds); }, 6, -1, {0, 1, 2, 3, 4, 5}},
        {"t ids loops", [&] { s->animation(0.1f, &ids, 2); }, 3, 2, {5, 3, 1}},
        {"t range", [&] { s->animation(0.1f, 2, 4); }, 3, -1, {2, 3, 4}},
        {"t range loops", [&] { s->animation(0.1f, 1, 2, 5); }, 2, 5, {1, 2}},
        {"durations", [&] { s->animation(&durations); }, 4, -1, {0, 1, 2, 3}},
        {"durations loops", [&] { s->animation(&durations, 0); }, 4, 0, {0, 1, 2, 3}},
        {"durations ids", [&] { s->animation(&durations, &ids); }, 3, -1, {5, 3, 1}},
        {"durations long ids", [&] { s->animation(&durations, &longIds); }, 4, -1, {0, 1, 2, 3}},
        {"durations ids loops", [&] { s->animation(&durations, &ids, 4); }, 3, 4, {5, 3, 1}},
        {"durations range", [&] { s->animation(&durations, 3, 5); }, 3, -1, {3, 4, 5}},
        {"durations range loops", [&] { s->animation(&durations, 0, 5, 2); }, 4, 2, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Starts on top of the previous case's animation without a stop(), so a new start must
        // replace step count, ids and loops completely.
        c.start();
        EXPECT_EQ(sprite->getStepCount(), c.count) << c.name;
        EXPECT_EQ(sprite->getLoopsLeft(), c.loops) << c.name;
        std::vector<int> pass{shown()};
        // One update fewer than there are steps, because step 0 is on show from the start. An
        // update of exactly one step's length must move on by one.
        for (int i = 1; i < c.count; ++i) {
            sprite->update(0.1f);
            pass.push_back(shown());
        }
        EXPECT_EQ(pass, c.pass) << c.name;
    }
}

TEST_F(AniSpriteTest, PerStepDurationsCarryTheOvershoot) {
    std::vector<float> durations{0.1f, 0.3f, 0.05f};
    sprite->animation(&durations);
    sprite->update(0.35f);  // 0.1 of step 0, then 0.25 into step 1
    EXPECT_EQ(sprite->getCurrentStep(), 1);
    // Step 1 lasts 0.3 s and 0.25 s of it are gone.
    EXPECT_NEAR(sprite->getTimeLeft(), 0.05f, 1e-6f);
    // Of the 0.12 s, 0.05 ends step 1, 0.05 is all of step 2 and 0.02 goes into step 0, leaving
    // 0.08 of its 0.1 s.
    sprite->update(0.12f);  // through step 2 into the next pass
    EXPECT_EQ(sprite->getCurrentStep(), 0);
    EXPECT_NEAR(sprite->getTimeLeft(), 0.08f, 1e-6f);
    EXPECT_THAT(recorder.events, ElementsAre("start", "step 1", "step 2", "step 0", "loop"));
}

TEST_F(AniSpriteTest, RestartingEverySecondKeepsOneScheduledUpdate) {
    const std::size_t before = qe::Scheduler::getInstance().getScheduledCount();
    std::vector<int> ids{0, 2, 4};
    for (int second = 0; second < 100; ++second) {
        // Even seconds play 2 × 6 × 0.045 = 0.54 s and finish early; odd ones repeat and are still
        // running at the next start. Both kinds of restart are covered, and the last second, 99,
        // leaves its update scheduled.
        if (second % 2 == 0) {
            sprite->animation(0.045f, 2);
        } else {
            sprite->animation(0.1f, &ids);
        }
        for (int f = 0; f < 60; ++f) {
            sprite->update(1.0f / 60);
        }
    }
    EXPECT_EQ(qe::Scheduler::getInstance().getScheduledCount(), before + 1);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "start"), 100);
}

TEST_F(AniSpriteTest, ReceiverMayRestartTheAnimationWhenItFinishes) {
    useFrames(3);
    int restarts = 0;
    recorder.onFinished = [&](KTAniSprite* s) {
        // Counts both finishes but restarts on the first one only, or the test would go on
        // forever.
        if (restarts++ == 0) {
            s->animation(0.1f, 1);
        }
    };
    sprite->animation(0.1f, 1);
    sprite->update(0.35f);
    // Holds only if nothing the sprite does after onAniFinished undoes the restart. The 0.05 s
    // beyond the first pass is shorter than a step, so step 0 is current either way.
    EXPECT_TRUE(sprite->isAnimating());
    EXPECT_EQ(sprite->getCurrentStep(), 0);
    sprite->update(0.35f);
    EXPECT_FALSE(sprite->isAnimating());
    EXPECT_EQ(restarts, 2);
}

// A receiver that lets go of the sprite on the step that wraps gets no loop call; the
// animation plays on without a receiver.
TEST_F(AniSpriteTest, ReceiverMayLetGoOnTheWrappingStep) {
    useFrames(3);
    recorder.onChanged = [](KTAniSprite* s) {
        // The beginning is reported as "start", so a step 0 seen here is a wrap.
        if (s->getCurrentStep() == 0) {
            s->setCallback(nullptr);
        }
    };
    sprite->animation(0.1f);
    sprite->update(0.35f);
    EXPECT_EQ(shown(), 0);
    // Wraps a second time, now with no receiver to call.
    sprite->update(0.35f);
    EXPECT_THAT(recorder.events, ElementsAre("start", "step 1", "step 2", "step 0"));
    EXPECT_TRUE(sprite->isAnimating());
}

TEST_F(AniSpriteTest, StillPicturesAndSteps) {
    std::vector<float> durations{0.1f, 0.2f, 0.3f};
    std::vector<int> ids{4, 0, 5};
    sprite->animation(&durations, &ids);
    sprite->update(0.04f);

    // Goes through the ids, so step 2 is frame 5, and leaves the running time alone: 0.1 - 0.04 =
    // 0.06 s.
    sprite->setFrame(2);
    EXPECT_EQ(shown(), 5);
    EXPECT_NEAR(sprite->getTimeLeft(), 0.06f, 1e-6f);
    // Unlike setFrame(), this gives the chosen step its full duration, 0.2 s for step 1.
    sprite->setBreakFrame(1);
    EXPECT_EQ(shown(), 0);
    EXPECT_FLOAT_EQ(sprite->getTimeLeft(), 0.2f);

    // Takes an index into the frame list, not a step: frame 3 is not among the ids, and the
    // current step stays 1.
    sprite->setCurrendIdex(3);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(sprite->getCurrentStep(), 1);
    // One past the last index and a negative one are both ignored.
    sprite->setCurrendIdex(6);
    sprite->setCurrendIdex(-1);
    EXPECT_EQ(shown(), 3);

    // Even the same list resets the sprite to a still frame 0.
    sprite->setSpriteFrameList(&frames);
    EXPECT_FALSE(sprite->isAnimating());
    EXPECT_EQ(shown(), 0);
    EXPECT_FLOAT_EQ(sprite->getWidth(), 10);
    EXPECT_FLOAT_EQ(sprite->getHeight(), 10);
}

TEST(KTAniSprite, CutsTheWholeGridNamedAfterTheFile) {
    qetest::ensureEngine();
    ScopedAssetFolder assets;
    ASSERT_TRUE(assets.write("kit_ani_grid.png", sheetPicture(60, 40, 3, 2, {RED, GREEN, BLUE})));

    auto* sprite = new KTAniSprite("kit_ani_grid.png", 0, 0, 60, 40, 3, 2);
    SpriteFrameList* frames = sprite->getSpriteFrameList();
    ASSERT_EQ(frames->size(), 6u);
    auto& cache = qe::SpriteFrameCache::getInstance();
    EXPECT_EQ((*frames)[4], cache.getSpriteFrameByName("kit_ani_grid.png4"));
    // Cells are 60 / 3 by 40 / 2 pixels; cell 4 is column 1 of row 1, hence (20, 20).
    EXPECT_EQ((*frames)[4]->getRect(), qe::Rect(20, 20, 20, 20));
    EXPECT_TRUE(sprite->isFrameDisplayed((*frames)[0]));

    // A second sprite of the same sheet shares the cached frames.
    auto* again = new KTAniSprite();
    again->createAniSprite("kit_ani_grid.png", 0, 0, 60, 40, 3, 2);
    EXPECT_EQ(*again->getSpriteFrameList(), *frames);
    runFrame();
}

}  // namespace
