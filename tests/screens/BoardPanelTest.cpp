// The desktop's online board panel: what it shows for each state of a board, its columns and
// the player's own row, and its tabs.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "framework/KTTable.h"
#include "mygame/screens/BoardPanel.h"
#include "mygame/screens/MenuGame.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/DesktopHost.h"
#include "mygame/shell/OnlineBoards.h"
#include "qe/Label.h"
#include "qe/LocalTime.h"
#include "qe/Settings.h"

using screens_test::ScreenTest;
using screens_test::runScreen;

namespace {

class BoardPanelTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AndroidPlugin::setHost(std::make_unique<DesktopHost>());
        qe::Settings::getInstance().open(qetest::makeTempDir());
        qe::LocalTime time;
        ASSERT_TRUE(qe::LocalTime::fromDate(2027, 1, 4, 10, 0, time));
        qe::LocalTime::setFixed(time);
        OnlineBoards::getInstance().setAvailable(true);
        OnlineBoards::getInstance().takeRequests();
    }
    void TearDown() override
    {
        OnlineBoards::getInstance().setAvailable(false);
        qe::LocalTime::clearFixed();
        ScreenTest::TearDown();
        AndroidPlugin::setHost(nullptr);
    }

    BoardPanel* openFromMenu()
    {
        auto* menu = new MenuGame();
        menu->createMenuScene();
        runScreen(menu);
        BoardPanel* panel = menu->getBoardPanel();
        EXPECT_NE(panel, nullptr) << "with a server the menu has the online boards";
        menu->onRelease(MenuGame::BTN_HIGH_SCORE, 0, 0);
        qetest::runFrames(1);
        return panel;
    }

    static std::string texts(const KTTable* table, std::size_t row)
    {
        std::string out;
        for (std::size_t column = 0; table->getCell(row, column) != nullptr; ++column) {
            out += table->getCell(row, column)->getString() + "|";
        }
        return out;
    }
};

TEST_F(BoardPanelTest, TodaysBoardLoadsThenShowsItsRowsInColumns)
{
    BoardPanel* panel = openFromMenu();
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->getTabs(), (std::vector<std::string>{"daily/2027-01-04", ""}));
    EXPECT_EQ(OnlineBoards::getInstance().takeRequests(), std::vector<std::string>{"daily/2027-01-04"});
    EXPECT_EQ(texts(panel->getTable(), 0), "Loading...|");

    OnlineBoards::View view;
    view.state = OnlineBoards::View::State::Ready;
    view.total = 340;
    view.rows = {{1, "Ann", 153250, false}, {2, "", 98000, false}, {12, "Bo", 7300, true}};
    OnlineBoards::getInstance().deliver("daily/2027-01-04", view);
    qetest::runFrames(1);
    const KTTable* table = panel->getTable();
    ASSERT_EQ(table->getRowCount(), 3u);
    EXPECT_EQ(texts(table, 0), "1.|Ann|153250|");
    EXPECT_EQ(texts(table, 1), "2.|-|98000|");
    EXPECT_EQ(texts(table, 2), "12.|Bo|7300|");
    // The player's own row lies on the band, the others do not.
    EXPECT_EQ(table->getBand(0), nullptr);
    EXPECT_NE(table->getBand(2), nullptr);
    EXPECT_EQ(panel->getNote()->getString(), "340 players");
}

TEST_F(BoardPanelTest, AnUnreachableServerIsSaidOnThePanel)
{
    BoardPanel* panel = openFromMenu();
    OnlineBoards::View view;
    view.state = OnlineBoards::View::State::Offline;
    view.message = "the server did not answer";
    OnlineBoards::getInstance().deliver("daily/2027-01-04", view);
    qetest::runFrames(1);
    EXPECT_EQ(texts(panel->getTable(), 0), "Offline: the board needs the server|");
    EXPECT_EQ(panel->getNote()->getString(), "the server did not answer");
}

}  // namespace
