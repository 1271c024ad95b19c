/*
 * Plays the game by turning what the running scene shows into touches and key presses timed by
 * frame. Each frame beforeFrame drops the plan if the scene has changed, makes a new one when the
 * old has run out and m_nextTry is reached, and then pushes the due steps into the input queue.
 * The planners and runDueSteps share m_plan, which must stay in frame order because only its front
 * is looked at. Chains come from a bounded depth-first search over neighbouring cells of one type.
 * Every choice draws on one generator, so adding or moving a draw changes all later play for the
 * same seed.
 */
#include "AutoplayBot.h"

#include <algorithm>
#include <cstdlib>

#include "framework/ITEButton.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/screens/EndScreen.h"
#include "mygame/screens/MenuGame.h"
#include "mygame/screens/OnGameDialog.h"
#include "mygame/shell/GameScene.h"
#include "qe/Director.h"
#include "qe/KeyCode.h"
#include "qe/Scene.h"
#include "qe/Trace.h"

namespace {

using Kind = qe::InputQueue::Kind;

constexpr int MAIN_FINGER = 0;
constexpr int SECOND_FINGER = 1;
// The menu's buttons slide in for about a second; the end screen counts its score up.
constexpr unsigned long MENU_SETTLE_FRAMES = 80;
constexpr unsigned long END_SETTLE_FRAMES = 90;
// A press that did not take is tried again after this many frames.
constexpr unsigned long RETRY_FRAMES = 120;
// Counted per scene: beforeFrame sets the count back to zero when the running scene changes.
constexpr int MAX_PAUSES_PER_GAME = 2;
// Bounds the search for the longest chain from one cell (boards of one big kind are rare but
// the number of paths through them grows fast).
constexpr int SEARCH_BUDGET = 4000;

// Read while planning; the steps store the position, so it is not looked up again when they are
// pushed.
qe::Vec2 cellCentre(const GameMapController& board, int id)
{
    return board.getShownPosition(id);
}

// Diagonals count, and a cell is not its own neighbour. Row and column are compared separately so
// that rows do not wrap: with five columns, cells 4 and 5 are (0, 4) and (1, 0), four columns
// apart.
bool neighbours(int a, int b)
{
    const int cols = GameMapController::COLUMNS;
    return a != b && std::abs(a / cols - b / cols) <= 1 && std::abs(a % cols - b % cols) <= 1;
}

// Backtracking search from one start cell. onPath mirrors path, and the caller must put the start
// cell in both before extend, which reads path.back().
struct Search {
    const GameMapController& board;
    std::vector<bool> usable;
    std::vector<int> path;
    std::vector<int> best;
    std::vector<bool> onPath;
    int budget = SEARCH_BUDGET;

    void extend()
    {
        if (path.size() > best.size()) {
            best = path;
        }
        // The path was recorded before this check, so running out of budget still leaves a valid
        // chain in best, though perhaps not the longest one.
        if (--budget <= 0) {
            return;
        }
        const int last = path.back();
        const ItemType type = board.getItem(last)->type();
        for (int id = 0; id < GameMapController::CELLS && budget > 0; ++id) {
            // usable is tested first, so getItem is asked only about cells that passed
            // checkTargetOK.
            if (!usable[std::size_t(id)] || onPath[std::size_t(id)] || !neighbours(last, id) ||
                board.getItem(id)->type() != type) {
                continue;
            }
            path.push_back(id);
            onPath[std::size_t(id)] = true;
            extend();
            onPath[std::size_t(id)] = false;
            path.pop_back();
        }
    }
};

}  // namespace

// The feeder is not owned and may be null. The standard generator turns a seed of 0 into 1, so
// those two seeds play alike.
AutoplayBot::AutoplayBot(uint32_t seed, qe::FrameFeeder* before) : m_random(seed), m_before(before) {}

// Gives 0 to bound - 1. A bound of 0 gives 0 without advancing the generator.
uint32_t AutoplayBot::draw(uint32_t bound)
{
    return bound == 0 ? 0 : static_cast<uint32_t>(m_random() % bound);
}

std::vector<std::vector<int>> AutoplayBot::findChains(const GameMapController& board)
{
    Search search{board, {}, {}, {}, {}};
    search.usable.resize(GameMapController::CELLS);
    search.onPath.assign(GameMapController::CELLS, false);
    for (int id = 0; id < GameMapController::CELLS; ++id) {
        search.usable[std::size_t(id)] =
            board.checkTargetOK(id) && board.getItem(id)->state() != STATE_SELECTED;
    }
    std::vector<std::vector<int>> chains;
    for (int start = 0; start < GameMapController::CELLS; ++start) {
        if (!search.usable[std::size_t(start)]) {
            continue;
        }
        search.path.assign(1, start);
        search.best.clear();
        search.onPath[std::size_t(start)] = true;
        // Each start gets a full budget, so one costly start cell takes nothing from the next.
        search.budget = SEARCH_BUDGET;
        search.extend();
        search.onPath[std::size_t(start)] = false;
        if (search.best.size() >= 3) {
            chains.push_back(search.best);
        }
    }
    // Stable, so chains of equal length stay in order of their start cell and a given draw picks
    // the same chain on the same board.
    std::stable_sort(chains.begin(), chains.end(),
                     [](const std::vector<int>& a, const std::vector<int>& b) { return a.size() > b.size(); });
    return chains;
}

void AutoplayBot::beforeFrame(unsigned long frame)
{
    if (m_before != nullptr) {
        m_before->beforeFrame(frame);
    }
    qe::Scene* running = qe::Director::getInstance().getRunningScene();
    if (running != m_sceneSeen) {
        abandonPlan();
        m_sceneSeen = running;
        m_sceneSince = frame;
        m_nextTry = frame;
        m_pausesThisGame = 0;
        // A cast of a null scene gives null, so no scene at all ends up as Other. The static_casts
        // below rely on m_screen having been set from this same pointer.
        if (dynamic_cast<MenuGame*>(running) != nullptr) {
            m_screen = Screen::Menu;
        } else if (dynamic_cast<EndScreen*>(running) != nullptr) {
            m_screen = Screen::End;
        } else if (dynamic_cast<GameScene*>(running) != nullptr) {
            m_screen = Screen::Game;
        } else {
            m_screen = Screen::Other;
        }
    }

    if (m_plan.empty() && frame >= m_nextTry) {
        if (m_screen == Screen::Menu && frame >= m_sceneSince + MENU_SETTLE_FRAMES) {
            const ITEButton* play = static_cast<MenuGame*>(running)->getButton(MenuGame::BTN_PLAY);
            if (play != nullptr) {
                const qe::Size& size = play->getContentSize();
                planTap(frame, play->convertToWorldSpace(qe::Vec2(size.width / 2, size.height / 2)), 2);
            }
            m_nextTry = frame + RETRY_FRAMES;
        } else if (m_screen == Screen::End && frame >= m_sceneSince + END_SETTLE_FRAMES) {
            const ITEButton* replay = static_cast<EndScreen*>(running)->getButton(EndScreen::BTN_REPLAY);
            if (replay != nullptr) {
                const qe::Size& size = replay->getContentSize();
                planTap(frame, replay->convertToWorldSpace(qe::Vec2(size.width / 2, size.height / 2)), 2);
            }
            m_nextTry = frame + RETRY_FRAMES;
        } else if (m_screen == Screen::Game) {
            playGame(frame, *static_cast<GameScene*>(running));
        }
    }
    // Runs after planning, so a step planned for this very frame goes out at once.
    runDueSteps(frame);
}

void AutoplayBot::playGame(unsigned long frame, GameScene& scene)
{
    GameMapController* board = scene.getBoard();
    if (board == nullptr) {
        return;
    }
    // The pause dialog takes touches until it has closed: a tap on the board while it shrinks
    // away could press one of its buttons.
    const OnGameDialog* dialog = scene.getPauseDialog();
    if (!scene.isGamePaused() && dialog != nullptr && dialog->isVisible()) {
        return;
    }
    if (scene.isGamePaused()) {
        // Paused by the bot's own key whose second press did not take (the dialog was still
        // opening), or by anything else: press back again until the game runs.
        planKey(frame);
        m_nextTry = frame + 60;
        return;
    }
    if (!board->acceptsChain()) {
        return;
    }
    // Rolls 0 to 2 tap off the board and 3 or 4 pause; the rest drag a chain, as do 3 and 4 once
    // the pauses are used up.
    const uint32_t roll = draw(100);
    if (roll < 3) {
        // A tap below the board, where nothing is to be pressed.
        const float pitch = MapUtils::CELL_PITCH;
        const float x = board->getCenterX() + float(int(draw(5)) - 2) * pitch;
        const float below = board->getCenterY() - 3.5f * pitch - 12.0f - float(draw(40));
        const float y = std::max(8.0f, board->getLayout().toScreen(qe::Vec2(x, below)).y);
        planTap(frame + 1 + draw(4), qe::Vec2(x, y), 1 + draw(3));
        // The latest tap starts at frame + 4 and is held for 3, so it has ended by frame + 7.
        m_nextTry = frame + 8;
    } else if (roll < 5 && m_pausesThisGame < MAX_PAUSES_PER_GAME) {
        ++m_pausesThisGame;
        planKey(frame + 1);
        planKey(frame + 41 + draw(80));
        // The second key comes 40 to 119 frames after the first. Until it has gone out the plan is
        // not empty, so nothing else is planned despite this early time.
        m_nextTry = frame + 1;
    } else {
        planChain(frame, *board);
    }
}

void AutoplayBot::planChain(unsigned long frame, const GameMapController& board)
{
    const std::vector<std::vector<int>> chains = findChains(board);
    if (chains.empty()) {
        // Nothing to eat: the board explodes by itself after a while.
        m_nextTry = frame + 10;
        return;
    }
    std::vector<int> cells;
    const uint32_t roll = draw(100);
    if (roll < 70) {
        // The longest, one of them when several are as long.
        std::size_t longest = 1;
        // The list is sorted, so ties for the longest sit at the front: sizes 7, 7, 5 give 2, and
        // the draw picks index 0 or 1.
        while (longest < chains.size() && chains[longest].size() == chains[0].size()) {
            ++longest;
        }
        cells = chains[draw(uint32_t(longest))];
    } else if (roll < 85) {
        cells = chains[draw(uint32_t(chains.size()))];
        cells.resize(3);
    } else {
        cells = chains[draw(uint32_t(chains.size()))];
    }

    // The finger's path: a cell centre per move.
    std::vector<qe::Vec2> moves;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        moves.push_back(cellCentre(board, cells[i]));
    }
    // At most one of the two slips happens. With cells c0 to c4 and k = 2 the moves become c1 c2
    // c1 c2 c3 c4. The swipe's draw leaves out the last move, so the finger still ends on the last
    // cell.
    if (cells.size() >= 3 && chance(12)) {
        // Goes one cell too far back: onto the previous cell and on again.
        const std::size_t k = 1 + draw(uint32_t(cells.size() - 2));
        const std::vector<qe::Vec2> detour = {cellCentre(board, cells[k - 1]), cellCentre(board, cells[k])};
        moves.insert(moves.begin() + std::ptrdiff_t(k), detour.begin(), detour.end());
    } else if (cells.size() >= 4 && chance(10)) {
        // A fast swipe: one cell never gets a sample of its own.
        moves.erase(moves.begin() + std::ptrdiff_t(draw(uint32_t(moves.size() - 1))));
    }

    unsigned long at = frame + 1 + draw(6);
    const unsigned long pace = chance(70) ? 1 : 2;
    const qe::Vec2 first = cellCentre(board, cells[0]);
    m_plan.push_back({at, false, Kind::TouchesBegan, MAIN_FINGER, first, cells});
    qe::Vec2 last = first;
    for (const qe::Vec2& move : moves) {
        at += pace;
        m_plan.push_back({at, false, Kind::TouchesMoved, MAIN_FINGER, move, {}});
        last = move;
    }
    const unsigned long ended = at + 1;
    if (chance(8)) {
        // A second finger lands on the board while the first holds the chain.
        const qe::Vec2 other = cellCentre(board, int(draw(GameMapController::CELLS)));
        // The plan was empty before this chain, so its front is the main finger's began step. The
        // second finger lands from one frame after that up to the frame of the lift.
        const unsigned long down = m_plan.front().frame + 1 + draw(uint32_t(ended - m_plan.front().frame));
        m_plan.push_back({down, false, Kind::TouchesBegan, SECOND_FINGER, other, {}});
        m_plan.push_back({down + 2, false, Kind::TouchesEnded, SECOND_FINGER, other, {}});
    }
    m_plan.push_back({ended, false, Kind::TouchesEnded, MAIN_FINGER, last, {}});
    // The second finger's steps were appended after the moves and have to be merged in. Stable, so
    // steps of one frame keep the order they were added in.
    std::stable_sort(m_plan.begin(), m_plan.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    m_nextTry = ended + 1;
}

void AutoplayBot::planTap(unsigned long frame, const qe::Vec2& at, unsigned long hold)
{
    m_plan.push_back({frame, false, Kind::TouchesBegan, MAIN_FINGER, at, {}});
    m_plan.push_back({frame + hold, false, Kind::TouchesEnded, MAIN_FINGER, at, {}});
}

// One step stands for both press and release; runDueSteps pushes the pair together.
void AutoplayBot::planKey(unsigned long frame)
{
    m_plan.push_back({frame, true, Kind::KeyPressed, 0, qe::Vec2(), {}});
}

void AutoplayBot::runDueSteps(unsigned long frame)
{
    qe::InputQueue& queue = qe::InputQueue::getInstance();
    while (!m_plan.empty() && m_plan.front().frame <= frame) {
        const Step step = m_plan.front();
        m_plan.pop_front();
        if (step.isKey) {
            queue.pushKey(qe::KeyCode::BACK, true);
            queue.pushKey(qe::KeyCode::BACK, false);
            continue;
        }
        if (step.kind == Kind::TouchesBegan) {
            m_heldTouches.push_back(step.touchId);
            if (!step.cells.empty()) {
                qe::Trace::getInstance().emit("autoplay", {{"cells", qe::Trace::array(step.cells)}});
                if (m_chainObserver) {
                    m_chainObserver(step.cells);
                }
            }
        } else if (step.kind == Kind::TouchesEnded || step.kind == Kind::TouchesCancelled) {
            m_heldTouches.erase(std::remove(m_heldTouches.begin(), m_heldTouches.end(), step.touchId),
                                m_heldTouches.end());
        }
        // Kept so that abandonPlan can cancel a held finger where it was last put.
        m_lastAt[step.touchId == SECOND_FINGER ? 1 : 0] = step.at;
        queue.pushTouches(step.kind, {{step.touchId, step.at}});
    }
}

void AutoplayBot::abandonPlan()
{
    m_plan.clear();
    qe::InputQueue& queue = qe::InputQueue::getInstance();
    for (int id : m_heldTouches) {
        queue.pushTouches(Kind::TouchesCancelled, {{id, m_lastAt[id == SECOND_FINGER ? 1 : 0]}});
    }
    m_heldTouches.clear();
}
