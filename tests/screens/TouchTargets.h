#pragma once

// Every button of a screen takes touches in a box a fingertip is sure to hit (44 CSS pixels on
// a phone 360 pixels wide), round what is drawn and without moving it, and no two boxes shown
// together overlap, so a tap between two buttons is never taken by the wrong one. The checks of
// each screen, for the test programs of each screen shape.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "ScreenFixture.h"
#include "framework/ITELayer.h"
#include "framework/ITETouchAble.h"
#include "mygame/screens/EndScreen.h"
#include "mygame/screens/MenuGame.h"
#include "mygame/screens/OnGameDialog.h"
#include "mygame/screens/RankedStatusLine.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/GameScene.h"
#include "mygame/shell/HostBridge.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/RankedGame.h"
#include "mygame/shell/RankedStatus.h"
#include "qe/Director.h"
#include "qe/KeyCode.h"
#include "qe/Rect.h"
#include "qe/Settings.h"

namespace touch_targets {

// A phone's host: it offers every service, so the menu and the end screen show all their buttons.
class PhoneHost : public HostBridge {
public:
    void callVoid(const char*, int) override {}
    std::string callString(const char*, int) override { return std::string(); }
};

inline std::string describe(const qe::Rect& r)
{
    std::ostringstream out;
    out << r.size.width << " x " << r.size.height << " at (" << r.getMidX() << ", " << r.getMidY() << ")";
    return out.str();
}

/// Checks the buttons the screen shows now; returns how many there were (and their boxes).
inline std::size_t checkShownButtons(IScenePattern* screen, const std::string& what,
                                     std::vector<qe::Rect>* shown = nullptr)
{
    SCOPED_TRACE(what);
    ITELayer* touch = screen->getTouchLayer();
    const qe::Size screenSize = qe::Director::getInstance().getVisibleSize();
    std::vector<qe::Rect> boxes;
    for (ITETouchAble* touchable : touch->getTouchables()) {
        qe::Node* node = touchable->getNode();
        if (node == nullptr || !touch->checkVisible(node)) {
            continue;
        }
        const qe::Rect drawn = ITELayer::drawnBox(node);
        const qe::Rect hit = ITELayer::hitBox(node);
        // An open dialog's backdrop takes every touch that misses its buttons: no button.
        if (drawn.size.width >= screenSize.width && drawn.size.height >= screenSize.height) {
            continue;
        }
        const int id = touchable->getId();
        EXPECT_GE(hit.size.width, ITELayer::MIN_TARGET) << "button " << id << " " << describe(hit);
        EXPECT_GE(hit.size.height, ITELayer::MIN_TARGET) << "button " << id << " " << describe(hit);
        EXPECT_FLOAT_EQ(hit.getMidX(), drawn.getMidX()) << "button " << id;
        EXPECT_FLOAT_EQ(hit.getMidY(), drawn.getMidY()) << "button " << id;
        // A tap this far from the centre, straight or across, still lands.
        const float reach = ITELayer::MIN_TARGET / 2 - 1.0f;
        for (const qe::Vec2& offset : {qe::Vec2(reach, 0), qe::Vec2(-reach, 0), qe::Vec2(0, reach), qe::Vec2(0, -reach),
                                       qe::Vec2(reach, reach)}) {
            float dx = 0.0f;
            float dy = 0.0f;
            EXPECT_TRUE(ITELayer::touchOffset(node, qe::Vec2(drawn.getMidX(), drawn.getMidY()) + offset, dx, dy))
                << "button " << id << " misses a tap at " << offset.x << ", " << offset.y;
        }
        for (const qe::Rect& other : boxes) {
            const bool apart = hit.getMaxX() <= other.getMinX() || other.getMaxX() <= hit.getMinX() ||
                               hit.getMaxY() <= other.getMinY() || other.getMaxY() <= hit.getMinY();
            EXPECT_TRUE(apart) << "button " << id << " " << describe(hit) << " overlaps " << describe(other);
        }
        boxes.push_back(hit);
    }
    if (shown != nullptr) {
        *shown = boxes;
    }
    return boxes.size();
}

inline void back()
{
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, true);
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, false);
    qetest::runFrames(1);
}

/// The screens of a phone at one shape: the engine runs with a view of that many pixels.
class TouchTargets : public testing::Test {
protected:
    TouchTargets(int width, int height) : viewWidth(width), viewHeight(height) {}
    void SetUp() override
    {
        qetest::ensureEngine(viewWidth, viewHeight);
        AndroidPlugin::setHost(std::make_unique<PhoneHost>());
        qe::Settings::getInstance().open(qetest::makeTempDir());
    }
    void TearDown() override
    {
        qetest::freshScene();
        AndroidPlugin::setHost(nullptr);
    }

    static void menu()
    {
        auto* screen = new MenuGame();
        screen->createMenuScene();
        screens_test::runScreen(screen);
        qetest::runFrames(120);
        EXPECT_GE(checkShownButtons(screen, "menu"), 6u);
    }

    static void gameWithPauseDialogAndSkip()
    {
        GameScene* scene = board_test::startGame(true);
        qetest::runFrames(60);
        ASSERT_NE(scene->getSkipButton(), nullptr);
        EXPECT_EQ(checkShownButtons(scene, "tutorial game"), 2u) << "pause and skip";
        back();
        qetest::runFrames(40);
        ASSERT_TRUE(scene->getPauseDialog()->isVisible());
        // The dialog's buttons, over the top bar's, which it covers while it is open.
        EXPECT_GE(checkShownButtons(scene, "pause dialog"), 6u);
    }

    static void endScreen()
    {
        auto* screen = new EndScreen();
        screen->createScene(3000, 5000);
        screens_test::runScreen(screen);
        qetest::runFrames(240);
        EXPECT_GE(checkShownButtons(screen, "end screen"), 4u);
    }

    /// A ranked game's end screen: its line about the submission, the longest there is, shows
    /// whole on the screen and clear of every button.
    static void rankedEndScreenLine()
    {
        RankedGame daily;
        ASSERT_TRUE(RankedGame::parse("daily:2027-01-04", daily));
        GameManager::getInstance()->startRanked(daily);
        qetest::runFrames(2);
        RankedStatus::getInstance().set("Not sent: no score server (--server URL)");
        auto* screen = new EndScreen();
        screen->createScene(3000, 5000);
        screens_test::runScreen(screen);
        qetest::runFrames(240);
        std::vector<qe::Rect> buttons;
        EXPECT_GE(checkShownButtons(screen, "ranked end screen", &buttons), 4u);
        ASSERT_NE(screen->getRankedStatus(), nullptr);
        const qe::Rect line = ITELayer::drawnBox(screen->getRankedStatus()->getBacking());
        const qe::Vec2 origin = qe::Director::getInstance().getVisibleOrigin();
        const qe::Size size = qe::Director::getInstance().getVisibleSize();
        EXPECT_GE(line.getMinX(), origin.x) << describe(line);
        EXPECT_LE(line.getMaxX(), origin.x + size.width) << describe(line);
        EXPECT_GE(line.getMinY(), origin.y) << describe(line);
        EXPECT_LE(line.getMaxY(), origin.y + size.height) << describe(line);
        for (const qe::Rect& button : buttons) {
            const bool apart = line.getMaxX() <= button.getMinX() || button.getMaxX() <= line.getMinX() ||
                               line.getMaxY() <= button.getMinY() || button.getMaxY() <= line.getMinY();
            EXPECT_TRUE(apart) << describe(line) << " over " << describe(button);
        }
        GameManager::getInstance()->enterMenu();
        qetest::runFrames(2);
    }

private:
    int viewWidth;
    int viewHeight;
};

}  // namespace touch_targets

/// The three checks as tests of one screen shape, in a test program whose view is width x
/// height pixels.
#define TOUCH_TARGET_TESTS(Suite, width, height)                                                  \
    class Suite : public touch_targets::TouchTargets {                                            \
    protected:                                                                                    \
        Suite() : TouchTargets(width, height) {}                                                  \
    };                                                                                            \
    TEST_F(Suite, MenuButtons) { menu(); }                                                        \
    TEST_F(Suite, GameButtonsThePauseDialogsAndTheTutorialsSkip) { gameWithPauseDialogAndSkip(); } \
    TEST_F(Suite, EndScreenButtons) { endScreen(); }                                              \
    TEST_F(Suite, RankedEndScreenLine) { rankedEndScreenLine(); }
