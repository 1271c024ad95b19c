#include "framework/ITEDialog.h"

#include <algorithm>

#include <gmock/gmock.h>

#include "KitTestSupport.h"
#include "framework/ITEButton.h"
#include "qe/Layer.h"
#include "qe/Sprite.h"

using testing::ElementsAre;
using namespace kittest;

namespace {

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        screen = new RecordingScreen();
        runScreen(screen);
        dialog = new ITEDialog();
        screen->getLayer(5)->addChild(dialog);
    }

    /// Runs frames of the given lengths.
    static void play(std::initializer_list<float> frameTimes) {
        for (float dt : frameTimes) {
            runFrame(dt);
        }
    }

    RecordingScreen* screen = nullptr;
    ITEDialog* dialog = nullptr;
};

TEST_F(DialogTest, BackdropCoversTwiceTheWindowDarkAndCentred) {
    const qe::Size win = qe::Director::getInstance().getWinSize();
    qe::Sprite* backdrop = dialog->getBackdrop();
    EXPECT_EQ(dialog->getNode(), backdrop);
    EXPECT_EQ(backdrop->getPosition(), qe::Vec2(win.width / 2, win.height / 2));
    EXPECT_NEAR(backdrop->getBoundingBox().size.width, 2 * win.width, 1e-3);
    EXPECT_NEAR(backdrop->getBoundingBox().size.height, 2 * win.height, 1e-3);
    EXPECT_EQ(backdrop->getColor(), qe::Color3B::BLACK);
    EXPECT_EQ(backdrop->getOpacity(), 192);
    EXPECT_EQ(dialog->getContent()->getPosition(), qe::Vec2(win.width / 2, win.height / 2));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->check());

    // Drawn: the frame is darkened to a quarter of what was behind it.
    auto* white = qe::Sprite::createWithTexture(makeSheet(64, 64, 1, 1, {WHITE}));
    screen->getLayer(0)->addChild(white);
    white->setPosition(100, 100);
    const qe::Color4B seen = qetest::pixelAt(qetest::grabFrame(), 100, 100);
    EXPECT_NEAR(seen.r, 63, 2);
    EXPECT_NEAR(seen.g, 63, 2);
}

TEST_F(DialogTest, PopInOvershootsThenSettlesAndIsBusyUntilTheEnd) {
    dialog->show(ITEDialog::ZOOM, 0.32f);
    qe::Node* content = dialog->getContent();
    EXPECT_FLOAT_EQ(content->getScale(), 0.1f);
    EXPECT_FALSE(dialog->check());

    play({0.05f, 0.078f});  // 0.128 s: end of the swell
    EXPECT_NEAR(content->getScale(), 1.1f, 0.01f);
    play({0.1f, 0.028f});  // 0.256 s: end of the dip
    EXPECT_NEAR(content->getScale(), 0.99f, 0.002f);
    play({0.05f});  // 0.306 s
    EXPECT_FALSE(dialog->check());
    play({0.02f});  // 0.326 s
    EXPECT_TRUE(dialog->check());
    EXPECT_FLOAT_EQ(content->getScale(), 1.0f);
}

TEST_F(DialogTest, HideShrinksThenMakesTheDialogInvisible) {
    dialog->hide(ITEDialog::ZOOM, 0.2f);
    play({0.07f, 0.12f});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->check());
    play({0.02f});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->check());
    EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 0.1f);
}

TEST_F(DialogTest, HideDuringShowEndsInvisibleAndIdle) {
    dialog->show(ITEDialog::ZOOM, 0.32f);
    play({0.1f});
    dialog->hide(ITEDialog::ZOOM, 0.2f);
    play({0.1f, 0.1f, 0.1f, 0.1f});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->check());
}

// A hide that starts during the pop-in outlasts it (0.1 + 0.25 s against 0.32 s): the pop-in's
// end must not report the dialog idle while the content still shrinks.
TEST_F(DialogTest, HideOutlastingThePopInKeepsTheDialogBusyUntilItEnds) {
    dialog->show(ITEDialog::ZOOM, 0.32f);
    play({0.1f});
    dialog->hide(ITEDialog::ZOOM, 0.25f);
    play({0.1f, 0.13f});  // 0.33 s: past the pop-in's end
    EXPECT_FALSE(dialog->check());
    EXPECT_TRUE(dialog->isVisible());
    // The shrink goes on from where the pop-in was and is not pulled back up.
    EXPECT_LT(dialog->getContent()->getScale(), 0.5f);
    play({0.03f});  // 0.36 s
    EXPECT_TRUE(dialog->check());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 0.1f);
}

// The other way round: showing again during a shrink keeps the dialog up; the shrink's end
// neither hides it nor reports it idle during the pop-in.
TEST_F(DialogTest, ShowDuringAShrinkKeepsTheDialogUpAndBusyUntilThePopInEnds) {
    dialog->hide(ITEDialog::ZOOM, 0.2f);
    play({0.1f});
    dialog->show(ITEDialog::ZOOM, 0.32f);
    play({0.15f});  // 0.25 s: past the shrink's end
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->check());
    play({0.1f, 0.08f});  // 0.43 s
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->check());
    EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 1.0f);
}

TEST_F(DialogTest, VisibleDialogSwallowsEveryTouchItsButtonsMiss) {
    qe::Texture2D* sheet = makeSheet(60, 60, 1, 2, {RED, BLUE});
    SpriteFrameList frames = makeFrames("dialog_test_btn.png", sheet, 1, 2);
    // A screen button registered before the dialog, then the dialog, then its own button.
    auto* pause = new ITEButton(&frames);
    screen->getLayer(0)->addChild(pause);
    pause->setPosition(40, 40);
    screen->registerTouch(pause, screen, 1);
    screen->registerTouch(dialog, screen, 99);
    auto* resume = new ITEButton(&frames);
    dialog->getContent()->addChild(resume);
    resume->setPosition(0, 90);
    screen->registerTouch(resume, screen, 2);
    const qe::Vec2 resumeAt = resume->convertToWorldSpace(qe::Vec2(30, 15));

    began({{0, {40, 40}}});
    ended({{0, {40, 40}}});
    began({{1, {resumeAt.x, resumeAt.y}}});
    ended({{1, {resumeAt.x, resumeAt.y}}});
    EXPECT_EQ(screen->calls.size(), 6u);
    EXPECT_EQ(screen->calls[0].rfind("press 99", 0), 0u) << screen->calls[0];
    EXPECT_EQ(screen->calls[3], "press 2 0.0 0.0");
    EXPECT_EQ(std::count(screen->calls.begin(), screen->calls.end(), "began 0"), 0);

    screen->calls.clear();
    dialog->hide(ITEDialog::ZOOM, 0.1f);
    play({0.06f, 0.06f});
    began({{2, {300, 300}}});
    began({{3, {40, 40}}});
    EXPECT_THAT(screen->calls, ElementsAre("began 2", "press 1 0.0 0.0"));
}

}  // namespace
