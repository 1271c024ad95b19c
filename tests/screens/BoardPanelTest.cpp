// The desktop's online board panel: what it shows for each state of a board, its columns and
// the player's own row, and its tabs.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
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

    static std::string texts(const std::vector<qe::Label*>& row)
    {
        std::string out;
        for (qe::Label* label : row) {
            out += label->getString() + "|";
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
    ASSERT_NE(panel->getNote(), nullptr);
    EXPECT_EQ(panel->getNote()->getString(), "Loading...");

    OnlineBoards::View view;
    view.state = OnlineBoards::View::State::Ready;
    view.total = 340;
    view.rows = {{1, "Ann", 153250, false}, {2, "", 98000, false}, {12, "Bo", 7300, true}};
    OnlineBoards::getInstance().deliver("daily/2027-01-04", view);
    qetest::runFrames(1);
    const auto& rows = panel->getRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(texts(rows[0]), "1.|Ann|153250|");
    EXPECT_EQ(texts(rows[1]), "2.|-|98000|");
    EXPECT_EQ(texts(rows[2]), "12.|Bo|7300|");
    // Aligned: each column's labels share the edge they are anchored at.
    for (std::size_t column = 0; column < 3; ++column) {
        EXPECT_EQ(rows[0][column]->getPositionX(), rows[2][column]->getPositionX());
        EXPECT_EQ(rows[0][column]->getAnchorPoint().x, rows[2][column]->getAnchorPoint().x);
    }
    // The player's own row stands out.
    EXPECT_NE(rows[2][1]->getColor(), rows[0][1]->getColor());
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
    EXPECT_TRUE(panel->getRows().empty());
    EXPECT_EQ(panel->getNote()->getString(), "Offline: the server did not answer");
}

}  // namespace
