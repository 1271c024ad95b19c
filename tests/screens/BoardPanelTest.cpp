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
#include "mygame/shell/PlayerAccount.h"
#include "mygame/screens/ConfirmDialog.h"
#include "mygame/screens/NameDialog.h"
#include "qe/InputQueue.h"
#include "qe/KeyCode.h"
#include "qe/Label.h"
#include "qe/LocalTime.h"
#include "qe/Settings.h"

using screens_test::ScreenTest;
using screens_test::runScreen;

namespace {

// Each test starts with a desktop host, a fresh settings folder, a stopped clock and the online
// boards switched on with no request waiting. The boards, the account and the clock are shared by
// the whole process, so whatever a test changes in them has to be put back in TearDown.
class BoardPanelTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AndroidPlugin::setHost(std::make_unique<DesktopHost>());
        qe::Settings::getInstance().open(qetest::makeTempDir());
        qe::LocalTime time;
        ASSERT_TRUE(qe::LocalTime::fromDate(2027, 1, 4, 10, 0, time));
        // The tests spell out the board key "daily/2027-01-04", so the date must not depend on the
        // day they run.
        qe::LocalTime::setFixed(time);
        OnlineBoards::getInstance().setAvailable(true);
        // The result is thrown away: requests left by an earlier test would otherwise turn up in
        // the exact lists compared below.
        OnlineBoards::getInstance().takeRequests();
    }
    void TearDown() override
    {
        OnlineBoards::getInstance().setAvailable(false);
        // A player kept by one test would give the next one's panel its player buttons, which
        // WithoutAKeptPlayerThereAreNoPlayerButtons expects to be absent.
        PlayerAccount::getInstance().reset();
        qe::LocalTime::clearFixed();
        ScreenTest::TearDown();
        AndroidPlugin::setHost(nullptr);
    }

    // Opens the panel by calling the menu's release handler directly, without a touch, and then
    // runs one frame. Clock and account must be set before the call, since the tabs and the
    // buttons depend on them.
    BoardPanel* openFromMenu()
    {
        auto* menu = new MenuGame();
        menu->createMenuScene();
        runScreen(menu);
        BoardPanel* panel = menu->getBoardPanel();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns a pointer.
        EXPECT_NE(panel, nullptr) << "with a server the menu has the online boards";
        menu->onRelease(MenuGame::BTN_HIGH_SCORE, 0, 0);
        qetest::runFrames(1);
        return panel;
    }

    // Joins the cells of a row, each followed by a bar, up to the first column without a cell. A
    // row of three gives "1.|Ann|153250|" and a lone message gives "Loading...|", so a comparison
    // also checks the number of columns.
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
    // Opening asks for the first tab's board alone, although there are two tabs.
    EXPECT_EQ(OnlineBoards::getInstance().takeRequests(), std::vector<std::string>{"daily/2027-01-04"});
    EXPECT_EQ(texts(panel->getTable(), 0), "Loading...|");

    OnlineBoards::View view;
    view.state = OnlineBoards::View::State::Ready;
    view.total = 340;
    // Rank, name, score and whether the row is the player's own. The ranks jump from 2 to 12, so
    // the first column must come from the view and not from the row's place in the table.
    view.rows = {{1, "Ann", 153250, false}, {2, "", 98000, false}, {12, "Bo", 7300, true}};
    // Plays the server's answer; the frame run after it lets the panel show the new view.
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

// Today's tab is the board the menu's daily plays: the date at UTC, late in New York already
// tomorrow's.
TEST_F(BoardPanelTest, TodaysTabIsTheBoardOfTheDateAtUtc)
{
    qe::LocalTime evening;
    ASSERT_TRUE(qe::LocalTime::fromDate(2027, 1, 4, 23, 30, evening));
    // The offset is in minutes: 23:30 at five hours behind UTC is 04:30 on 5 January at UTC.
    evening.utcOffset = -300;
    qe::LocalTime::setFixed(evening);
    BoardPanel* panel = openFromMenu();
    EXPECT_EQ(panel->getTabs(), (std::vector<std::string>{"daily/2027-01-05", ""}));
}

// The table's line is the panel's own fixed text; the reason delivered with the view goes to the
// note line.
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

// Taps at an offset from the middle of the 540 by 960 screen, the form in which the panel and its
// dialogs give their button centres. The 20 frames let whatever the tap opens or closes get there
// before the test looks.
void tapAt(const qe::Vec2& fromCentre)
{
    const qe::Vec2 at(270 + fromCentre.x, 480 + fromCentre.y);
    qe::InputQueue::getInstance().pushTouches(qe::InputQueue::Kind::TouchesBegan, {{0, at}});
    qe::InputQueue::getInstance().pushTouches(qe::InputQueue::Kind::TouchesEnded, {{0, at}});
    qetest::runFrames(20);
}

// One row more than the panel can hold even without buttons, with the player's own at the very
// end, where plain cutting would lose it.
OnlineBoards::View twelveRowsMineLast()
{
    OnlineBoards::View view;
    view.state = OnlineBoards::View::State::Ready;
    view.total = 340;
    for (int i = 1; i <= 11; ++i) {
        view.rows.push_back({i, "P" + std::to_string(i), 1000 - i, false});
    }
    view.rows.push_back({57, "Me", 5, true});
    return view;
}

TEST_F(BoardPanelTest, WithoutAKeptPlayerThereAreNoPlayerButtons)
{
    BoardPanel* panel = openFromMenu();
    OnlineBoards::getInstance().deliver("daily/2027-01-04", twelveRowsMineLast());
    qetest::runFrames(1);
    EXPECT_FALSE(panel->hasPlayerButtons());
    // Eleven of the twelve rows fit, and the last place goes to the player's own row at rank 57.
    ASSERT_EQ(panel->getTable()->getRowCount(), 11u);
    EXPECT_EQ(texts(panel->getTable(), 10), "57.|Me|5|");
    // Where Name would be is elsewhere: the panel closes.
    tapAt(BoardPanel::nameCentre());
    EXPECT_FALSE(panel->isOpen());
}

TEST_F(BoardPanelTest, AKeptPlayerIsRenamedAndDeletedFromThePanel)
{
    PlayerAccount& account = PlayerAccount::getInstance();
    account.setPlayer(true, "Ann B");
    BoardPanel* panel = openFromMenu();
    OnlineBoards::getInstance().takeRequests();
    OnlineBoards::getInstance().deliver("daily/2027-01-04", twelveRowsMineLast());
    // Enough frames for the panel to finish coming in before it is tapped.
    qetest::runFrames(20);
    ASSERT_TRUE(panel->hasPlayerButtons());
    // Fewer rows fit over the buttons; the player's own is still among them, and the note line
    // stands between the rows and the buttons.
    const KTTable* table = panel->getTable();
    ASSERT_EQ(table->getRowCount(), 9u);
    EXPECT_EQ(texts(table, 8), "57.|Me|5|");
    // rowY is relative to the table, so the table's own position is added before comparing with
    // the note. Greater y is higher on the screen.
    const float lastRowY = table->getPositionY() + table->rowY(8);
    EXPECT_GT(lastRowY - 28, panel->getNote()->getPositionY());
    EXPECT_GT(panel->getNote()->getPositionY() - 11, BoardPanel::nameCentre().y + 35);

    // Name: the field holds the current name; the new one goes to the host.
    tapAt(BoardPanel::nameCentre());
    NameDialog* field = panel->getNameDialog();
    ASSERT_TRUE(field->isOpen());
    EXPECT_EQ(field->getText(), "Ann B");
    // Erase takes the "B" off "Ann B", the typed "o" follows the space that is left, and Enter
    // confirms "Ann o".
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::ERASE, true);
    qe::InputQueue::getInstance().pushText("o");
    qe::InputQueue::getInstance().pushKey(qe::KeyCode::ENTER, true);
    qetest::runFrames(20);
    EXPECT_FALSE(field->isOpen());
    EXPECT_TRUE(panel->isOpen());
    // Taking the orders also empties the list, so the later checks see only what the delete
    // question adds.
    std::vector<PlayerAccount::Order> orders = account.takeOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, PlayerAccount::Order::Kind::Rename);
    EXPECT_EQ(orders[0].name, "Ann o");
    // The host's answer is the note line, and the board is read again.
    OnlineBoards::getInstance().takeRequests();
    account.setNote("Not renamed: the server answered 400: bad name");
    qetest::runFrames(1);
    EXPECT_EQ(panel->getNote()->getString(), "Not renamed: the server answered 400: bad name");
    EXPECT_EQ(OnlineBoards::getInstance().takeRequests(), std::vector<std::string>{"daily/2027-01-04"});

    // Delete me asks first; No leaves everything, Yes orders the delete.
    tapAt(BoardPanel::deleteCentre());
    ConfirmDialog* question = panel->getConfirmDialog();
    ASSERT_TRUE(question->isOpen());
    EXPECT_EQ(question->getQuestion()->getString(), "Delete your name and scores\nfrom every board?");
    tapAt(ConfirmDialog::noCentre());
    EXPECT_FALSE(question->isOpen());
    EXPECT_TRUE(account.takeOrders().empty());
    tapAt(BoardPanel::deleteCentre());
    tapAt(ConfirmDialog::yesCentre());
    orders = account.takeOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, PlayerAccount::Order::Kind::Delete);
    // Yes only places the order. The panel stays open and the player stays kept until the host
    // reports the change, which the test does itself with setPlayer.
    EXPECT_TRUE(panel->isOpen());
    // Once the player is gone, so are its buttons.
    account.setPlayer(false, "");
    qetest::runFrames(1);
    EXPECT_FALSE(panel->hasPlayerButtons());
}

}  // namespace
