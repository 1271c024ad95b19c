// The buttons of services the desktop host lacks: hidden, or done by the game itself (the local
// top ten).

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "framework/ITEButton.h"
#include "mygame/screens/EndScreen.h"
#include "mygame/screens/MenuGame.h"
#include "framework/KTTable.h"
#include "mygame/screens/TopScoresPanel.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/DesktopHost.h"
#include "mygame/shell/TopScores.h"
#include "qe/FileUtils.h"
#include "qe/InputQueue.h"
#include "qe/KeyCode.h"
#include "qe/Label.h"
#include "qe/Settings.h"

using screens_test::ScreenTest;
using screens_test::runScreen;
using screens_test::worldPosition;

namespace {

// Builds a real menu or end screen on the desktop host, lets frames run until it has settled, then
// acts on it and reads the resulting nodes. Input goes through the engine's queue with tap and
// back, or straight to a screen's onRelease. The host and the settings are shared by the whole
// process, so SetUp puts both in place before a test builds its screen, and TearDown takes the
// host away again. The share test also changes environment variables and has to restore them
// itself.
class HostButtonsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AndroidPlugin::setHost(std::make_unique<DesktopHost>());
        // A settings folder of this test, so the top ten beside it starts empty.
        qe::Settings::getInstance().open(qetest::makeTempDir());
    }
    void TearDown() override
    {
        // The base fixture is torn down while the host is still installed, the reverse of the
        // order in SetUp.
        ScreenTest::TearDown();
        AndroidPlugin::setHost(nullptr);
    }

    static void tap(const qe::Vec2& at)
    {
        using Points = std::vector<qe::InputQueue::TouchPoint>;
        qe::InputQueue& queue = qe::InputQueue::getInstance();
        // Press and release are handled in separate frames, so one tap takes two frames.
        queue.pushTouches(qe::InputQueue::Kind::TouchesBegan, Points{{0, at}});
        qetest::runFrames(1);
        queue.pushTouches(qe::InputQueue::Kind::TouchesEnded, Points{{0, at}});
        qetest::runFrames(1);
    }
    static void back()
    {
        qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, true);
        qe::InputQueue::getInstance().pushKey(qe::KeyCode::BACK, false);
        qetest::runFrames(1);
    }
};

TEST_F(HostButtonsTest, DesktopMenuKeepsOnlyTheLeaderboardInTheMiddle)
{
    auto* menu = new MenuGame();
    menu->createMenuScene();
    runScreen(menu);
    // The menu's intro lasts about 1.1 s, some 66 frames at 60 a second, so after 80 the buttons
    // are at rest and their positions can be compared.
    qetest::runFrames(80);
    for (int id : {MenuGame::BTN_SHARE, MenuGame::BTN_RATE, MenuGame::BTN_MORE_GAMES}) {
        EXPECT_FALSE(menu->getButton(id)->isVisible()) << id;
    }
    ITEButton* leaderboard = menu->getButton(MenuGame::BTN_HIGH_SCORE);
    ASSERT_TRUE(leaderboard->isVisible());
    // 270 is half of the 540 wide screen.
    EXPECT_VEC2_NEAR(worldPosition(leaderboard), 270.0f, 227.0f);

    // It opens the player's own list; while that shows, the buttons under it cannot be pressed,
    // and back closes it without counting towards leaving.
    TopScores::getInstance().add(9100, "2026-03-05");
    // Added second but lower, so the row marked as newest (index 1) differs from the row of the
    // best score (index 0).
    TopScores::getInstance().add(4200, "2026-03-04");
    tap(worldPosition(leaderboard));
    TopScoresPanel* panel = menu->getTopScores();
    ASSERT_TRUE(panel->isOpen());
    KTTable* table = panel->getTable();
    ASSERT_EQ(table->getRowCount(), 2u);
    const char* const expected[2][3] = {{"1.", "9100", "2026-03-05"}, {"2.", "4200", "2026-03-04"}};
    for (std::size_t row = 0; row < 2; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            EXPECT_EQ(table->getCell(row, column)->getString(), expected[row][column]) << row << " " << column;
        }
    }
    // The score added last is the one marked, below the best.
    EXPECT_EQ(table->getBand(0), nullptr);
    ASSERT_NE(table->getBand(1), nullptr);
    EXPECT_TRUE(table->getBand(1)->isVisible());
    qetest::runFrames(30);
    tap(worldPosition(menu->getButton(MenuGame::BTN_PLAY)));
    EXPECT_EQ(qe::Director::getInstance().getRunningScene(), menu) << "the play button is under the panel";
    back();
    // On the bare menu a first back press starts the two seconds in which a second one leaves the
    // app; zero means no such wait began.
    EXPECT_FLOAT_EQ(menu->getBackCounter(), 0.0f);
    qetest::runFrames(30);
    EXPECT_FALSE(panel->isOpen());
}

TEST_F(HostButtonsTest, DesktopEndScreenLeaderboardOpensTheTopTen)
{
    auto* screen = new EndScreen();
    screen->createScene(300, 300);
    runScreen(screen);
    qetest::runFrames(30);
    TopScoresPanel* panel = screen->getTopScores();
    ASSERT_FALSE(panel->isOpen());
    // Calls the handler directly, so the button's place and the touch handling play no part here.
    screen->onRelease(EndScreen::BTN_LEADERBOARD, 0, 0);
    EXPECT_TRUE(panel->isOpen());
    // With no scores the table still has one row, which holds a message, so the row count is not
    // always the number of scores.
    ASSERT_EQ(panel->getTable()->getRowCount(), 1u) << "the empty list says so";
    qetest::runFrames(30);
    // A tap anywhere closes it.
    tap(qe::Vec2(30, 30));
    qetest::runFrames(30);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(qe::Director::getInstance().getRunningScene(), screen);
}

// The desktop saves the shared picture under the pictures folder and says where, in the
// player's words for the home folder, inside the screen.
TEST_F(HostButtonsTest, DesktopShareSaysWhereThePictureWent)
{
    const std::string home = qetest::makeTempDir();
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv runs, because the pointer from getenv may not stay valid after the
    // variable changes. Later the pointer is only compared with null.
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig != nullptr ? oldConfig : "";
    setenv("HOME", home.c_str(), 1);
    // The config folder moves along with the home folder, so the user's own configuration has no
    // say in where the picture goes.
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

    auto* screen = new EndScreen();
    screen->createScene(300, 300);
    runScreen(screen);
    screen->onRelease(EndScreen::BTN_SHARE, 0, 0);
    qetest::runFrames(20);
    qe::Label* note = screen->getSavedNote();
    // Looked up before the environment is restored and checked only afterwards: a failing ASSERT
    // returns from the test at once and would leave the changed variables to later tests.
    const bool saved = qe::FileUtils::getInstance().isFileExist(home + "/Pictures/Quintavo/quintavo-1.png");

    if (oldHome != nullptr) {
        setenv("HOME", savedHome.c_str(), 1);
    } else {
        // A variable that was not set before is removed, since giving it an empty value would
        // leave it defined.
        unsetenv("HOME");
    }
    if (oldConfig != nullptr) {
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_TRUE(saved);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->getString(), "Picture saved to\n~/Pictures/Quintavo/quintavo-1.png");
    // The content size is unscaled, hence the factor. The limit is 540 - 32 = 508, so a note
    // centred at 270 keeps at least 270 - 254 = 16 free on both sides.
    const float width = note->getContentSize().width * note->getScale();
    EXPECT_LE(width, 540.0f - 32.0f);
    EXPECT_NEAR(worldPosition(note).x, 270.0f, 0.5f);
}

}  // namespace
