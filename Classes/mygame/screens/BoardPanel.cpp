/*
 * Builds the boards panel once, hidden, and refills it from two singletons, OnlineBoards and
 * PlayerAccount. open() rebuilds the tab list and calls chooseTab(), which requests an online
 * board and hands over to fill(); fill() decides which of the two tables shows, how many rows fit
 * and what the note line says. update() notices later answers by comparing version counters and
 * calls fill() again when one has moved. open() must come before chooseTab() or fill(), because
 * tabs is empty until then. Rename and delete go through two child dialogs to PlayerAccount.
 */
#include "mygame/screens/BoardPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/IScenePattern.h"
#include "framework/KTPanel.h"
#include "framework/KTTable.h"
#include "framework/SpriteUtils.h"
#include "mygame/screens/ConfirmDialog.h"
#include "mygame/screens/NameDialog.h"
#include "mygame/screens/TopScoresPanel.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/OnlineBoards.h"
#include "mygame/shell/PlayerAccount.h"
#include "mygame/shell/RankedGame.h"
#include "qe/Label.h"

namespace {

constexpr const char* FONT = "fonts/Marker_Felt.ttf";
constexpr float TITLE_SIZE = 40.0f;
constexpr float TAB_SIZE = 28.0f;
constexpr float HINT_SIZE = 21.0f;
constexpr float ROW_SIZE = 28.0f;
constexpr float PANEL_WIDTH = 480.0f;
constexpr float PANEL_HEIGHT = 640.0f;
constexpr float TITLE_Y = PANEL_HEIGHT / 2 - 48;
constexpr float TAB_Y = TITLE_Y - 56;
constexpr float TAB_HEIGHT = 40.0f;
constexpr float FIRST_ROW_Y = TAB_Y - 56;
constexpr float ROW_PITCH = 38.0f;
constexpr float HINT_Y = -PANEL_HEIGHT / 2 + 34;
constexpr float SHOW_TIME = 0.3f;
constexpr float HIDE_TIME = 0.2f;
// Counted down from FIRST_ROW_Y = 160 at a pitch of 38, the eleventh row stands at -220, inside
// the touch band of the player's buttons (-265 to -195); the ninth stands at -144, clear of it.
constexpr std::size_t ROWS_SHOWN = 11;
// With the player's buttons under the rows, fewer rows fit.
constexpr std::size_t ROWS_SHOWN_WITH_BUTTONS = 9;
constexpr float PLAYER_BUTTON_Y = HINT_Y + 56;
constexpr float PLAYER_BUTTON_X = 108.0f;
constexpr float PLAYER_BUTTON_WIDTH = 190.0f;
constexpr float PLAYER_BUTTON_HEIGHT = 70.0f;
constexpr float PLAYER_BUTTON_SIZE = 28.0f;
constexpr std::size_t NAME_SHOWN = 14;
// Rank and score end on their right edges, the name starts on its left.
constexpr float RANK_RIGHT = -150.0f;
constexpr float NAME_LEFT = -130.0f;
constexpr float SCORE_RIGHT = 200.0f;
constexpr float BAND_HALF = PANEL_WIDTH / 2 - KTPanel::RIM - 6;

const qe::Color3B TITLE_COLOUR{255, 222, 96};
const qe::Color3B TAB_OFF_COLOUR{150, 140, 200};
const qe::Color3B ROW_COLOUR{240, 240, 255};
const qe::Color3B MINE_COLOUR{255, 222, 96};
const qe::Color3B BAND_COLOUR{255, 190, 60};
constexpr uint8_t BAND_OPACITY = 56;
const qe::Color3B HINT_COLOUR{170, 160, 220};

qe::Label* text(qe::Node* parent, const std::string& value, float size, const qe::Color3B& colour, float x,
                float y)
{
    return SpriteUtils::addLabel(parent, value, FONT, size, colour, x, y);
}

std::string tabName(const std::string& board)
{
    return board.empty() ? "Top ten" : board.compare(0, 6, "daily/") == 0 ? "Today" : "Challenge";
}

}  // namespace

BoardPanel* BoardPanel::create(IScenePattern* screen)
{
    auto* panel = new BoardPanel();
    panel->build(screen);
    return panel;
}

void BoardPanel::build(IScenePattern* screen)
{
    m_content->addChild(KTPanel::create(PANEL_WIDTH, PANEL_HEIGHT));
    text(m_content, "Boards", TITLE_SIZE, TITLE_COLOUR, 0, TITLE_Y);
    text(m_content, "Tap a tab, or elsewhere to close", HINT_SIZE, HINT_COLOUR, 0, HINT_Y);
    const KTTable::Style style{FONT, ROW_SIZE, ROW_PITCH, ROW_COLOUR, MINE_COLOUR, BAND_COLOUR, BAND_OPACITY,
                               -BAND_HALF, BAND_HALF};
    board = KTTable::create({{RANK_RIGHT, 1.0f}, {NAME_LEFT, 0.0f}, {SCORE_RIGHT, 1.0f}}, style);
    board->setPosition(0, FIRST_ROW_Y);
    m_content->addChild(board);
    topTen = TopScoresPanel::createScoreTable();
    topTen->setPosition(0, FIRST_ROW_Y);
    m_content->addChild(topTen);
    note = text(m_content, "", HINT_SIZE, HINT_COLOUR, 0, FIRST_ROW_Y);
    for (const qe::Vec2& centre : {nameCentre(), deleteCentre()}) {
        KTPanel* pill = KTPanel::create(PLAYER_BUTTON_WIDTH - 10, PLAYER_BUTTON_HEIGHT - 14);
        pill->setPosition(centre);
        m_content->addChild(pill);
        playerButtonNodes.push_back(pill);
    }
    playerButtonNodes.push_back(text(m_content, "Name", PLAYER_BUTTON_SIZE, ROW_COLOUR, nameCentre().x, nameCentre().y));
    playerButtonNodes.push_back(
        text(m_content, "Delete me", PLAYER_BUTTON_SIZE, ROW_COLOUR, deleteCentre().x, deleteCentre().y));
    showPlayerButtons(false);
    // Registered after everything under it: the touch layer tries it first; the panel's own
    // dialogs after it, above it.
    screen->registerTouch(this, this, 0);
    nameDialog = NameDialog::create(screen);
    addChild(nameDialog);
    confirmDialog = ConfirmDialog::create(screen);
    addChild(confirmDialog);
    setVisible(false);
}

qe::Vec2 BoardPanel::nameCentre() { return qe::Vec2(-PLAYER_BUTTON_X, PLAYER_BUTTON_Y); }
qe::Vec2 BoardPanel::deleteCentre() { return qe::Vec2(PLAYER_BUTTON_X, PLAYER_BUTTON_Y); }

// The flag is kept beside the nodes' visibility because fill() derives the row count from it and
// onRelease() tests the buttons under it, so hidden buttons take no touch.
void BoardPanel::showPlayerButtons(bool shown)
{
    playerButtons = shown;
    for (qe::Node* node : playerButtonNodes) {
        node->setVisible(shown);
    }
}

// The tabs are made anew on opening, since the day and the game being played may have changed. A
// wanted board that has no tab falls back to tab 0, today's.
void BoardPanel::open(const std::string& wanted)
{
    tabs = {RankedGame::today().boardName()};
    const RankedGame& ranked = GameManager::getInstance()->getRanked();
    if (ranked.getKind() == RankedGame::Kind::Challenge) {
        tabs.push_back(ranked.boardName());
    }
    tabs.push_back(std::string());
    for (qe::Label* label : tabLabels) {
        label->removeFromParent();
    }
    tabLabels.clear();
    const float pitch = PANEL_WIDTH / float(tabs.size());
    int chosen = 0;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        tabLabels.push_back(text(m_content, tabName(tabs[i]), TAB_SIZE, TAB_OFF_COLOUR,
                                 -PANEL_WIDTH / 2 + pitch * (float(i) + 0.5f), TAB_Y));
        // An empty request means today's board, yet the top ten's tab has an empty name too;
        // without the first test it would match that tab.
        if (!wanted.empty() && tabs[i] == wanted) {
            chosen = int(i);
        }
    }
    // The message of an earlier opening is dropped first and the version read afterwards, so
    // update() reacts to later changes and not to this one.
    PlayerAccount::getInstance().setNote(std::string());
    accountVersion = PlayerAccount::getInstance().getVersion();
    chooseTab(chosen);
    setVisible(true);
    scheduleUpdate();
    show(ZOOM, SHOW_TIME);
}

// The index is used unchecked, so it must lie within tabs.
void BoardPanel::chooseTab(int index)
{
    tab = index;
    for (std::size_t i = 0; i < tabLabels.size(); ++i) {
        tabLabels[i]->setColor(int(i) == tab ? TITLE_COLOUR : TAB_OFF_COLOUR);
    }
    OnlineBoards& boards = OnlineBoards::getInstance();
    const std::string& name = tabs[std::size_t(tab)];
    if (!name.empty() && boards.isAvailable()) {
        boards.request(name);
    }
    // Read after the request: a change the request itself makes is already covered by the fill()
    // below and does not cause a second one in update().
    version = boards.getVersion();
    fill();
}

// The order matters: showPlayerButtons() sets the flag that rowsShown depends on, and the note is
// emptied first because several cases of fillRows() leave it alone. The account's note comes last
// so that it replaces what fillRows() wrote.
void BoardPanel::fill()
{
    const std::string& name = tabs[std::size_t(tab)];
    board->setVisible(!name.empty());
    topTen->setVisible(name.empty());
    note->setString(std::string());
    const PlayerAccount& account = PlayerAccount::getInstance();
    showPlayerButtons(OnlineBoards::getInstance().isAvailable() && account.hasPlayer());
    const std::size_t rowsShown = playerButtons ? ROWS_SHOWN_WITH_BUTTONS : ROWS_SHOWN;
    fillRows(name, rowsShown);
    // What came of a rename or a delete stands on the note line, over the board's own.
    if (!account.getNote().empty()) {
        note->setString(account.getNote().substr(0, 60));
        // With the buttons the note goes to -187, just above their touch area; on the top ten to
        // -252, above the hint; on a board of at most one row to 84, two rows below the first. A
        // longer board keeps the place fillRows() chose, under its last row.
        if (playerButtons) {
            note->setPositionY(PLAYER_BUTTON_Y + PLAYER_BUTTON_HEIGHT / 2 + 8);
        } else if (name.empty()) {
            note->setPositionY(HINT_Y + 34);
        } else if (board->getRowCount() <= 1) {
            note->setPositionY(FIRST_ROW_Y - ROW_PITCH * 2);
        }
    }
}

void BoardPanel::fillRows(const std::string& name, std::size_t rowsShown)
{
    if (name.empty()) {
        TopScoresPanel::fillScoreTable(topTen);
        return;
    }
    board->clear();
    const OnlineBoards& boards = OnlineBoards::getInstance();
    const OnlineBoards::View& view = boards.view(name);
    if (!boards.isAvailable()) {
        board->addNote("No score server: nothing is sent");
    } else if (view.state == OnlineBoards::View::State::Loading) {
        board->addNote("Loading...");
    } else if (view.state == OnlineBoards::View::State::Offline) {
        board->addNote("Offline: the board needs the server");
        note->setString(view.message.substr(0, 60));
        note->setPositionY(FIRST_ROW_Y - ROW_PITCH);
    } else if (view.rows.empty()) {
        board->addNote("No scores yet: be the first");
    } else {
        // The player's own row stays when the rows do not all fit: it takes the last place.
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < view.rows.size() && i < rowsShown; ++i) {
            shown.push_back(i);
        }
        const bool mineShown =
            std::any_of(shown.begin(), shown.end(), [&view](std::size_t i) { return view.rows[i].mine; });
        // With nine places and the player's row at index 14, the list becomes 0 to 7 and then 14;
        // the printed rank comes from the row, so the jump can be seen. If no row is the player's,
        // the first nine stay. The test for an empty list guards back().
        for (std::size_t i = rowsShown; i < view.rows.size() && !shown.empty() && !mineShown; ++i) {
            if (view.rows[i].mine) {
                shown.back() = i;
                break;
            }
        }
        for (const std::size_t i : shown) {
            const OnlineBoards::Row& row = view.rows[i];
            board->addRow({std::to_string(row.rank) + ".", row.name.empty() ? "-" : row.name.substr(0, NAME_SHOWN),
                           std::to_string(row.score)},
                          row.mine);
        }
        note->setString(std::to_string(view.total) + (view.total == 1 ? " player" : " players"));
        // rowY() is relative to the table, which sits at FIRST_ROW_Y in the panel, so that is
        // added; one more pitch down clears the last row.
        note->setPositionY(board->rowY(board->getRowCount() - 1) + FIRST_ROW_Y - ROW_PITCH);
    }
}

void BoardPanel::update(float)
{
    const PlayerAccount& account = PlayerAccount::getInstance();
    if (isOpen() && (OnlineBoards::getInstance().getVersion() != version || account.getVersion() != accountVersion)) {
        // A rename or a delete changes the board: it is read again.
        const bool accountChanged = account.getVersion() != accountVersion;
        accountVersion = account.getVersion();
        const std::string& shown = tabs[std::size_t(tab)];
        // open() empties the account's note, so a note found here was set during this opening. The
        // request goes out before the version is read again, as in chooseTab().
        if (accountChanged && !shown.empty() && OnlineBoards::getInstance().isAvailable() &&
            !account.getNote().empty()) {
            OnlineBoards::getInstance().request(shown);
        }
        version = OnlineBoards::getInstance().getVersion();
        fill();
    }
}

void BoardPanel::close()
{
    // A second call while hiding does nothing, so the animation is not restarted. Updates stop at
    // once and the rows stay as they are while the panel goes; open() schedules them again.
    if (isOpen() && !isHiding()) {
        unscheduleUpdate();
        hide(ZOOM, HIDE_TIME);
    }
}

bool BoardPanel::isOpen() const { return isVisible(); }

void BoardPanel::onRelease(int, float x, float y)
{
    if (isHiding()) {
        return;
    }
    // The buttons are tested before the tabs, and a hit returns early: falling through would close
    // the panel under the dialog it has just opened.
    if (playerButtons) {
        // At a scale of 0.5 a touch at x = -54 maps to -108, the centre of Name. The fallback to 1
        // avoids dividing by zero when the zoom is at its smallest.
        const float scale = m_content->getScale() > 0.0f ? m_content->getScale() : 1.0f;
        const qe::Vec2 at(x / scale, y / scale);
        auto hits = [&at](const qe::Vec2& centre) {
            return std::fabs(at.x - centre.x) < PLAYER_BUTTON_WIDTH / 2 &&
                   std::fabs(at.y - centre.y) < PLAYER_BUTTON_HEIGHT / 2;
        };
        PlayerAccount& account = PlayerAccount::getInstance();
        if (hits(nameCentre())) {
            nameDialog->open(account.getName(), "Cancel",
                             [](const std::string& name) {
                                 PlayerAccount::getInstance().rename(name);
                                 PlayerAccount::getInstance().setNote("Renaming...");
                             },
                             nullptr);
            return;
        }
        if (hits(deleteCentre())) {
            confirmDialog->open(DELETE_QUESTION, [] {
                PlayerAccount::getInstance().deletePlayer();
                PlayerAccount::getInstance().setNote("Deleting...");
            });
            return;
        }
    }
    // The touch in the panel's own units: a tab, or anywhere else to close.
    const qe::Vec2 local = m_content->convertToNodeSpace(qe::Vec2(x, y));
    const bool onTabs = local.y > TAB_Y - TAB_HEIGHT / 2 && local.y < TAB_Y + TAB_HEIGHT / 2 &&
                        local.x > -PANEL_WIDTH / 2 && local.x < PANEL_WIDTH / 2;
    if (onTabs && !tabs.empty()) {
        // With three tabs, x = 100 gives 340 / 160 = 2.125, so index 2. The range check covers a
        // sum that rounds up to the full width.
        const int index = int((local.x + PANEL_WIDTH / 2) / (PANEL_WIDTH / float(tabs.size())));
        if (index >= 0 && index < int(tabs.size())) {
            chooseTab(index);
            return;
        }
    }
    close();
}
