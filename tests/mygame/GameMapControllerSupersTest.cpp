// The super items' effects on a real board in a real game scene: which cells each effect
// destroys, which items it spares, the fire and magic balls' draw of targets, and a chain
// reaction through a board made only of super items.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "HeadlessEngine.h"
#include "ShellTestSupport.h"
#include "framework/ITECamera.h"
#include "framework/KTAniSprite.h"
#include "mygame/effects/FireBall.h"
#include "mygame/effects/LightEffect.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/shell/GameScene.h"
#include "mygame/shell/LogUtils.h"
#include "qe/Director.h"
#include "qe/Touch.h"

namespace {

constexpr float FRAME = 1.0f / 60;
constexpr int COLS = GameMapController::COLUMNS;

int cellAt(int col, int row) { return row * COLS + col; }

/// Which items a stretch of game explodes: each item is known by the cell it had when the
/// watch started, and every start of an explosion is counted.
class ExplosionWatch {
public:
    explicit ExplosionWatch(const GameMapController* board) : m_board(board)
    {
        for (int id = 0; id < GameMapController::CELLS; ++id) {
            const BaseItem* item = board->getItem(id);
            m_origin[item] = id;
            m_last[item] = item->state();
        }
    }

    /// Looks at every item once; call after each frame.
    void poll()
    {
        for (const BaseItem* item : m_board->getItems()) {
            const ItemState now = item->state();
            if (now == STATE_BOOM && m_last[item] != STATE_BOOM) {
                ++m_starts;
                m_exploded.insert(m_origin[item]);
            }
            m_last[item] = now;
        }
    }

    /// The cells whose item (as it was when the watch started) exploded at least once.
    const std::set<int>& exploded() const { return m_exploded; }
    int starts() const { return m_starts; }

private:
    const GameMapController* m_board;
    std::map<const BaseItem*, int> m_origin;
    std::map<const BaseItem*, ItemState> m_last;
    std::set<int> m_exploded;
    int m_starts = 0;
};

int countVisible(const std::vector<FireBall*>& balls)
{
    return int(std::count_if(balls.begin(), balls.end(), [](const FireBall* b) { return b->isVisible(); }));
}

int countVisibleLights(const std::vector<LightEffect*>& lights)
{
    return int(std::count_if(lights.begin(), lights.end(), [](const LightEffect* l) { return l->isVisible(); }));
}

/// The sum of n over the trace's eat events (items scored), and the super events.
struct TraceSummary {
    int scored = 0;
    std::vector<std::string> supers;
};

TraceSummary summarise(shelltest::TraceCapture& trace)
{
    TraceSummary summary;
    for (const std::string& line : trace.lines()) {
        if (line.find("\"event\":\"eat\"") != std::string::npos) {
            const std::size_t at = line.find("\"n\":");
            summary.scored += std::stoi(line.substr(at + 4));
        } else if (line.find("\"event\":\"super\"") != std::string::npos) {
            summary.supers.push_back(line);
        }
    }
    return summary;
}

bool isSuperEvent(const std::string& line, int type, int cell)
{
    return shelltest::hasField(line, "type", std::to_string(type)) &&
           shelltest::hasField(line, "cell", std::to_string(cell));
}

class GameMapControllerSupersTest : public testing::Test {
protected:
    void SetUp() override
    {
        qetest::ensureEngine();
        shelltest::freshSettings();
        // Seeded as a game start seeds them: a board of mixed types, the same on every run.
        LogUtils::setStart(20240611);
        MapUtils::setStart(12345);
        auto* scene = new GameScene();
        scene->createScene(false);
        qe::Director& director = qe::Director::getInstance();
        if (director.getRunningScene() == nullptr) {
            director.runWithScene(scene);
        } else {
            director.replaceScene(scene);
        }
        qetest::runFrames(1, FRAME);
        board = scene->getBoard();
        ASSERT_NE(board, nullptr);
        // The opening drop: every item in its cell, the board taking chains.
        runUntil([this] { return board->isSettled() && board->acceptsChain(); }, 600);
        ASSERT_TRUE(board->isSettled());
    }

    void TearDown() override { qetest::freshScene(); }

    template <class Done>
    int runUntil(Done done, int maxFrames, ExplosionWatch* watch = nullptr)
    {
        int frames = 0;
        while (frames < maxFrames) {
            qetest::runFrames(1, FRAME);
            ++frames;
            if (watch != nullptr) {
                watch->poll();
            }
            if (done()) {
                break;
            }
        }
        return frames;
    }

    /// Every ball and bolt gone and no item exploding or falling.
    bool idle() const { return board->isSettled() && !board->getMapResource()->onUsingEffect(); }

    /// Runs until the effects have ended and the board is at rest again.
    int settle(ExplosionWatch& watch, int maxFrames = 900)
    {
        return runUntil([this] { return idle(); }, maxFrames, &watch);
    }

    /// Turns the items of the cells into super items of the types through their own evolution
    /// in place, and waits until each is a resting super item.
    void makeSupers(const std::vector<std::pair<int, int>>& cellTypes)
    {
        for (const auto& [cell, type] : cellTypes) {
            BaseItem* item = board->getItem(cell);
            item->setType(type);
            item->setState(STATE_EVOL);
        }
        runUntil(
            [&] {
                return std::all_of(cellTypes.begin(), cellTypes.end(), [this](const std::pair<int, int>& ct) {
                    const BaseItem* item = board->getItem(ct.first);
                    return item->isSuper() && item->state() == STATE_NORMAL;
                });
            },
            240);
        for (const auto& ct : cellTypes) {
            ASSERT_TRUE(board->getItem(ct.first)->isSuper()) << "cell " << ct.first;
            ASSERT_EQ(board->getItem(ct.first)->type(), ct.second) << "cell " << ct.first;
        }
    }

    /// Drags a finger through the cells' centres and lifts it.
    void dragChain(const std::vector<int>& cells)
    {
        qe::Touch touch(7, board->getTruePosition(cells.front()));
        board->onTouchBegan(&touch, nullptr);
        for (std::size_t i = 1; i < cells.size(); ++i) {
            touch.moveTo(board->getTruePosition(cells[i]));
            board->onTouchMoved(&touch, nullptr);
        }
        ASSERT_EQ(board->getListTouch(), cells);
        board->onTouchEnded(&touch, nullptr);
    }

    GameMapController* board = nullptr;
};

// --- which cells each effect destroys ---------------------------------------------------------

struct AreaCase {
    const char* name;
    int type;
    int cell;
    std::set<int> destroyed;
};

std::ostream& operator<<(std::ostream& os, const AreaCase& c) { return os << c.name; }

class SuperAreaTest : public GameMapControllerSupersTest, public testing::WithParamInterface<AreaCase> {};

// A resting super item hit by another effect goes off from its cell; the destroyed cells
// include its own.
TEST_P(SuperAreaTest, DestroysExactlyItsArea)
{
    const AreaCase& c = GetParam();
    makeSupers({{c.cell, c.type}});
    ASSERT_TRUE(idle());
    shelltest::TraceCapture trace;
    ExplosionWatch watch(board);

    board->explodeOne(board->getItem(c.cell));
    settle(watch);

    EXPECT_TRUE(idle());
    EXPECT_EQ(watch.exploded(), c.destroyed);
    const TraceSummary summary = summarise(trace);
    EXPECT_EQ(summary.scored, watch.starts()) << "every destroyed item is scored once";
    ASSERT_EQ(summary.supers.size(), 1u);
    EXPECT_TRUE(isSuperEvent(summary.supers[0], c.type, c.cell)) << summary.supers[0];
    const char* reason = "";
    EXPECT_TRUE(board->checkInvariants(&reason)) << reason;
}

const std::set<int> COLUMN_0 = {0, 7, 14, 21, 28, 35, 42};
const std::set<int> COLUMN_3 = {3, 10, 17, 24, 31, 38, 45};
const std::set<int> COLUMN_6 = {6, 13, 20, 27, 34, 41, 48};

INSTANTIATE_TEST_SUITE_P(
    Supers, SuperAreaTest,
    testing::Values(
        // Thunder: the whole column, even the items that the refill of the thunder's own cell has
        // set falling by the time the bolt strikes.
        AreaCase{"ThunderCornerTopLeft", TYPE_THUNDER, 42, COLUMN_0},
        AreaCase{"ThunderEdgeBottom", TYPE_THUNDER, 3, COLUMN_3},
        AreaCase{"ElectMiddle", TYPE_ELECT, 24, COLUMN_3},
        AreaCase{"ThunderEdgeRight", TYPE_THUNDER, 27, COLUMN_6},
        // Wind: the row, both ways.
        AreaCase{"WindCornerBottomLeft", TYPE_WIND, 0, {0, 1, 2, 3, 4, 5, 6}},
        AreaCase{"WindEdgeTop", TYPE_WIND, 45, {42, 43, 44, 45, 46, 47, 48}},
        AreaCase{"WindMiddle", TYPE_WIND, 24, {21, 22, 23, 24, 25, 26, 27}},
        // Stars: the four diagonals to the edges.
        AreaCase{"StarCornerBottomLeft", TYPE_STAR, 0, {0, 8, 16, 24, 32, 40, 48}},
        AreaCase{"StarCornerTopRight", TYPE_STAR, 48, {48, 40, 32, 24, 16, 8, 0}},
        AreaCase{"StarEdgeBottom", TYPE_STAR, 3, {3, 11, 19, 27, 9, 15, 21}},
        AreaCase{"StarMiddle", TYPE_STAR, 24, {24, 32, 40, 48, 30, 36, 42, 16, 8, 0, 18, 12, 6}},
        // Water hit by an effect: only its own 3 x 3 block.
        AreaCase{"WaterCornerTopRight", TYPE_WATER, 48, {40, 41, 47, 48}},
        AreaCase{"WaterEdgeLeft", TYPE_WATER, 21, {14, 15, 21, 22, 28, 29}},
        AreaCase{"WaterMiddle", TYPE_WATER, 24, {16, 17, 18, 23, 24, 25, 30, 31, 32}}),
    qetest::CaseName());

// The strike spares items that are evolving or held in a chain; the bolt shakes the camera.
TEST_F(GameMapControllerSupersTest, ThunderSparesEvolvingAndHeldItems)
{
    makeSupers({{24, TYPE_THUNDER}});
    ExplosionWatch watch(board);
    board->getItem(cellAt(3, 0))->setState(STATE_EVOL);
    board->getItem(cellAt(3, 1))->setState(STATE_SELECTED);

    board->explodeOne(board->getItem(24));
    const ITECamera* camera = GameScene::getInstance()->getCamera();
    EXPECT_EQ(camera->getState(), ITECamera::STATE_VIBRATE);
    EXPECT_FLOAT_EQ(camera->getRemaining(), 0.5f);
    runUntil([this] { return !board->getMapResource()->onUsingEffect(); }, 120, &watch);

    EXPECT_EQ(watch.exploded(), (std::set<int>{17, 24, 31, 38, 45}));
    EXPECT_NE(board->getItem(cellAt(3, 0))->state(), STATE_BOOM);
    EXPECT_EQ(board->getItem(cellAt(3, 1))->state(), STATE_SELECTED);
}

// A wind ball passing an item that is already exploding does not score it again.
TEST_F(GameMapControllerSupersTest, WindSkipsAnExplodingItem)
{
    makeSupers({{24, TYPE_WIND}});
    shelltest::TraceCapture trace;
    board->getItem(25)->setState(STATE_BOOM);
    ExplosionWatch watch(board);

    board->explodeOne(board->getItem(24));
    settle(watch);

    EXPECT_EQ(watch.exploded(), (std::set<int>{21, 22, 23, 24, 26, 27}));
    EXPECT_EQ(summarise(trace).scored, 6);
}

// The eaten thunder's refill has set the six items above it falling before the bolt strikes;
// the strike destroys them all.
TEST_F(GameMapControllerSupersTest, ThunderInRowZeroEatenInAChainOfThreeClearsItsColumn)
{
    makeSupers({{cellAt(3, 0), TYPE_THUNDER}});
    board->getItem(cellAt(2, 0))->setType(TYPE_THUNDER);
    board->getItem(cellAt(4, 0))->setType(TYPE_THUNDER);
    runUntil([this] { return board->acceptsChain(); }, 60);
    shelltest::TraceCapture trace;
    ExplosionWatch watch(board);

    dragChain({cellAt(2, 0), cellAt(3, 0), cellAt(4, 0)});
    settle(watch);

    for (int row = 1; row < GameMapController::ROWS; ++row) {
        EXPECT_EQ(watch.exploded().count(cellAt(3, row)), 1u) << "row " << row;
    }
    EXPECT_EQ(watch.exploded().count(cellAt(2, 1)), 0u);
    EXPECT_EQ(watch.exploded().count(cellAt(4, 1)), 0u);
    const TraceSummary summary = summarise(trace);
    EXPECT_EQ(summary.scored, watch.starts());
    ASSERT_EQ(summary.supers.size(), 1u);
    EXPECT_TRUE(isSuperEvent(summary.supers[0], TYPE_THUNDER, 3)) << summary.supers[0];
}

// A thunder whose strike hits another thunder of its column sets that one off: the bolt that
// just ended is handed out again from inside its own call-back and strikes a second time.
TEST_F(GameMapControllerSupersTest, ThunderHitsAnotherThunderOfItsColumn)
{
    makeSupers({{cellAt(3, 0), TYPE_THUNDER}, {cellAt(3, 5), TYPE_ELECT}});
    shelltest::TraceCapture trace;
    ExplosionWatch watch(board);

    board->explodeOne(board->getItem(cellAt(3, 0)));
    settle(watch);

    EXPECT_TRUE(idle());
    EXPECT_EQ(watch.exploded(), COLUMN_3);
    // The second strike hits the column's refills of the first.
    EXPECT_GT(watch.starts(), 8);
    const TraceSummary summary = summarise(trace);
    EXPECT_EQ(summary.scored, watch.starts());
    ASSERT_EQ(summary.supers.size(), 2u);
    EXPECT_TRUE(isSuperEvent(summary.supers[0], TYPE_THUNDER, cellAt(3, 0))) << summary.supers[0];
    // Struck while falling one cell lower after the first thunder's refill.
    EXPECT_TRUE(isSuperEvent(summary.supers[1], TYPE_ELECT, cellAt(3, 4))) << summary.supers[1];
    for (const KTAniSprite* bolt : board->getMapResource()->getListThunder()) {
        EXPECT_FALSE(bolt->isVisible());
    }
}

// --- fire and magic balls -----------------------------------------------------------------------

struct ThrowCase {
    const char* name;
    bool fire;
    int32_t seed;
};

std::ostream& operator<<(std::ostream& os, const ThrowCase& c) { return os << c.name; }

class SuperThrowTest : public GameMapControllerSupersTest, public testing::WithParamInterface<ThrowCase> {};

// Five balls to five different resting cells, never the thrower's own.
TEST_P(SuperThrowTest, FiveDistinctRestingTargets)
{
    const ThrowCase& c = GetParam();
    shelltest::TraceCapture trace;
    ExplosionWatch watch(board);
    LogUtils::setStart(c.seed);

    board->eatSuperParabol(board->getItem(24), c.fire);
    EXPECT_EQ(countVisible(board->getMapResource()->getListFireBall()), 5);
    settle(watch);

    EXPECT_EQ(watch.exploded().size(), 5u);
    EXPECT_EQ(watch.exploded().count(24), 0u);
    EXPECT_EQ(watch.starts(), 5);
    const TraceSummary summary = summarise(trace);
    EXPECT_EQ(summary.scored, 5);
    ASSERT_EQ(summary.supers.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Supers, SuperThrowTest,
                         testing::Values(ThrowCase{"FireSeed1", true, 1}, ThrowCase{"FireSeed977", true, 977},
                                         ThrowCase{"MagicSeed5", false, 5}, ThrowCase{"MagicSeed31337", false, 31337}),
                         qetest::CaseName());

// With two resting cells left (one normal, one landing), the throw sends two balls and gives
// up; evolving, held and exploding items are never targets.
TEST_F(GameMapControllerSupersTest, FewRestingCellsThrowFewerBalls)
{
    for (int id = 0; id < GameMapController::CELLS; ++id) {
        board->getItem(id)->setState(STATE_SELECTED);
    }
    board->getItem(10)->setState(STATE_NORMAL);
    board->getItem(40)->setState(STATE_LANDING);
    board->getItem(30)->setState(STATE_EVOL_LANDING);
    ExplosionWatch watch(board);

    board->eatSuperParabol(board->getItem(24), true);

    EXPECT_EQ(countVisible(board->getMapResource()->getListFireBall()), 2);
    runUntil([this] { return !board->getMapResource()->onUsingEffect(); }, 120, &watch);
    EXPECT_EQ(watch.exploded(), (std::set<int>{10, 40}));
}

// A throw with no target at all gives up after 180 failed draws of the general random source,
// one of which is the thrower's own resting cell.
TEST_F(GameMapControllerSupersTest, NoTargetStopsAfter180FailedDraws)
{
    for (int id = 0; id < GameMapController::CELLS; ++id) {
        if (id != 24) {
            board->getItem(id)->setState(STATE_SELECTED);
        }
    }
    const int32_t seed = 4242;
    LogUtils::setStart(seed);

    board->eatSuperParabol(board->getItem(24), false);

    EXPECT_EQ(countVisible(board->getMapResource()->getListFireBall()), 0);
    const int32_t next = LogUtils::rand();
    int32_t x = seed;
    int draws = 0;
    while (x != next && draws < 1000) {
        x = LogUtils::genRandomNumber(x);
        ++draws;
    }
    EXPECT_EQ(draws - 1, 180);
}

// --- spread wind and stars over no cell ----------------------------------------------------------

struct OffCellCase {
    const char* name;
    int type;
    std::set<int> destroyed;
};

std::ostream& operator<<(std::ostream& os, const OffCellCase& c) { return os << c.name; }

class SpreadOffCellTest : public GameMapControllerSupersTest, public testing::WithParamInterface<OffCellCase> {};

// A super item of the top row whose sprite is above the board (as when it is still falling in
// when the last hit picks it) starts from its own cell.
TEST_P(SpreadOffCellTest, StartsFromItsOwnCell)
{
    const OffCellCase& c = GetParam();
    const int cell = cellAt(3, 6);
    makeSupers({{cell, c.type}});
    BaseItem* item = board->getItem(cell);
    item->setPosition(item->getTruePosition() + qe::Vec2(0, 3 * 69.0f));
    item->setState(STATE_FALLING);
    shelltest::TraceCapture trace;
    ExplosionWatch watch(board);

    board->eatSpreadSuperItem(item);
    runUntil([this] { return !board->getMapResource()->onUsingEffect(); }, 300, &watch);

    EXPECT_EQ(watch.exploded(), c.destroyed);
    const TraceSummary summary = summarise(trace);
    ASSERT_EQ(summary.supers.size(), 1u);
    EXPECT_TRUE(isSuperEvent(summary.supers[0], c.type, cell)) << summary.supers[0];
}

INSTANTIATE_TEST_SUITE_P(Supers, SpreadOffCellTest,
                         testing::Values(OffCellCase{"Wind", TYPE_WIND, {42, 43, 44, 46, 47, 48}},
                                         OffCellCase{"Star", TYPE_STAR, {37, 29, 21, 39, 33, 27}}),
                         qetest::CaseName());

// --- chain reaction -------------------------------------------------------------------------------

// Every item a super item of some type, all set off at once: each super item goes off exactly
// once, each destroyed item is scored once, nothing pooled stays in use and the board comes to
// rest with its 49 items.
TEST_F(GameMapControllerSupersTest, BoardOfSupersSetOffAtOnce)
{
    const int lightsBefore = countVisibleLights(board->getMapResource()->getListLightEffect());
    std::vector<std::pair<int, int>> all;
    for (int id = 0; id < GameMapController::CELLS; ++id) {
        all.emplace_back(id, id % 7);
    }
    makeSupers(all);
    shelltest::TraceCapture trace;
    ExplosionWatch watch(board);

    for (int id = 0; id < GameMapController::CELLS; ++id) {
        board->explodeOne(board->getItem(id));
    }
    const int frames = settle(watch, 1800);

    EXPECT_LT(frames, 1800) << "the board never came to rest";
    EXPECT_EQ(watch.exploded().size(), 49u);
    const TraceSummary summary = summarise(trace);
    EXPECT_EQ(summary.scored, watch.starts());
    ASSERT_EQ(summary.supers.size(), 49u);
    for (int id = 0; id < GameMapController::CELLS; ++id) {
        EXPECT_EQ(std::count_if(summary.supers.begin(), summary.supers.end(),
                                [id](const std::string& line) { return isSuperEvent(line, id % 7, id); }),
                  1)
            << "cell " << id;
    }
    EXPECT_EQ(board->getItems().size(), 49u);
    const char* reason = "";
    EXPECT_TRUE(board->checkInvariants(&reason)) << reason;
    EXPECT_EQ(countVisible(board->getMapResource()->getListFireBall()), 0);
    for (const KTAniSprite* bolt : board->getMapResource()->getListThunder()) {
        EXPECT_FALSE(bolt->isVisible());
    }
    EXPECT_EQ(countVisibleLights(board->getMapResource()->getListLightEffect()), lightsBefore);
    for (const BaseItem* item : board->getItems()) {
        EXPECT_FALSE(item->isSuper());
    }
}

}  // namespace
