/*
 * Builds the menu screen under a stub host, drives it and compares its state with fixed numbers
 * for a 540 x 960 screen. Time advances in two ways: `qetest::runFrames` steps the running scene,
 * while direct calls to `update` move a menu by an exact amount. Audio switches, the settings and
 * the plugin host are shared between tests, so a test that changes them puts them back or clears
 * them at its end.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "ScreenFixture.h"
#include "framework/ITEButton.h"
#include "mygame/screens/MenuGame.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/HostBridge.h"
#include "qe/Label.h"
#include "qe/Settings.h"
#include "qe/Sprite.h"
#include "qe/TextureCache.h"

using screens_test::ScreenTest;
using screens_test::runScreen;
using screens_test::worldPosition;

namespace {

/// A host with every service (as the phone's).
class FullHost : public HostBridge {
public:
    void callVoid(const char*, int) override {}
    std::string callString(const char*, int) override { return std::string(); }
};

// Order matters: the host goes in after the base set-up and comes out after the base tear-down, so
// the base class tears down while the host is still installed. `AndroidPlugin` takes ownership of
// it through the `unique_ptr`.
class MenuGameTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AndroidPlugin::setHost(std::make_unique<FullHost>());
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        AndroidPlugin::setHost(nullptr);
    }
    // Creates the scene's content before running it. Pass 0 as `firstFrame` when later steps must
    // add up to exact times, as the bounce test does.
    MenuGame* build(float firstFrame = 1.0f / 60)
    {
        auto* menu = new MenuGame();
        menu->createMenuScene();
        return runScreen(menu, firstFrame);
    }
};

TEST_F(MenuGameTest, IntroStartsBelowAndSmall)
{
    auto* menu = new MenuGame();
    menu->createMenuScene();
    // Read before `runScreen`, because a frame would already move the intro on.
    EXPECT_VEC2_NEAR(menu->getButtonPanel()->getPosition(), 270.0f, -200.0f);
    EXPECT_VEC2_NEAR(menu->getBottomBar()->getPosition(), 0.0f, -100.0f);
    EXPECT_FLOAT_EQ(menu->getLogoGroup()->getScale(), 0.1f);
    runScreen(menu);
}

// After the intro (about 1.1 s) everything rests where a 540 x 960 screen puts it.
TEST_F(MenuGameTest, LayoutAfterTheIntro)
{
    MenuGame* menu = build();
    qetest::runFrames(80);

    EXPECT_VEC2_NEAR(menu->getPanelTarget(), 270.0f, 227.0f);
    EXPECT_VEC2_NEAR(menu->getButtonPanel()->getPosition(), 270.0f, 227.0f);
    EXPECT_VEC2_NEAR(menu->getLogoGroup()->getPosition(), 270.0f, 608.0f);
    EXPECT_FLOAT_EQ(menu->getLogoGroup()->getScale(), 1.0f);
    EXPECT_VEC2_NEAR(menu->getBottomBar()->getPosition(), 0.0f, 0.0f);

    struct Expected {
        int id;
        float x;
        float y;
    };
    // World positions at rest. The row of four is spaced by 96 and centred on the panel: (126 +
    // 414) / 2 = 270. The play button sits 123 above it, at 227 + 123 = 350.
    const Expected buttons[] = {
        {MenuGame::BTN_PLAY, 270, 350},      {MenuGame::BTN_SHARE, 126, 227},
        {MenuGame::BTN_HIGH_SCORE, 222, 227}, {MenuGame::BTN_RATE, 318, 227},
        {MenuGame::BTN_MORE_GAMES, 414, 227}, {MenuGame::BTN_SOUND, 45, 45},
        {MenuGame::BTN_MUSIC, 130, 45},       {MenuGame::BTN_HELP, 495, 45},
    };
    for (const Expected& e : buttons) {
        SCOPED_TRACE(e.id);
        // Fatal on null, since the next line uses the button.
        ASSERT_NE(menu->getButton(e.id), nullptr);
        EXPECT_VEC2_NEAR(worldPosition(menu->getButton(e.id)), e.x, e.y);
    }
    // An id that belongs to no button gives null.
    EXPECT_EQ(menu->getButton(1), nullptr);
    // The bar is not in a layer: the camera never moves it.
    EXPECT_EQ(menu->getBottomBar()->getParent(), menu);
}

// The panel overshoots by 20 and undershoots by 8 before it rests.
TEST_F(MenuGameTest, PanelSlidesInWithABounce)
{
    // Frames of 0.01 s land on the ends of the slide's steps.
    MenuGame* menu = build(0.0f);
    // The start values lie outside the slide's range, so the first frame, near -200, replaces
    // both.
    float highest = -1000.0f;
    float lowestAfterPeak = 1000.0f;
    for (int i = 0; i < 100; ++i) {
        qetest::runFrames(1, 0.01f);
        const float y = menu->getButtonPanel()->getPositionY();
        if (y > highest) {
            highest = y;
            // Each new peak restarts the search for the low point; otherwise the climb from below
            // the screen would count as the lowest value.
            lowestAfterPeak = y;
        }
        lowestAfterPeak = std::min(lowestAfterPeak, y);
    }
    // Resting height 227: the peak is 227 + 20 = 247 and the dip after it 227 - 8 = 219.
    EXPECT_NEAR(highest, 247.0f, 0.05f);
    EXPECT_NEAR(lowestAfterPeak, 219.0f, 0.05f);
    EXPECT_FLOAT_EQ(menu->getButtonPanel()->getPositionY(), 227.0f);
}

// The shine starts in the middle and speeds up towards the ends; its second and third wraps
// load the game's background and sounds.
TEST_F(MenuGameTest, ShineSweepAndPreloading)
{
    MenuGame* menu = build();
    const float start = menu->getShine()->getPositionX();
    menu->update(0.1f);
    // The speed is 112.5 units per second in the middle plus 0.9375 per unit of distance from it.
    // Over 0.1 s that makes 11.25 + |start| * 0.09375.
    EXPECT_NEAR(menu->getShine()->getPositionX() - start, 11.25f + std::fabs(start) * 0.09375f, 0.05f);

    auto* fresh = new MenuGame();
    fresh->createMenuScene();
    runScreen(fresh);
    double wrapAt[3] = {0, 0, 0};
    double t = 0;
    const float dt = 1.0f / 60;
    // The time limit ends the loop if the wraps never come.
    while (fresh->getSweepCount() < 3 && t < 10) {
        const int before = fresh->getSweepCount();
        fresh->update(dt);
        t += dt;
        if (fresh->getSweepCount() != before) {
            // `before` is below 3 by the loop's condition, so it is a valid index.
            wrapAt[before] = t;
        }
    }
    ASSERT_EQ(fresh->getSweepCount(), 3);
    // With a wrap at 240, the first half sweep takes ln(1 + 0.9375 * 240 / 112.5) / 0.9375, about
    // 1.17 s. Each full sweep from -240 takes twice that, about 2.34 s, which gives 1.17, 3.52 and
    // 5.86.
    EXPECT_NEAR(wrapAt[0], 1.2, 0.1);
    EXPECT_NEAR(wrapAt[1], 3.5, 0.15);
    EXPECT_NEAR(wrapAt[2], 5.9, 0.2);
    // Exact, because the loop stops on the update that wrapped and the wrap drops any overshoot.
    EXPECT_FLOAT_EQ(fresh->getShine()->getPositionX(), -240.0f);
    EXPECT_NE(qe::TextureCache::getInstance().getTextureForKey("backgroundVer3.jpg"), nullptr);
}

struct SwitchCase {
    const char* name;
    int id;
    const char* key;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case.
void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name << ": button " << c.id << ", " << c.key;
}

class MenuSwitch : public MenuGameTest, public testing::WithParamInterface<SwitchCase> {};

// Each press flips the stored switch and the button's pictures; two presses restore both.
TEST_P(MenuSwitch, TogglesPicturesAndStoredValue)
{
    const SwitchCase c = GetParam();
    MenuGame* menu = build();
    AudioManager* audio = AudioManager::getInstance();
    // A reference, so it shows the live value after each press; `first` below is a copy and keeps
    // the starting one.
    bool& on = c.id == MenuGame::BTN_MUSIC ? audio->musicOn : audio->soundOn;
    const bool first = on;
    ITEButton* button = menu->getButton(c.id);
    EXPECT_EQ(button->getNormalFrame(), menu->getSwitchFrames(c.id, first)->at(0));

    // Ending on `first` leaves the setting as it was found.
    for (bool expected : {!first, first}) {
        menu->onPress(c.id, 0, 0);
        menu->onRelease(c.id, 0, 0);
        EXPECT_EQ(on, expected);
        // The default is the opposite of the expected value, so a key that was never stored fails
        // the check.
        EXPECT_EQ(qe::Settings::getInstance().getBoolForKey(c.key, !expected), expected);
        const SpriteFrameList* frames = menu->getSwitchFrames(c.id, expected);
        EXPECT_EQ(button->getNormalFrame(), frames->at(0));
        EXPECT_EQ(button->getPressedFrame(), frames->at(1));
        EXPECT_TRUE(button->isFrameDisplayed(frames->at(0)));
    }
    // Without this, identical pictures for on and off would pass the checks above.
    EXPECT_NE(menu->getSwitchFrames(c.id, true)->at(0), menu->getSwitchFrames(c.id, false)->at(0));
}

INSTANTIATE_TEST_SUITE_P(Switches, MenuSwitch,
                         testing::Values(SwitchCase{"Music", MenuGame::BTN_MUSIC, "MUSIC_STATE_KEY"},
                                         SwitchCase{"Sound", MenuGame::BTN_SOUND, "SOUND_STATE_KEY"}),
                         qetest::CaseName());

// A new menu shows the switches as they were left.
TEST_F(MenuGameTest, SwitchPicturesFollowTheStoredState)
{
    AudioManager* audio = AudioManager::getInstance();
    const bool music = audio->musicOn;
    // Flipped before the menu is built, so the new menu has to pick the state up by itself.
    audio->OnOffMusic(!music);
    MenuGame* menu = build();
    EXPECT_EQ(menu->getButton(MenuGame::BTN_MUSIC)->getNormalFrame(),
              menu->getSwitchFrames(MenuGame::BTN_MUSIC, !music)->at(0));
    // A failed `EXPECT` does not return, so this restore still runs.
    audio->OnOffMusic(music);
}

// Each key event reaches the screen twice: one press raises the counter to 2, which then
// decays by one per second and never goes below 0.
TEST_F(MenuGameTest, BackCounterRisesByTwoPerPressAndDecays)
{
    MenuGame* menu = build();
    menu->onKeyReleased(6, nullptr);
    menu->onKeyReleased(6, nullptr);
    EXPECT_FLOAT_EQ(menu->getBackCounter(), 2.0f);
    menu->update(0.5f);
    EXPECT_FLOAT_EQ(menu->getBackCounter(), 1.5f);
    // 1.5 - 3.0 would be -1.5; the counter stops at 0.
    menu->update(3.0f);
    EXPECT_FLOAT_EQ(menu->getBackCounter(), 0.0f);
    // A different key code leaves the counter alone.
    menu->onKeyReleased(42, nullptr);
    EXPECT_FLOAT_EQ(menu->getBackCounter(), 0.0f);
}

// The first back press shows how to leave for as long as a second press would: two seconds.
TEST_F(MenuGameTest, BackHintShowsWhileASecondPressLeaves)
{
    MenuGame* menu = build();
    qe::Node* hint = menu->getBackHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisible());
    menu->onKeyReleased(6, nullptr);
    menu->onKeyReleased(6, nullptr);
    EXPECT_TRUE(hint->isVisible());
    const qe::Vec2 at = worldPosition(hint);
    EXPECT_NEAR(at.x, 270.0f, 0.01f);
    // The hint's lower edge, against switches centred at a height of 45.
    EXPECT_GT(at.y - hint->getContentSize().height / 2, 85.0f) << "clear of the bottom bar's switches";
    // The counter goes from 2 to 0.1 here, and the next 0.2 s use up the rest.
    menu->update(1.9f);
    EXPECT_TRUE(hint->isVisible());
    menu->update(0.2f);
    EXPECT_FALSE(hint->isVisible());
    // Another first press shows it again.
    menu->onKeyReleased(6, nullptr);
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(MenuGameTest, RecordLineShowsTheBestScoreAndTheLevel)
{
    // Stored before the build, so that the new menu's text contains it.
    qe::Settings::getInstance().setIntegerForKey("HIGH_SCORE_KEY", 12450);
    MenuGame* menu = build();
    ASSERT_NE(menu->getRecordLabel(), nullptr);
    const std::string text = menu->getRecordLabel()->getString();
    EXPECT_NE(text.find("best 12450"), std::string::npos) << text;
    EXPECT_NE(text.find("level " + std::to_string(GameManager::getInstance()->getLevel())), std::string::npos) << text;
    // Above the logo, inside the screen's top.
    const qe::Node* backing = menu->getRecordLabel()->getParent();
    const qe::Vec2 at = worldPosition(backing);
    EXPECT_LE(at.y + backing->getContentSize().height / 2, 960.0f);
    // Compares the backing's lower edge with the logo's centre plus 120.
    EXPECT_GT(at.y - backing->getContentSize().height / 2, worldPosition(menu->getLogoGroup()).y + 120.0f);
    // Keeps this score from reaching later tests.
    qe::Settings::getInstance().setIntegerForKey("HIGH_SCORE_KEY", 0);
}

}  // namespace
