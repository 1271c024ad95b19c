#include "mygame/screens/BoardPanel.h"

#include <cstdio>

#include "framework/IScenePattern.h"
#include "mygame/screens/PanelLook.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/OnlineBoards.h"
#include "mygame/shell/TopScores.h"
#include "qe/Label.h"
#include "qe/LocalTime.h"
#include "qe/Sprite.h"

namespace {

constexpr float PANEL_WIDTH = 480.0f;
constexpr float PANEL_HEIGHT = 620.0f;
constexpr float TAB_Y = PANEL_HEIGHT / 2 - 100;
constexpr float ROW_PITCH = 38.0f;
constexpr float FIRST_ROW_Y = TAB_Y - 60;
constexpr float SHOW_TIME = 0.3f;
constexpr float HIDE_TIME = 0.2f;
// The columns: rank (right-aligned), name (left-aligned), score (right-aligned).
constexpr float RANK_X = -150.0f;
constexpr float NAME_X = -130.0f;
constexpr float SCORE_X = 200.0f;
constexpr std::size_t ROWS_SHOWN = 11;
constexpr std::size_t NAME_SHOWN = 14;

const qe::Color3B MINE_COLOUR{255, 222, 96};
const qe::Color3B TAB_OFF_COLOUR{150, 140, 200};

std::string todaysBoard() {
    const qe::LocalTime now = qe::LocalTime::now();
    char text[32];
    std::snprintf(text, sizeof text, "daily/%04d-%02d-%02d", now.year, now.month, now.day);
    return text;
}

std::string tabName(const std::string& board) {
    return board.empty() ? "Top ten" : board.compare(0, 6, "daily/") == 0 ? "Today" : "Challenge";
}

}  // namespace

BoardPanel* BoardPanel::create(IScenePattern* screen) {
    auto* panel = new BoardPanel();
    panel->build(screen);
    return panel;
}

void BoardPanel::build(IScenePattern* screen) {
    PanelLook::frame(m_content, PANEL_WIDTH, PANEL_HEIGHT);
    PanelLook::text(m_content, "Boards", PanelLook::TITLE_SIZE, PanelLook::TITLE_COLOUR, 0,
                    PANEL_HEIGHT / 2 - 44, 0.5f);
    PanelLook::text(m_content, "Tap a tab, or elsewhere to close", PanelLook::ROW_SIZE * 0.7f,
                    PanelLook::HINT_COLOUR, 0, -PANEL_HEIGHT / 2 + 26, 0.5f);
    rows = qe::Node::create();
    m_content->addChild(rows);
    // Registered after everything under it: the touch layer tries it first.
    screen->registerTouch(this, this, 0);
    setVisible(false);
}

void BoardPanel::open(const std::string& board) {
    tabs = {todaysBoard()};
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
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        tabLabels.push_back(PanelLook::text(m_content, tabName(tabs[i]), PanelLook::ROW_SIZE,
                                            TAB_OFF_COLOUR, -PANEL_WIDTH / 2 + pitch * (float(i) + 0.5f),
                                            TAB_Y, 0.5f));
    }
    int chosen = 0;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!board.empty() && tabs[i] == board) {
            chosen = int(i);
        }
    }
    chooseTab(chosen);
    setVisible(true);
    scheduleUpdate();
    show(ZOOM, SHOW_TIME);
}

void BoardPanel::chooseTab(int index) {
    tab = index;
    for (std::size_t i = 0; i < tabLabels.size(); ++i) {
        tabLabels[i]->setColor(int(i) == tab ? PanelLook::TITLE_COLOUR : TAB_OFF_COLOUR);
    }
    const std::string& board = tabs[std::size_t(tab)];
    OnlineBoards& boards = OnlineBoards::getInstance();
    if (!board.empty() && boards.isAvailable()) {
        boards.request(board);
    }
    version = boards.getVersion();
    fill();
}

void BoardPanel::fill() {
    rows->removeAllChildren();
    rowLabels.clear();
    note = nullptr;
    const std::string& board = tabs[std::size_t(tab)];
    if (board.empty()) {
        fillTopTen();
        return;
    }
    const OnlineBoards& boards = OnlineBoards::getInstance();
    const OnlineBoards::View& view = boards.view(board);
    std::string message;
    if (!boards.isAvailable()) {
        message = "No score server: ranked games play, nothing is sent";
    } else if (view.state == OnlineBoards::View::State::Loading) {
        message = "Loading...";
    } else if (view.state == OnlineBoards::View::State::Offline) {
        message = "Offline: " + view.message;
    } else if (view.rows.empty()) {
        message = "No scores yet: be the first";
    }
    if (!message.empty()) {
        note = PanelLook::text(rows, message, PanelLook::ROW_SIZE * 0.8f, PanelLook::HINT_COLOUR, 0, 40, 0.5f);
        return;
    }
    float y = FIRST_ROW_Y;
    for (std::size_t i = 0; i < view.rows.size() && i < ROWS_SHOWN; ++i) {
        const OnlineBoards::Row& row = view.rows[i];
        if (row.mine) {
            PanelLook::block(rows, PANEL_WIDTH - 24, ROW_PITCH - 4, MINE_COLOUR, 70)->setPosition(0, y);
        }
        const qe::Color3B& colour = row.mine ? MINE_COLOUR : PanelLook::ROW_COLOUR;
        std::string name = row.name.empty() ? "-" : row.name.substr(0, NAME_SHOWN);
        rowLabels.push_back({
            PanelLook::text(rows, std::to_string(row.rank) + ".", PanelLook::ROW_SIZE, colour, RANK_X, y, 1.0f),
            PanelLook::text(rows, name, PanelLook::ROW_SIZE, colour, NAME_X, y, 0.0f),
            PanelLook::text(rows, std::to_string(row.score), PanelLook::ROW_SIZE, colour, SCORE_X, y, 1.0f),
        });
        y -= ROW_PITCH;
    }
    note = PanelLook::text(rows, std::to_string(view.total) + (view.total == 1 ? " player" : " players"),
                           PanelLook::ROW_SIZE * 0.7f, PanelLook::HINT_COLOUR, 0, y - 6, 0.5f);
}

void BoardPanel::fillTopTen() {
    const std::vector<TopScores::Entry>& entries = TopScores::getInstance().entries();
    if (entries.empty()) {
        note = PanelLook::text(rows, "No scores yet: play a game!", PanelLook::ROW_SIZE, PanelLook::ROW_COLOUR, 0, 40, 0.5f);
        return;
    }
    float y = FIRST_ROW_Y;
    int place = 1;
    for (const TopScores::Entry& entry : entries) {
        const qe::Color3B& colour = PanelLook::ROW_COLOUR;
        rowLabels.push_back({
            PanelLook::text(rows, std::to_string(place) + ".", PanelLook::ROW_SIZE, colour, RANK_X, y, 1.0f),
            PanelLook::text(rows, entry.date, PanelLook::ROW_SIZE, colour, NAME_X, y, 0.0f),
            PanelLook::text(rows, std::to_string(entry.score), PanelLook::ROW_SIZE, colour, SCORE_X, y, 1.0f),
        });
        y -= ROW_PITCH;
        ++place;
    }
}

void BoardPanel::update(float) {
    if (isOpen() && OnlineBoards::getInstance().getVersion() != version) {
        version = OnlineBoards::getInstance().getVersion();
        fill();
    }
}

void BoardPanel::close() {
    if (isOpen() && !isHiding()) {
        unscheduleUpdate();
        hide(ZOOM, HIDE_TIME);
    }
}

bool BoardPanel::isOpen() const { return isVisible(); }

void BoardPanel::onRelease(int, float x, float y) {
    // The touch in the panel's own units: a tab, or anywhere else to close.
    const qe::Vec2 local = m_content->convertToNodeSpace(qe::Vec2(x, y));
    if (local.y > TAB_Y - ROW_PITCH / 2 && local.y < TAB_Y + ROW_PITCH / 2 && local.x > -PANEL_WIDTH / 2 &&
        local.x < PANEL_WIDTH / 2 && !tabs.empty()) {
        const int index = int((local.x + PANEL_WIDTH / 2) / (PANEL_WIDTH / float(tabs.size())));
        if (index >= 0 && index < int(tabs.size())) {
            chooseTab(index);
            return;
        }
    }
    close();
}
