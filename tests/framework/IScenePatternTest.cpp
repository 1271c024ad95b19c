/*
 * Checks how a screen is built from layers, how touches on its widgets reach it, and what remains
 * once it is replaced. Each test makes a screen that records its calls, runs it, and adds widgets
 * to its layers; registering a widget for touch is a separate step from adding it. The last test
 * compares destructor counts, listeners and scheduled updates before and after a replacement, so a
 * widget that outlives its screen or stays registered shows up.
 */
#include "framework/IScenePattern.h"

#include <set>
#include <stdexcept>

#include <gmock/gmock.h>

#include "HeadlessEngine.h"
#include "KitTestSupport.h"
#include "framework/ITEButton.h"
#include "framework/ITEDialog.h"
#include "framework/ITELayer.h"
#include "framework/ITENumber.h"
#include "framework/ITESparkling.h"
#include "framework/KTAniSprite.h"
#include "mygame/fever/ManaCount.h"
#include "qe/EventDispatcher.h"
#include "qe/Layer.h"
#include "qe/Scheduler.h"

using testing::ElementsAre;
using namespace kittest;

namespace {

TEST(IScenePattern, SixLayersInDrawingOrderThenTheTouchLayer) {
    qetest::ensureEngine();
    auto* screen = new RecordingScreen();
    runScreen(screen);

    const auto& children = screen->getChildren();
    ASSERT_EQ(children.size(), 7u);
    // A set drops repeated pointers, so its size of 6 proves that no layer is returned for two
    // indices.
    std::set<qe::Layer*> distinct;
    for (int i = 0; i < IScenePattern::LAYER_COUNT; ++i) {
        EXPECT_EQ(children[static_cast<std::size_t>(i)], screen->getLayer(i));
        // With every layer at z order 0, only the position in the child list tells them apart.
        EXPECT_EQ(screen->getLayer(i)->getLocalZOrder(), 0);
        distinct.insert(screen->getLayer(i));
    }
    EXPECT_EQ(distinct.size(), 6u);
    EXPECT_EQ(children[6], screen->getTouchLayer());
    EXPECT_EQ(distinct.count(screen->getTouchLayer()), 0u);
    EXPECT_EQ(screen->getScene(), screen);

    // Valid indices run from 0 to 5; one step past either end must throw instead of reading beyond
    // the layers.
    EXPECT_THROW(screen->getLayer(6), std::out_of_range);
    EXPECT_THROW(screen->getLayer(-1), std::out_of_range);
}

TEST(IScenePattern, RegisterTouchWithOrWithoutReceiver) {
    qetest::ensureEngine();
    auto* screen = new RecordingScreen();
    runScreen(screen);
    qe::Texture2D* sheet = makeSheet(40, 40, 1, 2, {RED, BLUE});
    SpriteFrameList frames = makeFrames("register_btn.png", sheet, 1, 2);

    auto* silent = new ITEButton(&frames);
    auto* wired = new ITEButton(&frames);
    screen->getLayer(0)->addChild(silent);
    screen->getLayer(0)->addChild(wired);
    // The buttons are 200 apart and their frames at most 40 wide, so neither touch below can land
    // on both.
    silent->setPosition(100, 100);
    wired->setPosition(300, 100);
    screen->registerTouch(silent);
    screen->registerTouch(wired, screen, 42);
    EXPECT_THAT(screen->getTouchLayer()->getTouchables(), ElementsAre(silent, wired));

    // Without a receiver the button still shows its pressed picture but reports nothing.
    began({{0, {100, 100}}});
    EXPECT_TRUE(silent->isFrameDisplayed(frames[1]));
    ended({{0, {100, 100}}});
    began({{1, {300, 100}}});
    ended({{1, {300, 100}}});
    // The silent button leaves only the screen's own "ended 0". The wired one reports under its
    // tag 42, with offsets of 0.0 because the finger does not move.
    EXPECT_THAT(screen->calls, ElementsAre("ended 0", "press 42 0.0 0.0", "release 42 0.0 0.0", "ended 1"));
}

// Widgets that count their own destruction, to see that a replaced screen takes them along.
int g_destroyed = 0;
// The override compiles only if the base destructor is virtual, so deleting the widget through a
// base pointer still raises the count.
struct CountedNumber : ITENumber {
    ~CountedNumber() override { ++g_destroyed; }
};
struct CountedGauge : ManaCount {
    ~CountedGauge() override { ++g_destroyed; }
};
struct CountedSprite : KTAniSprite {
    ~CountedSprite() override { ++g_destroyed; }
};
struct CountedScreen : RecordingScreen {
    ~CountedScreen() override { ++g_destroyed; }
};

TEST(IScenePattern, ReplacedScreenGoesWithAllItsWidgetsMidAnimation) {
    qetest::ensureEngine();
    // A plain screen first, so the baseline counts include one running screen.
    runScreen(new RecordingScreen());
    runFrame();
    // Baselines taken with one plain screen running. The test ends with another plain screen
    // running, so the totals must match exactly.
    const std::size_t listenersBefore = qe::EventDispatcher::getInstance().getListenerCount();
    const std::size_t updatesBefore = qe::Scheduler::getInstance().getScheduledCount();

    qe::Texture2D* sheet = makeSheet(100, 100, 10, 1, {RED, GREEN, BLUE, WHITE});
    SpriteFrameList digits = makeFrames("lifetime_digit", sheet, 10, 1);
    // Reset just before the counted objects are made, so that only this test's destructions are
    // counted.
    g_destroyed = 0;
    {
        auto* screen = new CountedScreen();
        runScreen(screen);

        // The dialog's backdrop first, so the button (registered later) is tried before it.
        auto* dialog = new ITEDialog();
        screen->getLayer(5)->addChild(dialog);
        screen->registerTouch(dialog, screen, 99);

        auto* button = new ITEButton(&digits);
        screen->getLayer(0)->addChild(button);
        button->setPosition(50, 50);
        screen->registerTouch(button, screen, 1);

        auto* number = new CountedNumber();
        number->createNumber(&digits, 0);
        number->setValue(12345);
        screen->getLayer(2)->addChild(number);

        auto* sprite = new CountedSprite();
        sprite->createAniSprite(&digits);
        screen->getLayer(1)->addChild(sprite);
        sprite->animation(0.05f);

        auto* sparkles = new ITESparkling();
        sparkles->setSpriteFrame(digits[3]);
        sparkles->createAreaSquare(100, 50);
        sparkles->setProbability(60);
        screen->getLayer(0)->addChild(sparkles);
        sparkles->scheduleUpdate();

        auto* gauge = new CountedGauge();
        gauge->create(digits[1], digits[0], digits[0], 0.36f);
        screen->getLayer(3)->addChild(gauge);
        gauge->scheduleUpdate();
        gauge->setFlash(true, 0.02f);
        gauge->setValue(0.0f, false);

        // Enough frames for the sparkles to have live emitters, which the assertion below
        // requires; otherwise their removal would go untested.
        for (int i = 0; i < 60; ++i) {
            runFrame();
        }
        ASSERT_FALSE(sparkles->getEmitters().empty());
        dialog->show(ITEDialog::ZOOM, 0.32f);
        // A finger still on the button when the screen goes.
        began({{0, {50, 50}}});
        runFrame();
        // Nothing may be destroyed while the screen still runs, so the whole final count is due to
        // the replacement.
        ASSERT_EQ(g_destroyed, 0);

        runScreen(new RecordingScreen());
    }
    // Frames go on after the replacement, so an update or action still pointing at a destroyed
    // widget would get its chance to run.
    for (int i = 0; i < 30; ++i) {
        runFrame();
    }
    // Touch 0 began on a button of the old screen and is lifted only now, when that screen is
    // gone.
    ended({{0, {50, 50}}});

    // The four are the screen, the number, the sprite and the gauge. The button, dialog and
    // sparkles have no counter; leftovers of theirs would show in the two totals below.
    EXPECT_EQ(g_destroyed, 4);
    EXPECT_EQ(qe::EventDispatcher::getInstance().getListenerCount(), listenersBefore);
    EXPECT_EQ(qe::Scheduler::getInstance().getScheduledCount(), updatesBefore);
}

}  // namespace
