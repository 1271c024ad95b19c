/*
 * Feeds touches, keys and text into the input queue and checks what the listeners hear once a
 * frame has run. The fixture attaches one recording touch listener to a running scene; a test
 * pushes input, which stays queued until frames() runs the director's main loop, and then compares
 * the records with what it pushed. Records pile up in arrival order across frames, so the tests
 * find an event by its index. The text test adds keyboard listeners of its own, while touches
 * still reach the fixture's recorder.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "qe/Event.h"
#include "qe/EventDispatcher.h"
#include "qe/EventListenerKeyboard.h"
#include "qe/EventListenerTouchAllAtOnce.h"
#include "qe/InputQueue.h"
#include "qe/KeyCode.h"
#include "qe/Touch.h"

namespace qe::test {
namespace {

// One delivered touch, with its values copied at the time of the call. The copy is needed because
// a finger keeps the same Touch object from event to event while its locations change, so reading
// them after the frame would show only the latest.
struct Seen {
    EventTouch::Phase phase;
    int id;
    Vec2 location;
    Vec2 previous;
    Vec2 start;
    // Kept for identity only: tests compare this pointer and never read through it, so it doesn't
    // matter whether the touch still exists.
    const Touch* touch;
};

class InputQueueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base SetUp must come first, since its reset would drop a scene started earlier. The
        // scene has then run one frame before the listener is tied to it.
        Scene* scene = runningScene();
        auto* l = EventListenerTouchAllAtOnce::create();
        // One recorder serves all four callbacks; the phase taken from the event tells them apart.
        // A batch of touches adds one record per touch, in batch order.
        auto record = [this](const std::vector<Touch*>& touches, Event* e) {
            for (Touch* t : touches) {
                seen.push_back({static_cast<EventTouch*>(e)->getPhase(), t->getId(), t->getLocation(),
                                t->getPreviousLocation(), t->getStartLocation(), t});
            }
        };
        l->onTouchesBegan = record;
        l->onTouchesMoved = record;
        l->onTouchesEnded = record;
        l->onTouchesCancelled = record;
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(l, scene);
    }
    static void push(InputQueue::Kind kind, int id, float x, float y) {
        InputQueue::getInstance().pushTouches(kind, {{id, Vec2(x, y)}});
    }
    std::vector<Seen> seen;
};

TEST_F(InputQueueTest, ATouchKeepsItsObjectAndFollowsItsMoves) {
    push(InputQueue::Kind::TouchesBegan, 3, 10, 10);
    frames(1, 0.016f);
    push(InputQueue::Kind::TouchesMoved, 3, 20, 15);
    frames(1, 0.016f);
    // Two events for one finger in one frame: the end's previous location must be the (30, 25) of
    // this move, not the (20, 15) where the last frame left it.
    push(InputQueue::Kind::TouchesMoved, 3, 30, 25);
    push(InputQueue::Kind::TouchesEnded, 3, 35, 30);
    frames(1, 0.016f);
    ASSERT_EQ(seen.size(), 4u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.touch, seen[0].touch);
        EXPECT_EQ(s.id, 3);
        EXPECT_EQ(s.start, Vec2(10, 10));
    }
    EXPECT_EQ(seen[1].previous, Vec2(10, 10));
    EXPECT_EQ(seen[2].location, Vec2(30, 25));
    EXPECT_EQ(seen[2].previous, Vec2(20, 15));
    EXPECT_EQ(seen[3].phase, EventTouch::Phase::Ended);
    EXPECT_EQ(seen[3].location, Vec2(35, 30));
    EXPECT_EQ(seen[3].previous, Vec2(30, 25));
}

TEST_F(InputQueueTest, ATapWithinOneFrameIsDeliveredInOrder) {
    push(InputQueue::Kind::TouchesBegan, 0, 5, 5);
    push(InputQueue::Kind::TouchesEnded, 0, 5, 5);
    EXPECT_FALSE(InputQueue::getInstance().empty());
    frames(1, 0.016f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, EventTouch::Phase::Began);
    EXPECT_EQ(seen[1].phase, EventTouch::Phase::Ended);
    EXPECT_TRUE(InputQueue::getInstance().empty());
}

TEST_F(InputQueueTest, EndWithoutBeganStillArrivesWithAFreshTouch) {
    push(InputQueue::Kind::TouchesEnded, 7, 40, 50);
    push(InputQueue::Kind::TouchesCancelled, 8, 60, 70);
    frames(1, 0.016f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 7);
    EXPECT_EQ(seen[0].location, Vec2(40, 50));
    // With no began to remember, the previous location equals the location, so the touch seems not
    // to have moved.
    EXPECT_EQ(seen[0].previous, Vec2(40, 50));
    EXPECT_EQ(seen[1].phase, EventTouch::Phase::Cancelled);
}

TEST_F(InputQueueTest, IdsAreReusedAfterAnEndWithANewTouch) {
    push(InputQueue::Kind::TouchesBegan, 1, 1, 1);
    push(InputQueue::Kind::TouchesEnded, 1, 2, 2);
    push(InputQueue::Kind::TouchesBegan, 1, 9, 9);
    frames(1, 0.016f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].start, Vec2(9, 9));
    // A touch carried over from the first use of the id would give (2, 2) here.
    EXPECT_EQ(seen[2].previous, Vec2(9, 9));
}

// Many fingers in one batch: each keeps its own touch from began to ended, a began for a finger
// still down starts a new touch for it, and an ended batch lets go of each.
TEST_F(InputQueueTest, EveryFingerOfALargeBatchKeepsItsOwnTouch) {
    const int n = 1024;
    std::vector<InputQueue::TouchPoint> down;
    std::vector<InputQueue::TouchPoint> moved;
    for (int id = 0; id < n; ++id) {
        down.push_back({id, Vec2(float(id), 1)});
        moved.push_back({n - 1 - id, Vec2(float(n - 1 - id), 2)});  // the other way round
    }
    InputQueue& queue = InputQueue::getInstance();
    queue.pushTouches(InputQueue::Kind::TouchesBegan, down);
    queue.pushTouches(InputQueue::Kind::TouchesMoved, moved);
    queue.pushTouches(InputQueue::Kind::TouchesBegan, {{5, Vec2(50, 50)}});  // 5 again
    queue.pushTouches(InputQueue::Kind::TouchesEnded, moved);
    frames(1, 0.016f);
    // Records lie as n began (0..1023), n moved (1024..2047), the second began of finger 5 (2048)
    // and n ended (2049..3072), 3073 in all.
    ASSERT_EQ(seen.size(), std::size_t(3 * n + 1));
    for (int i = 0; i < n; ++i) {
        const Seen& began = seen[std::size_t(i)];
        const Seen& move = seen[std::size_t(n + i)];
        const Seen& end = seen[std::size_t(2 * n + 1 + i)];
        // The moves ran in reverse, so move i belongs to finger n - 1 - i, whose began is at that
        // index: move 0 is finger 1023.
        EXPECT_EQ(move.touch, seen[std::size_t(n - 1 - i)].touch) << i;
        EXPECT_EQ(move.previous, Vec2(float(n - 1 - i), 1)) << i;
        if (end.id == 5) {
            EXPECT_EQ(end.touch, seen[std::size_t(2 * n)].touch) << "the new touch of finger 5";
            EXPECT_EQ(end.start, Vec2(50, 50));
        } else {
            EXPECT_EQ(end.touch, move.touch) << i;
        }
        EXPECT_EQ(began.id, i);
    }
    // All were let go: the same ids begin new touches.
    seen.clear();
    // A move for a finger that is not down shows whether the old touch is gone: a kept one would
    // still start at (7, 1).
    queue.pushTouches(InputQueue::Kind::TouchesMoved, {{7, Vec2(3, 3)}});
    frames(1, 0.016f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].start, Vec2(3, 3));
}

TEST_F(InputQueueTest, InputPushedByAHandlerWaitsForTheNextFrame) {
    auto* l = EventListenerTouchAllAtOnce::create();
    // Only began is answered, so the ended pushed here doesn't set off another push. The recorder
    // therefore sees one event in the first frame and the second in the next.
    l->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {
        InputQueue::getInstance().pushTouches(InputQueue::Kind::TouchesEnded, {{0, Vec2(0, 0)}});
    };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(l, Director::getInstance().getRunningScene());
    push(InputQueue::Kind::TouchesBegan, 0, 0, 0);
    frames(1, 0.016f);
    EXPECT_EQ(seen.size(), 1u);
    frames(1, 0.016f);
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace qe::test

namespace qe::test {
namespace {

// Typed text goes through the queue with the keys, in the order it came, to the keyboard
// listeners that hear text; what could not be written down again never arrives.
TEST_F(InputQueueTest, TypedTextArrivesInOrderWithTheKeysAndOnlyWhenItIsText) {
    std::vector<std::string> heard;
    auto* typing = EventListenerKeyboard::create();
    typing->onKeyPressed = [&heard](int code, Event*) { heard.push_back("press " + std::to_string(code)); };
    typing->onText = [&heard](const std::string& text, Event* event) {
        EXPECT_EQ(event->getType(), Event::Type::Text);
        heard.push_back("text " + text);
    };
    auto* keysOnly = EventListenerKeyboard::create();
    int keysOnlyHeard = 0;
    keysOnly->onKeyPressed = [&keysOnlyHeard](int, Event*) { ++keysOnlyHeard; };
    Scene* scene = Director::getInstance().getRunningScene();
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(typing, scene);
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(keysOnly, scene);

    InputQueue& queue = InputQueue::getInstance();
    queue.pushText("An");
    queue.pushKey(KeyCode::ERASE, true);
    queue.pushText("\xc3\xa9");  // two bytes, one letter
    // This and the next three are dropped: empty text, a byte that can't occur in UTF-8, a
    // two-byte letter missing its second byte, and text one byte over the limit.
    queue.pushText("");
    queue.pushText("\xff");
    queue.pushText("\xc3");
    queue.pushText(std::string(InputQueue::MAX_TEXT_BYTES + 1, 'a'));
    queue.pushKey(KeyCode::ENTER, true);
    push(InputQueue::Kind::TouchesBegan, 1, 5, 5);
    // Exactly at the limit still passes, so the limit is inclusive.
    queue.pushText(std::string(InputQueue::MAX_TEXT_BYTES, 'b'));
    frames(1, 0.016f);
    EXPECT_EQ(heard, (std::vector<std::string>{"text An", "press 67", "text \xc3\xa9", "press 66",
                                                "text " + std::string(InputQueue::MAX_TEXT_BYTES, 'b')}));
    // ERASE and ENTER; a listener without onText simply misses the text between them.
    EXPECT_EQ(keysOnlyHeard, 2);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace qe::test
