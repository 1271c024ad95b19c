/*
 * Drives a two-state button with simulated touches and checks both the picture shown and the calls
 * its screen records. The fixture gives each test a new running screen, so the recorded calls
 * start empty. Frame 0 is the normal picture and frame 1 the pressed one, and a list with one
 * frame serves for both. A button must be in a layer and registered for touch before a press
 * reaches it.
 */
#include "framework/ITEButton.h"

#include <gmock/gmock.h>

#include "KitTestSupport.h"
#include "qe/Layer.h"

using testing::ElementsAre;
using namespace kittest;

namespace {

class ButtonTest : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        // A two-state sheet: normal (red) on top, pressed (blue) below.
        sheet = makeSheet(80, 80, 1, 2, {RED, BLUE});
        // One column and two rows cut the 80x80 sheet into frames of 80x40, the content size
        // checked in the first test.
        frames = makeFrames("button_test.png", sheet, 1, 2);
        screen = new RecordingScreen();
        runScreen(screen);
    }

    qe::Texture2D* sheet = nullptr;
    SpriteFrameList frames;
    RecordingScreen* screen = nullptr;
};

TEST_F(ButtonTest, ShowsThePressedPictureWhileHeldAndTheNormalOneAfter) {
    auto* button = new ITEButton(&frames);
    screen->getLayer(0)->addChild(button);
    button->setPosition(270, 480);
    screen->registerTouch(button, screen, 3);
    EXPECT_EQ(button->getContentSize(), qe::Size(80, 40));
    EXPECT_EQ(button->getNode(), button);

    EXPECT_EQ(qetest::pixelAt(qetest::grabFrame(), 270, 480), RED);
    began({{0, {270, 480}}});
    EXPECT_EQ(qetest::pixelAt(qetest::grabFrame(), 270, 480), BLUE);
    // Only the part of the sheet that is the button shows: just outside the box is background.
    EXPECT_EQ(qetest::pixelAt(qetest::grabFrame(), 270, 480 + 22).r, 0);

    // Sliding off keeps the pressed picture until the lift, which cancels.
    moved({{0, {400, 480}}});
    // The button spans 230 to 310 across, so 400 is well outside. The reported offset is measured
    // from the press: 400 - 270 = 130.
    EXPECT_TRUE(button->isFrameDisplayed(frames[1]));
    ended({{0, {400, 480}}});
    EXPECT_EQ(qetest::pixelAt(qetest::grabFrame(), 270, 480), RED);
    EXPECT_THAT(screen->calls,
                ElementsAre("press 3 0.0 0.0", "drag 3 130.0 0.0", "moved 0", "cancel 3 130.0 0.0", "ended 0"));
}

TEST_F(ButtonTest, ListOfOneFrameUsesItForBothStatesAndStillReports) {
    // There is no index 1 here, so the pressed state has to fall back on frame 0.
    SpriteFrameList single{frames[0]};
    auto* button = new ITEButton(&single);
    screen->getLayer(0)->addChild(button);
    button->setPosition(100, 100);
    screen->registerTouch(button, screen, 8);

    began({{0, {100, 100}}});
    EXPECT_TRUE(button->isFrameDisplayed(frames[0]));
    ended({{0, {100, 100}}});
    EXPECT_THAT(screen->calls, ElementsAre("press 8 0.0 0.0", "release 8 0.0 0.0", "ended 0"));
}

TEST_F(ButtonTest, ChangeSpriteFrameSwapsBothPicturesAndShowsTheNormalOne) {
    qe::Texture2D* other = makeSheet(80, 40, 2, 1, {GREEN, WHITE});
    SpriteFrameList onOff = makeFrames("button_switch.png", other, 2, 1);
    auto* button = new ITEButton(frames[0], frames[1]);
    screen->getLayer(0)->addChild(button);
    button->setPosition(100, 100);
    screen->registerTouch(button, screen, 1);

    began({{0, {100, 100}}});
    // Swapped while the finger is down: the normal picture appears at once, and the lift leaves it
    // there. The new pressed picture shows only with the next press.
    button->changeSpriteFrame(&onOff);
    EXPECT_TRUE(button->isFrameDisplayed(onOff[0]));
    ended({{0, {100, 100}}});
    EXPECT_TRUE(button->isFrameDisplayed(onOff[0]));
    began({{1, {100, 100}}});
    EXPECT_TRUE(button->isFrameDisplayed(onOff[1]));
    ended({{1, {100, 100}}});

    SpriteFrameList single{frames[1]};
    button->changeSpriteFrame(&single);
    EXPECT_EQ(button->getNormalFrame(), frames[1]);
    EXPECT_EQ(button->getPressedFrame(), frames[1]);
}

TEST_F(ButtonTest, EmptyButtonTakesItsPicturesFromCreateSprite) {
    auto* button = new ITEButton();
    EXPECT_EQ(button->getNode(), nullptr);
    button->createSprite(frames[0], frames[1]);
    EXPECT_EQ(button->getNode(), button);
    EXPECT_TRUE(button->isFrameDisplayed(frames[0]));
    // Adding the button to a layer leaves its lifetime to the screen, so this test does not
    // release it.
    screen->getLayer(0)->addChild(button);
}

TEST_F(ButtonTest, MissingFrameFailsTheInitialisation) {
    auto* button = new ITEButton();
    // The failure is logged to stderr, so capturing starts before the call and ends before the
    // text is examined.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(button->initWithSpriteFrame(nullptr));
    const std::string logged = testing::internal::GetCapturedStderr();
    // This button never got a parent, so the test gives up the reference itself.
    button->release();
    // The match stops at "line:", so the number after it may change as the source is edited.
    EXPECT_THAT(logged, testing::HasSubstr("Classes/framework/ITEButton.cpp function:initWithSpriteFrame line:"));
}

}  // namespace
