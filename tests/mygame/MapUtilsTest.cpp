/*
 * Checks the board logic behind MapUtils: its random numbers, board generation, the search for a
 * possible move, the mapping of touches to cells, and the name and colour tables. Two independent
 * references supply expected answers: std::minstd_rand replays the random sequence, and a
 * brute-force search decides whether a board has a move. The random state is shared by all callers
 * of MapUtils, so each test that draws from it calls setStart first. Cell ids run row by row from
 * the bottom left, id = row * width + column.
 */
#include "mygame/gameScreen/MapUtils.h"

#include <cmath>
#include <limits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mygame/shell/LogUtils.h"
#include "qe/Vec2.h"

namespace {

// An independent move check: any three distinct cells a, b, c of one type with b next to a and
// c next to b (8-neighbours).
bool bruteForceHasMove(const std::vector<int>& t, int w, int h) {
    // The column test keeps row ends apart: with w = 7, ids 6 and 7 are consecutive but lie in
    // columns 6 and 0, so they are not near.
    auto near = [w](int p, int q) {
        return p != q && std::abs(p % w - q % w) <= 1 && std::abs(p / w - q / w) <= 1;
    };
    const int n = w * h;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            if (!near(a, b) || t[b] != t[a]) {
                continue;
            }
            for (int c = 0; c < n; ++c) {
                // The third cell need only touch the second, so bent chains count as well as
                // straight ones. Excluding a stops the chain from stepping back to its start.
                if (c != a && near(b, c) && t[c] == t[a]) {
                    return true;
                }
            }
        }
    }
    return false;
}

// A board of types drawn like generateMatix's first step, from the oracle generator.
std::vector<int> drawBoard(std::minstd_rand& oracle, int cells) {
    // Redrawing a 3 uses up extra numbers, exactly as the generator does. The oracle therefore
    // ends in the same state as MapUtils after the same board, which lets a test compare the draws
    // that follow.
    std::vector<int> board;
    for (int i = 0; i < cells; ++i) {
        int t = static_cast<int>(oracle() % 7);
        while (t == 3) {
            t = static_cast<int>(oracle() % 7);
        }
        board.push_back(t);
    }
    return board;
}

// Rows from the top down, as they look; returned in id order (row 0 at the bottom).
std::vector<int> board(std::initializer_list<std::vector<int>> rowsTopDown) {
    // The rows are appended in reverse, so the last row written in a test becomes ids 0, 1, 2 and
    // so on.
    std::vector<std::vector<int>> rows(rowsTopDown);
    std::vector<int> ids;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        ids.insert(ids.end(), it->begin(), it->end());
    }
    return ids;
}

}  // namespace

// --- random source ------------------------------------------------------------------------------

TEST(MapUtilsRandom, FollowsTheMinimalStandardGeneratorApartFromLogUtils) {
    // The two sources are drawn in turn from different seeds. If they shared one state, each draw
    // would disturb the other and the sequences would part from their oracles.
    std::minstd_rand boardOracle(2);
    std::minstd_rand generalOracle(1315439);
    MapUtils::setStart(2);
    LogUtils::setStart(1315439);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(static_cast<uint32_t>(MapUtils::rand()), boardOracle());
        ASSERT_EQ(static_cast<uint32_t>(LogUtils::rand()), generalOracle());
    }
    // One step from state 1 gives the multiplier itself: 1 * 48271 mod 2147483647.
    EXPECT_EQ(MapUtils::genRandomNumber(1), 48271);
}

TEST(MapUtilsRandom, GenTypeSkipsThreeAndReachesEveryOtherType) {
    MapUtils::setStart(4242);
    // The seed is fixed, so the outcome is the same on every run and the check that all six types
    // appear cannot fail by chance.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int t = MapUtils::genType(7);
        ASSERT_NE(t, 3);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, 7);
        seen.insert(t);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 4, 5, 6}));
}

TEST(MapUtilsRandom, GenTypeRedrawsAThree) {
    // Find a state whose next draw is 3 and check the type comes from the draw after it.
    std::minstd_rand oracle(1);
    // This generator's output is also its whole state, so the value just before a draw that gives
    // 3 can be passed to setStart to make that draw come next.
    int32_t state = 1;
    while (true) {
        const uint32_t next = oracle();
        if (next % 7 == 3) {
            break;
        }
        state = static_cast<int32_t>(next);
    }
    MapUtils::setStart(state);
    // The oracle has already consumed the draw that gave 3, so it continues with the redraw. That
    // one can be a 3 again, hence the loop.
    int expected = static_cast<int>(oracle() % 7);
    while (expected == 3) {
        expected = static_cast<int>(oracle() % 7);
    }
    EXPECT_EQ(MapUtils::genType(7), expected);
}

// --- generation ---------------------------------------------------------------------------------

TEST(MapUtilsGenerate, TutorialSeedGivesTheSameBoard) {
    // From seed 2 the first draw is 2 * 48271 = 96542, and 96542 % 7 = 5, the bottom-left cell.
    // The next draw is 365211588, a multiple of 7, which gives the 0 beside it.
    const std::vector<int> expected = board({
        {4, 0, 4, 0, 5, 0, 1},
        {4, 4, 6, 1, 4, 5, 4},
        {1, 2, 1, 2, 1, 2, 6},
        {4, 5, 0, 4, 1, 2, 4},
        {0, 4, 1, 6, 2, 2, 6},
        {5, 1, 0, 4, 5, 2, 2},
        {5, 0, 2, 0, 1, 0, 6},
    });
    MapUtils::setStart(2);
    EXPECT_EQ(MapUtils::generateMatix(7, 7, 7), expected);
    // The second run shows that the board depends on the seed alone and that nothing is carried
    // over from the first.
    MapUtils::setStart(2);
    EXPECT_EQ(MapUtils::generateMatix(7, 7, 7), expected);
}

// The debug log shows the seven rows, bottom row first, then an empty line.
TEST(MapUtilsGenerate, LogsEachRowThenAnEmptyLine) {
    MapUtils::setStart(2);
    testing::internal::CaptureStderr();
    MapUtils::generateMatix(7, 7, 7);
    const std::string err = testing::internal::GetCapturedStderr();
    // With debugging off, generation must write nothing at all to stderr.
    if (!ON_DEBUG) {
        EXPECT_EQ(err, "");
        return;
    }
    // Each line reaches the system log as "D <tag>: <message>" and the console as the message.
    std::vector<std::string> messages;
    std::istringstream in(err);
    for (std::string text; std::getline(in, text);) {
        const std::size_t colon = text.find(": ");
        // Only the system log's copy begins with "D ", so each message is counted once. The text
        // after the first ": " is kept, and for the closing empty line that is an empty string.
        if (text.rfind("D ", 0) == 0 && colon != std::string::npos) {
            messages.push_back(text.substr(colon + 2));
        }
    }
    // Seven rows and the empty line make eight messages. Asserting this first keeps the indexing
    // below within bounds.
    ASSERT_GE(messages.size(), 8u) << err;
    EXPECT_EQ(messages[0], "5 0 2 0 1 0 6");
    EXPECT_EQ(messages[6], "4 0 4 0 5 0 1");
    EXPECT_EQ(messages[7], "") << err;
}

TEST(MapUtilsGenerate, SeedZeroGivesAllTypeZero) {
    // Zero times the multiplier stays zero, so every draw is type 0 and no redraw is needed. The
    // standard generator turns a seed of 0 into 1, so it cannot act as the oracle here.
    MapUtils::setStart(0);
    EXPECT_EQ(MapUtils::generateMatix(7, 7, 7), std::vector<int>(49, 0));
    EXPECT_EQ(MapUtils::genType(7), 0);
}

TEST(MapUtilsGenerate, EveryBoardHasAMoveAndNoTypeThree) {
    for (int32_t seed = 1; seed <= 300; ++seed) {
        // The largest product is 300 * 7919 = 2375700, well within int32_t.
        MapUtils::setStart(seed * 7919);
        const std::vector<int> types = MapUtils::generateMatix(7, 7, 7);
        ASSERT_EQ(types.size(), 49u);
        for (int t : types) {
            ASSERT_TRUE(t >= 0 && t < 7 && t != 3) << "seed " << seed;
        }
        ASSERT_TRUE(bruteForceHasMove(types, 7, 7)) << "seed " << seed;
    }
}

// Seed 2753's first board has no move: the board is drawn again, the state running on.
TEST(MapUtilsGenerate, ABoardWithoutAMoveIsDrawnAgain) {
    std::minstd_rand oracle(2753);
    // The oracle runs straight on from the first board to the second. The two assertions make sure
    // the seed still fits the case: no move at first, then one.
    const std::vector<int> first = drawBoard(oracle, 49);
    ASSERT_FALSE(bruteForceHasMove(first, 7, 7));
    const std::vector<int> second = drawBoard(oracle, 49);
    ASSERT_TRUE(bruteForceHasMove(second, 7, 7));

    MapUtils::setStart(2753);
    EXPECT_EQ(MapUtils::generateMatix(7, 7, 7), second);
    // Equal next draws prove that the generator used exactly the numbers of two boards, redrawn
    // threes included, and did not reseed between them.
    EXPECT_EQ(static_cast<uint32_t>(MapUtils::rand()), oracle());
}

TEST(MapUtilsGenerate, OtherShapes) {
    MapUtils::setStart(31);
    // Width 5, height 3 and four types: 15 cells, and with 3 skipped only 0, 1 and 2 remain.
    const std::vector<int> types = MapUtils::generateMatix(5, 3, 4);
    ASSERT_EQ(types.size(), 15u);
    for (int t : types) {
        EXPECT_TRUE(t >= 0 && t < 3);
    }
    EXPECT_TRUE(bruteForceHasMove(types, 5, 3));
}

// --- move check ---------------------------------------------------------------------------------

TEST(MapUtilsMoves, HandMadeBoards) {
    // In the wrap case the ids hold 4 1 2 1, then 1 2 4 5. Cells 1 and 4 are a true diagonal pair
    // of ones. Cell 3 is also a one and next to 4 by number, but it sits at the other end of the
    // row below. Treating the two as neighbours would wrongly make a chain of three.
    const struct {
        const char* name;
        std::vector<int> types;
        int w;
        int h;
        bool noMove;
    } cases[] = {
        {"pairs only, diagonals included (seed 2753's first draw)",
         {5, 4, 0, 4, 5, 4, 2, 6, 6, 2, 0, 1, 5, 0, 0, 0, 4, 6, 2, 6, 2, 5, 2, 1, 0, 0,
          1, 0, 2, 5, 6, 2, 5, 6, 6, 0, 6, 1, 0, 1, 4, 0, 4, 1, 2, 0, 4, 1, 0},
         7, 7, true},
        {"straight line", board({{1, 2, 4}, {1, 5, 6}, {1, 2, 4}}), 3, 3, false},
        {"L", board({{1, 2, 4}, {1, 1, 6}, {2, 5, 4}}), 3, 3, false},
        {"diagonal", board({{5, 2, 4}, {2, 5, 6}, {4, 1, 5}}), 3, 3, false},
        {"V through the middle", board({{0, 4, 0}, {5, 0, 6}, {1, 2, 1}}), 3, 3, false},
        {"two apart with a gap", board({{6, 1, 6}, {2, 4, 2}, {1, 6, 1}}), 3, 3, true},
        {"one row, three in a line", {2, 2, 2}, 3, 1, false},
        {"one row, pairs", {2, 2, 4, 4, 2, 2}, 6, 1, true},
        // Equal types at both ends of a row must not count as neighbours across the edge.
        {"row ends do not wrap", board({{1, 2, 4, 5}, {4, 1, 2, 1}}), 4, 2, true},
        {"single cell", {3}, 1, 1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapUtils::checkNoMove(c.types, c.w, c.h), c.noMove) << c.name;
        // The second check tests the table itself, so a wrongly written board shows up as a
        // fixture error and not as a fault in checkNoMove.
        EXPECT_EQ(bruteForceHasMove(c.types, c.w, c.h), !c.noMove) << "fixture: " << c.name;
    }
}

TEST(MapUtilsMoves, AgreesWithABruteForceSearch) {
    std::minstd_rand oracle(77);
    // The shapes take turns, 750 rounds each. The narrow ones, two rows or a single column, put
    // most or all cells on an edge, where neighbour bounds matter most.
    const int shapes[][2] = {{7, 7}, {3, 5}, {6, 2}, {1, 7}};
    int withoutMove = 0;
    for (int round = 0; round < 3000; ++round) {
        const int w = shapes[round % 4][0];
        const int h = shapes[round % 4][1];
        std::vector<int> types = drawBoard(oracle, w * h);
        const bool noMove = MapUtils::checkNoMove(types, w, h);
        ASSERT_EQ(noMove, !bruteForceHasMove(types, w, h)) << w << "x" << h << " round " << round;
        withoutMove += noMove ? 1 : 0;
    }
    // Both answers occur, so the comparison means something.
    EXPECT_GT(withoutMove, 0);
}

TEST(MapUtilsMoves, SpreadLeavesTheFlagsAsTheyWere) {
    const std::vector<int> types = board({{1, 1, 0}, {0, 1, 0}, {0, 0, 1}});
    // The caller marks the start cell, here the centre, before calling. The search has to clear
    // its own marks on the way back, or one branch would block cells that another needs.
    bool visited[9] = {false, false, false, false, true, false, false, false, false};
    // Ids 2, 4, 6 and 7 hold ones. From 4 at depth 1, cell 2 leads nowhere further, but 6 and then
    // 7 reach depth 3.
    EXPECT_EQ(MapUtils::spreadAtId(types.data(), 4, 3, 3, 1, visited), 3);
    const bool expected[9] = {false, false, false, false, true, false, false, false, false};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(visited[i], expected[i]) << i;
    }
    // Depth past two is a chain already.
    EXPECT_EQ(MapUtils::spreadAtId(types.data(), 0, 3, 3, 3, visited), 3);
    // A lone cell answers its own depth.
    const std::vector<int> lone = {1, 2, 4, 5};
    bool flags[4] = {true, false, false, false};
    EXPECT_EQ(MapUtils::spreadAtId(lone.data(), 0, 2, 2, 1, flags), 1);
}

// --- touch to cell ------------------------------------------------------------------------------

TEST(MapUtilsTouch, GetTrueId) {
    const float cx = 270.0f;
    const float cy = 400.0f;
    // The point passed as cx, cy is the middle of cell (3, 3), and cells are 69 apart. Column 2,
    // row 5 is at (201, 538) and has id 5 * 7 + 2 = 37.
    auto centre = [&](int col, int row) {
        return qe::Vec2(cx + static_cast<float>(col - 3) * 69.0f, cy + static_cast<float>(row - 3) * 69.0f);
    };
    const qe::Vec2 c25 = centre(2, 5);
    // Two different misses: -1 is off the board, -2 is on the board but outside the cell's circle.
    // An offset of (30, 30) is about 42.4 from the centre, beyond the half-cell of 34.5, so it
    // gives -2. The left edge still belongs to the board, the right edge does not. A coordinate
    // that is not a number must be rejected, since converting it to an integer is undefined.
    const struct {
        const char* name;
        qe::Vec2 at;
        int id;
    } cases[] = {
        {"centre of column 2, row 5", c25, 37},
        {"centre of column 5, row 2", centre(5, 2), 19},
        {"board centre", centre(3, 3), 24},
        {"bottom-left corner cell", centre(0, 0), 0},
        {"top-right corner cell", centre(6, 6), 48},
        {"30 right of a centre", c25 + qe::Vec2(30, 0), 37},
        {"30 below a centre", c25 + qe::Vec2(0, -30), 37},
        {"30 right and 30 up", c25 + qe::Vec2(30, 30), -2},
        {"on the circle left of column 0", centre(0, 3) + qe::Vec2(-34.5f, 0), -2},
        {"left of the board", centre(0, 3) + qe::Vec2(-35.0f, 0), -1},
        {"right edge of the board", centre(6, 3) + qe::Vec2(34.5f, 0), -1},
        {"just inside the right edge", centre(6, 3) + qe::Vec2(34.0f, 0), 27},
        {"above the board", centre(3, 6) + qe::Vec2(0, 40.0f), -1},
        {"below the board", centre(3, 0) + qe::Vec2(0, -40.0f), -1},
        {"far away", qe::Vec2(-1000.0f, 5000.0f), -1},
        {"corner between four cells", centre(3, 3) + qe::Vec2(34.5f, 34.5f), -2},
        {"x not a number", qe::Vec2(std::nanf(""), cy), -1},
        {"y not a number", qe::Vec2(cx, std::nanf("")), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapUtils::getTrueId(c.at.x, c.at.y, cx, cy), c.id) << c.name;
    }
}

// The first touch takes a cell's whole square; only the board's edge bounds it.
TEST(MapUtilsTouch, GetSquareId) {
    const float cx = 270.0f;
    const float cy = 400.0f;
    auto centre = [&](int col, int row) {
        return qe::Vec2(cx + static_cast<float>(col - 3) * 69.0f, cy + static_cast<float>(row - 3) * 69.0f);
    };
    // The whole square counts, so (34, 34) from the centre still gives 37, where getTrueId already
    // answers -2 at (30, 30). At 35 to the right the next column begins, id 38. Right and top
    // edges, at 34.5, are outside, and infinity is refused like a value that is not a number.
    const struct {
        const char* name;
        qe::Vec2 at;
        int id;
    } cases[] = {
        {"centre", centre(2, 5), 37},
        {"near the top-right corner", centre(2, 5) + qe::Vec2(34, 34), 37},
        {"near the bottom-left corner", centre(2, 5) + qe::Vec2(-34, -34), 37},
        {"just over into the next column", centre(2, 5) + qe::Vec2(35, 0), 38},
        {"bottom-left of the board", centre(0, 0) + qe::Vec2(-34.4f, -34.4f), 0},
        {"left of the board", centre(0, 3) + qe::Vec2(-35.0f, 0), -1},
        {"right edge of the board", centre(6, 3) + qe::Vec2(34.5f, 0), -1},
        {"above the board", centre(3, 6) + qe::Vec2(0, 34.5f), -1},
        {"x not a number", qe::Vec2(std::nanf(""), cy), -1},
        {"y infinite", qe::Vec2(cx, std::numeric_limits<float>::infinity()), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapUtils::getSquareId(c.at.x, c.at.y, cx, cy), c.id) << c.name;
    }
}

// --- names and colours --------------------------------------------------------------------------

TEST(MapUtilsLook, ParticleNamesAndColours) {
    // Type 7 shares the name of type 6 but is white. Types outside the table, 8 and -1 here, get
    // both the name and the colour of type 6. Type 3 has its own entry although board generation
    // does not draw it.
    const struct {
        int type;
        const char* name;
        qe::Color3B colour;
    } cases[] = {
        {0, "particle_magic", {255, 0, 128}}, {1, "particle_water", {0, 255, 160}},
        {2, "particle_wind", {0, 128, 255}},  {3, "particle_elect", {128, 0, 255}},
        {4, "particle_star", {255, 255, 0}},  {5, "particle_fire", {255, 64, 0}},
        {6, "particle_grass", {0, 255, 0}},   {7, "particle_grass", {255, 255, 255}},
        {8, "particle_grass", {0, 255, 0}},   {-1, "particle_grass", {0, 255, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapUtils::getNameSpriteByItemType(c.type), c.name) << c.type;
        EXPECT_EQ(MapUtils::getColorByItemType(c.type), c.colour) << c.type;
    }
}
