#include "framework/ITELayer.h"

#include <cstdio>

#include <gmock/gmock.h>

#include "HeadlessEngine.h"
#include "KitTestSupport.h"
#include "framework/ITEButton.h"
#include "qe/KeyCode.h"
#include "qe/Layer.h"

using testing::ElementsAre;
using namespace kittest;

namespace {

// Buttons are 80 × 40 (one cell of an 80 × 80 sheet of two rows).
class TouchRouting : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        sheet = makeSheet(80, 80, 1, 2, {RED, BLUE});
        frames = makeFrames("routing_btn.png", sheet, 1, 2);
        screen = new RecordingScreen();
        runScreen(screen);
    }

    /// A button centred at (x, y) in layer 2, registered with the screen under the id.
    ITEButton* addButton(float x, float y, int id) {
        auto* button = new ITEButton(&frames);
        screen->getLayer(2)->addChild(button);
        button->setPosition(x, y);
        screen->registerTouch(button, screen, id);
        return button;
    }

    qe::Texture2D* sheet = nullptr;
    SpriteFrameList frames;
    RecordingScreen* screen = nullptr;
};

TEST_F(TouchRouting, PressOnOverlapGoesToTheLastRegisteredOnly) {
    addButton(100, 200, 1);
    ITEButton* top = addButton(120, 200, 2);

    began({{0, {110, 205}}});
    ended({{0, {110, 205}}});

    // Offsets are from the centre of the button that took the touch; the end still reaches the
    // screen, the began batch does not.
    EXPECT_THAT(screen->calls, ElementsAre("press 2 -10.0 5.0", "release 2 -10.0 5.0", "ended 0"));
    EXPECT_FALSE(top->isPressed());
    EXPECT_EQ(top->getTouchId(), -1);
}

TEST_F(TouchRouting, HiddenAncestorPassesTheTouchOnToTheNextCandidate) {
    addButton(100, 200, 1);
    ITEButton* hiddenOne = addButton(100, 200, 2);
    // Hidden through its parent, not itself.
    qe::Node* holder = qe::Node::create();
    hiddenOne->removeFromParent();
    holder->addChild(hiddenOne);
    screen->getLayer(3)->addChild(holder);
    holder->setVisible(false);

    began({{0, {100, 200}}});
    EXPECT_THAT(screen->calls, ElementsAre("press 1 0.0 0.0"));

    screen->calls.clear();
    screen->getLayer(2)->setVisible(false);
    began({{1, {100, 200}}});
    // The button the first finger still holds lets go once it is hidden.
    EXPECT_THAT(screen->calls, ElementsAre("began 1", "cancel 1 0.0 0.0"));
}

TEST_F(TouchRouting, DragOffAndLiftCancelsDragBackOnAndLiftReleases) {
    ITEButton* button = addButton(100, 200, 5);

    began({{0, {100, 200}}});
    moved({{0, {300, 200}}});
    ended({{0, {300, 200}}});
    EXPECT_THAT(screen->calls, ElementsAre("press 5 0.0 0.0", "drag 5 200.0 0.0", "moved 0", "cancel 5 200.0 0.0",
                                           "ended 0"));
    EXPECT_TRUE(button->isFrameDisplayed(frames[0]));

    screen->calls.clear();
    began({{1, {100, 200}}});
    moved({{1, {300, 200}}});
    moved({{1, {90, 190}}});
    ended({{1, {90, 190}}});
    EXPECT_THAT(screen->calls, ElementsAre("press 5 0.0 0.0", "drag 5 200.0 0.0", "moved 1", "drag 5 -10.0 -10.0",
                                           "moved 1", "release 5 -10.0 -10.0", "ended 1"));
}

// A button hidden under a finger lets go: lifting the finger later fires nothing, even over the
// button shown again; the same within one frame, when the end arrives before the frame's updates.
TEST_F(TouchRouting, ButtonHiddenWhileHeldNeverFires) {
    ITEButton* button = addButton(100, 200, 7);

    began({{0, {100, 200}}});
    button->setVisible(false);
    qetest::runFrames(1, 1.0f / 60);
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(button->isFrameDisplayed(frames[0]));
    button->setVisible(true);
    ended({{0, {100, 200}}});
    EXPECT_THAT(screen->calls, ElementsAre("press 7 0.0 0.0", "cancel 7 0.0 0.0", "ended 0"));

    screen->calls.clear();
    began({{1, {100, 200}}});
    screen->getLayer(2)->setVisible(false);
    ended({{1, {100, 200}}});
    EXPECT_THAT(screen->calls, ElementsAre("press 7 0.0 0.0", "cancel 7 0.0 0.0", "ended 1"));
}

TEST_F(TouchRouting, InsideTestIsStrictOnEveryEdge) {
    // Drawn 60..140 × 180..220; too low for a fingertip, it takes touches from 167 to 233.
    addButton(100, 200, 1);
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {139.9f, 200, true}, {140, 200, false}, {60, 200, false}, {60.1f, 200, true},
        {100, 232.9f, true}, {100, 233, false}, {100, 167, false}, {100, 167.1f, true},
    };
    int touchId = 10;
    for (const Case& c : cases) {
        screen->calls.clear();
        began({{touchId, {c.x, c.y}}});
        ended({{touchId, {c.x, c.y}}});
        const bool routed = !screen->calls.empty() && screen->calls[0].rfind("press", 0) == 0;
        EXPECT_EQ(routed, c.inside) << "at " << c.x << ", " << c.y;
        ++touchId;
    }
}

TEST_F(TouchRouting, FirstHitEndsTheBeganBatchButLaterPhasesStillReachTheScreen) {
    addButton(100, 200, 1);

    began({{0, {100, 200}}, {1, {400, 500}}});
    moved({{0, {101, 200}}, {1, {410, 500}}});
    ended({{0, {101, 200}}, {1, {410, 500}}});

    EXPECT_THAT(screen->calls, ElementsAre("press 1 0.0 0.0", "drag 1 1.0 0.0", "moved 0 1", "release 1 1.0 0.0",
                                           "ended 0 1"));
}

TEST_F(TouchRouting, BatchWithoutHitReachesTheScreenWhole) {
    addButton(100, 200, 1);

    began({{3, {300, 300}}, {4, {400, 400}}});
    cancelled({{3, {300, 300}}, {4, {400, 400}}});

    EXPECT_THAT(screen->calls, ElementsAre("began 3 4", "cancelled 3 4"));
}

TEST_F(TouchRouting, SecondFingerStealsAPressedButton) {
    ITEButton* button = addButton(100, 200, 1);

    began({{0, {100, 200}}});
    began({{1, {105, 200}}});
    EXPECT_EQ(button->getTouchId(), 1);

    // The first finger no longer owns it: its end only reaches the screen.
    ended({{0, {100, 200}}});
    ended({{1, {105, 200}}});
    EXPECT_THAT(screen->calls,
                ElementsAre("press 1 0.0 0.0", "press 1 5.0 0.0", "ended 0", "release 1 5.0 0.0", "ended 1"));
}

TEST_F(TouchRouting, CancelledTouchCancelsItsButton) {
    ITEButton* button = addButton(100, 200, 1);

    began({{0, {100, 200}}});
    cancelled({{0, {100, 200}}});

    EXPECT_THAT(screen->calls, ElementsAre("press 1 0.0 0.0", "cancel 1 0.0 0.0", "cancelled 0"));
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(button->isFrameDisplayed(frames[0]));
}

TEST_F(TouchRouting, ButtonInAShakenLayerIsHitWhereItIsDrawn) {
    addButton(100, 200, 1);
    screen->getLayer(2)->setPosition(8, -8);

    // Right of the box at rest (60..140), inside it once moved (68..148).
    began({{0, {145, 200}}});
    EXPECT_THAT(screen->calls, ElementsAre("press 1 37.0 8.0"));
}

struct ContainerCase {
    const char* what;
    float scale;
    float rotation;
    float x, y;
    bool hit;
    float dx, dy;
};

// A button at (0, 90) in a container at (200, 300) is hit in the box it is drawn in, and the
// offsets are world units from that box's centre.
TEST_F(TouchRouting, ButtonInAScaledOrTurnedContainerIsHitWhereItIsDrawn) {
    const ContainerCase cases[] = {
        // Drawn 40 × 20 around (200, 345): touches are taken 66 × 66 round it.
        {"half size, centre", 0.5f, 0.0f, 200, 345, true, 0, 0},
        {"half size, inside", 0.5f, 0.0f, 215, 350, true, 15, 5},
        {"half size, beside it within a fingertip", 0.5f, 0.0f, 230, 370, true, 30, 25},
        {"half size, right of it", 0.5f, 0.0f, 234, 345, false, 0, 0},
        {"half size, above it", 0.5f, 0.0f, 200, 379, false, 0, 0},
        // Popped past full size: 88 × 44 around (200, 399).
        {"overshoot, near the left edge", 1.1f, 0.0f, 158, 399, true, -42, 0},
        // Turned a quarter clockwise: 40 wide, 80 high, around (290, 300).
        {"quarter turn, upper part", 1.0f, 90.0f, 290, 330, true, 0, 30},
        {"quarter turn, beside it", 1.0f, 90.0f, 324, 300, false, 0, 0},
    };
    qe::Node* container = qe::Node::create();
    screen->getLayer(2)->addChild(container);
    container->setPosition(200, 300);
    auto* button = new ITEButton(&frames);
    container->addChild(button);
    button->setPosition(0, 90);
    screen->registerTouch(button, screen, 1);

    int touchId = 0;
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.what);
        container->setScale(c.scale);
        container->setRotation(c.rotation);
        screen->calls.clear();
        began({{touchId, {c.x, c.y}}});
        ended({{touchId, {c.x, c.y}}});
        ASSERT_FALSE(screen->calls.empty());
        int id = 0;
        float dx = 0.0f;
        float dy = 0.0f;
        const bool pressed = std::sscanf(screen->calls[0].c_str(), "press %d %f %f", &id, &dx, &dy) == 3;
        EXPECT_EQ(pressed, c.hit) << screen->calls[0];
        if (pressed && c.hit) {
            EXPECT_NEAR(dx, c.dx, 0.05f);
            EXPECT_NEAR(dy, c.dy, 0.05f);
        }
        ++touchId;
    }
}

TEST_F(TouchRouting, EveryKeyEventReachesTheScreenTwice) {
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, true);
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, false);
    runFrame();

    EXPECT_THAT(screen->calls, ElementsAre("keyPressed 6", "keyPressed 6", "keyReleased 6", "keyReleased 6"));
}

TEST(ITELayer, CheckVisibleLooksAtEveryAncestor) {
    qetest::ensureEngine();
    auto* layer = new ITELayer();
    qe::Node* root = qe::Node::create();
    qe::Node* middle = qe::Node::create();
    qe::Node* leaf = qe::Node::create();
    root->addChild(middle);
    middle->addChild(leaf);

    EXPECT_TRUE(layer->checkVisible(leaf));
    root->setVisible(false);
    EXPECT_FALSE(layer->checkVisible(leaf));
    root->setVisible(true);
    leaf->setVisible(false);
    EXPECT_FALSE(layer->checkVisible(leaf));
    EXPECT_TRUE(layer->checkVisible(middle));
    // Both the node's own listeners and autoreleased nodes go at the end of the frame.
    runFrame();
}

}  // namespace
