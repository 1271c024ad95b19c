/*
 * Checks which listeners hear an input event, in what order, and what cuts the delivery short.
 * Listeners are tied to nodes, and their handlers append to a list that is compared with the
 * expected sequence. Keyboard tests either dispatch an event directly, which is finished when the
 * call returns, or push keys into the input queue, which needs a frame to deliver them. Touches go
 * through the queue as well.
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
#include "qe/Layer.h"
#include "qe/Touch.h"

namespace qe::test {
namespace {

class EventDispatcherTest : public EngineTest {
protected:
    // The base class resets the director, so it has to go first; after runningScene() it would
    // throw the new scene away. The scene must be running before listeners are attached and keys
    // pressed, since nodes elsewhere hear nothing.
    void SetUp() override {
        EngineTest::SetUp();
        scene = runningScene();
    }
    // A keyboard listener on node that logs its name on each press.
    EventListenerKeyboard* listen(Node* node, const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        // The name is copied into the handler because the argument may be a temporary that is gone
        // by the time a key arrives.
        l->onKeyPressed = [this, name](int, Event*) { heard.push_back(name); };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // The event lives on the stack and is dispatched before this returns, so a test can look at
    // heard on the next line without running a frame.
    void press() {
        EventKeyboard event(KeyCode::BACK, true);
        EventDispatcher::getInstance().dispatchEvent(&event);
    }
    Scene* scene = nullptr;
    // Grows over all presses of a test and is not cleared between them, so an expected list covers
    // the whole test.
    std::vector<std::string> heard;
};

TEST_F(EventDispatcherTest, TopmostNodeHearsFirst) {
    Node* low = Node::create();
    Node* high = Node::create();
    Node* lowChild = Node::create();
    Node* behind = Node::create();
    scene->addChild(high, 1);
    scene->addChild(low, 0);
    low->addChild(lowChild);
    low->addChild(behind, -1);  // drawn before its parent
    Node* later = Node::create();
    scene->addChild(later, 0);  // same z as low, added after: on top of it
    listen(low, "low");
    listen(high, "high");
    listen(lowChild, "lowChild");
    listen(behind, "behind");
    listen(later, "later");
    listen(scene, "scene");
    // The nodes are drawn in the order scene, behind, low, lowChild, later, high, and the event
    // goes through them backwards. The order in which the listeners were registered plays no part
    // between different nodes.
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"high", "later", "lowChild", "low", "behind", "scene"}));
}

TEST_F(EventDispatcherTest, ListenersOfOneNodeHearInRegistrationOrderAndStopPropagationEndsIt) {
    Node* node = Node::create();
    scene->addChild(node);
    listen(node, "first");
    auto* stopper = EventListenerKeyboard::create();
    stopper->onKeyPressed = [this](int, Event* e) {
        heard.push_back("stopper");
        e->stopPropagation();
    };
    // Registered second on the same node. Stopping there silences the third listener of this node
    // as well as the scene underneath.
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(stopper, node);
    listen(node, "third");
    listen(scene, "below");
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "stopper"}));
}

TEST_F(EventDispatcherTest, HiddenDisabledDetachedAndOffSceneNodesHearNothing) {
    Node* hiddenParent = Node::create();
    // Only the parent is hidden; the child that listens is still visible itself, so the dispatcher
    // has to take the ancestors into account.
    hiddenParent->setVisible(false);
    Node* underHidden = Node::create();
    hiddenParent->addChild(underHidden);
    scene->addChild(hiddenParent);
    listen(underHidden, "underHidden");

    Node* disabledOwner = Node::create();
    scene->addChild(disabledOwner);
    // This switches off the listener, while its node stays visible and on the scene.
    listen(disabledOwner, "disabled")->setEnabled(false);

    Node* detached = Node::create();
    // Removal takes away the parent's reference, so the test holds its own until the final
    // release().
    detached->retain();
    scene->addChild(detached);
    listen(detached, "detached");
    detached->removeFromParentAndCleanup(false);  // listeners stay, but it is off the scene

    Node* elsewhere = Node::create();
    Scene::create()->addChild(elsewhere);  // a scene that is not running
    listen(elsewhere, "elsewhere");

    listen(scene, "scene");
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"scene"}));
    detached->release();
}

TEST_F(EventDispatcherTest, HandlerMayHideOrRemoveNodesThatWouldHearLater) {
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* bottom = Node::create();
    scene->addChild(bottom);
    scene->addChild(middle);
    scene->addChild(top);
    auto* l = EventListenerKeyboard::create();
    // Runs in the middle of a dispatch. All three nodes share one z, so top, added last, hears
    // first, and the changes made here must count for the same event: middle is hidden and bottom
    // is off the scene before their turn comes.
    l->onKeyPressed = [&](int, Event*) {
        heard.push_back("top");
        middle->setVisible(false);
        bottom->removeFromParent();
        listen(scene, "added");  // hears from the next event on
    };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(l, top);
    listen(middle, "middle");
    listen(bottom, "bottom");
    press();
    // The scene lies below the three nodes and would be next, but its listener was added during
    // the dispatch and must wait for another event.
    EXPECT_EQ(heard, (std::vector<std::string>{"top"}));
}

TEST_F(EventDispatcherTest, RemovedListenerHearsNoMore) {
    Node* node = Node::create();
    scene->addChild(node);
    EventListenerKeyboard* l = listen(node, "node");
    press();
    // The second press adds nothing, so two presses leave a single entry.
    EventDispatcher::getInstance().removeEventListener(l);
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"node"}));
}

// A layer with keyboard support that also adds a listener of its own hears each key twice.
class KeyLayer : public Layer {
public:
    static KeyLayer* create() {
        auto* layer = new KeyLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Both overrides only log the key code, so the length of a list tells how many listeners
    // passed the key on.
    void onKeyPressed(int keyCode, Event*) override { presses.push_back(keyCode); }
    void onKeyReleased(int keyCode, Event*) override { releases.push_back(keyCode); }
    std::vector<int> presses;
    std::vector<int> releases;
};

TEST_F(EventDispatcherTest, LayerKeyboardSupportAddsItsOwnListener) {
    KeyLayer* layer = KeyLayer::create();
    scene->addChild(layer);
    auto* own = EventListenerKeyboard::create();
    own->onKeyPressed = [layer](int code, Event* e) { layer->onKeyPressed(code, e); };
    own->onKeyReleased = [layer](int code, Event* e) { layer->onKeyReleased(code, e); };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(own, layer);
    // The layer now has two listeners, the one added by hand above and the one this call makes.
    layer->setKeyboardEnabled(true);
    EXPECT_TRUE(layer->isKeyboardEnabled());

    InputQueue::getInstance().pushKey(KeyCode::BACK, true);
    InputQueue::getInstance().pushKey(KeyCode::BACK, false);
    frames(1, 0.016f);
    // Each key arrives once per listener, hence two entries for one press and two for one release.
    EXPECT_EQ(layer->presses, (std::vector<int>{6, 6}));
    EXPECT_EQ(layer->releases, (std::vector<int>{6, 6}));

    layer->setKeyboardEnabled(false);
    InputQueue::getInstance().pushKey(KeyCode::BACK, false);
    frames(1, 0.016f);
    // Switching the support off takes away only the layer's own listener. The one added by hand
    // still hears the release, so the count goes from 2 to 3, not to 4.
    EXPECT_EQ(layer->releases.size(), 3u);
}

TEST_F(EventDispatcherTest, LayerAddedBackAfterCleanupCanSwitchItsKeyboardOnAgain) {
    KeyLayer* layer = KeyLayer::create();
    layer->retain();
    scene->addChild(layer);
    layer->setKeyboardEnabled(true);
    layer->removeFromParent();
    scene->addChild(layer);
    // The removal cleaned up the listener made by the first call. If the layer still took itself
    // for enabled, this call would change nothing and the press would be lost; exactly one entry
    // also shows that no second listener was left over.
    layer->setKeyboardEnabled(true);
    InputQueue::getInstance().pushKey(KeyCode::BACK, true);
    frames(1, 0.016f);
    EXPECT_EQ(layer->presses, (std::vector<int>{6}));
    layer->release();
}

TEST_F(EventDispatcherTest, ASceneThatTakesTheFreedPlaceOfTheLastOneHears) {
    // The allocator is free to give the next scene the address of the one just freed; neither
    // scene has children, so only the old scene's death can tell the dispatcher to number again.
    listen(scene, "first");
    press();
    // Several rounds give the allocator more than one chance to reuse the address. In each, the
    // old scene goes with reset() and the listener is attached only once the new scene runs.
    for (int i = 0; i < 3; ++i) {
        Director::getInstance().reset();
        scene = runningScene();
        listen(scene, "next");
        press();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "next", "next", "next"}));
}

TEST_F(EventDispatcherTest, TouchBatchesReachTheHandlerOfTheirPhase) {
    std::vector<std::string> phases;
    std::vector<std::size_t> sizes;
    auto* l = EventListenerTouchAllAtOnce::create();
    // Builds a handler for one phase. The lists are captured by reference, as they outlive the
    // frame below, but name is a parameter of this lambda and has to be copied, or the handler
    // would refer to something already gone.
    auto record = [&](const char* name) {
        return [&phases, &sizes, name](const std::vector<Touch*>& touches, Event*) {
            phases.push_back(name);
            sizes.push_back(touches.size());
        };
    };
    l->onTouchesBegan = record("began");
    l->onTouchesMoved = record("moved");
    l->onTouchesEnded = record("ended");
    l->onTouchesCancelled = record("cancelled");
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(l, scene);
    auto& queue = InputQueue::getInstance();
    // Each pair is a touch id and its position. Two fingers go down, finger 0 moves and lifts, and
    // finger 1 is cancelled.
    queue.pushTouches(InputQueue::Kind::TouchesBegan, {{0, Vec2(1, 1)}, {1, Vec2(2, 2)}});
    queue.pushTouches(InputQueue::Kind::TouchesMoved, {{0, Vec2(3, 3)}});
    queue.pushTouches(InputQueue::Kind::TouchesEnded, {{0, Vec2(3, 3)}});
    queue.pushTouches(InputQueue::Kind::TouchesCancelled, {{1, Vec2(2, 2)}});
    // One frame delivers all four batches in the order they were pushed, without merging them, so
    // the sizes are 2, 1, 1 and 1.
    frames(1, 0.016f);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "ended", "cancelled"}));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 1, 1, 1}));
}

}  // namespace
}  // namespace qe::test
