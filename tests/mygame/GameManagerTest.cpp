/*
 * Checks how GameManager keeps level and experience in the settings store and what it does on each
 * scene switch. The progress tests write raw values into the settings singleton, build a manager
 * over them and compare its getters, and in places the stored keys, with expected results. The
 * switch tests share a fixture that sets up engine, store and host before the manager, then read
 * the order of music and host events from a captured trace. Board seeds are checked through the
 * generator's later draws, with the local time fixed. Settings, host, time and random source are
 * global, so each test has to set what it depends on before it acts.
 */
#include "mygame/shell/GameManager.h"

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "ShellTestSupport.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/DesktopHost.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/LocalTime.h"
#include "qe/Settings.h"

namespace {

// A manager over a fresh store holding the given progress, as the app finds it at start.
std::unique_ptr<GameManager> managerWith(int level, int exp) {
    // The store is reset before the two writes, since a reset after them would discard the values.
    // Writing the keys directly, not through a manager, lets the tests plant levels and experience
    // outside the normal range.
    shelltest::freshSettings();
    qe::Settings::getInstance().setIntegerForKey(GameManager::LEVEL_KEY, level);
    qe::Settings::getInstance().setIntegerForKey(GameManager::EXP_KEY, exp);
    return std::make_unique<GameManager>();
}

}  // namespace

// --- progress -----------------------------------------------------------------------------------

TEST(GameManagerProgress, FirstRun) {
    shelltest::freshSettings();
    GameManager manager;
    EXPECT_EQ(manager.getLevel(), 1);
    EXPECT_EQ(manager.getExp(), 0);
    EXPECT_FALSE(manager.isTutorialDone());
    // An exact comparison is fine here: 0 divided by the level 1 threshold of 8230 is exactly 0.
    EXPECT_EQ(manager.getRatioExp(), 0.0f);
}

TEST(GameManagerProgress, Tables) {
    // Indexed by item type, giving the level from which that type is unlocked. Type 1 needs level
    // 6, type 3 with its 0 is open from the start, and type 7 needs a level above the top one, 6,
    // so only force opens it.
    const int32_t unlock[8] = {2, 6, 3, 0, 5, 1, 4, 7};
    // Indexed by level: the threshold of level 1 is entry 1, 8230. Entry 0 belongs to no level,
    // because levels start at 1.
    const int32_t expLevel[7] = {0, 8230, 23456, 69134, 137034, 227156, 283945};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(listUnlockLevel[i], unlock[i]) << i;
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(listExpLevel[i], expLevel[i]) << i;
    }
}

TEST(GameManagerProgress, IncExp) {
    // The order of clamping and adding matters in the last rows. Level 1 with INT32_MAX experience
    // is first cut to 8230, then 8230 + 50 = 8280 exceeds the threshold and gives level 2 with 0;
    // adding to the raw value would overflow. Level 0 is likewise raised to 1 before the one level
    // step, so it ends at 2.
    const struct {
        int level, exp, amount;
        int newLevel, newExp;
    } cases[] = {
        {1, 0, 8230, 1, 8230},  // reaching the threshold is not enough
        {1, 8230, 1, 2, 0},     // exceeding it is
        {1, 0, 50000, 2, 0},    // one level per call, surplus dropped
        {2, 23000, 456, 2, 23456},
        {5, 227156, 1, 6, 0},
        {6, 283945, 1, 6, 0},  // the top level only resets the experience
        {6, 0, 283945, 6, 283945},
        {3, 100, 0, 3, 100},
        // Stored values out of range are brought into it first: level 1 to 6, experience 0 to
        // the level's threshold.
        {0, 0, 999999, 2, 0},
        {7, 10, 999999, 6, 0},
        {1, INT32_MAX, 0, 1, 8230},
        {1, INT32_MAX, 50, 2, 0},
        {INT32_MIN, INT32_MIN, 50, 1, 50},
        {2, -5, 0, 2, 0},
    };
    for (const auto& c : cases) {
        // A new store for each case keeps one case's progress out of the next.
        auto manager = managerWith(c.level, c.exp);
        manager->incExp(c.amount);
        EXPECT_EQ(manager->getLevel(), c.newLevel) << c.level << " + " << c.amount;
        EXPECT_EQ(manager->getExp(), c.newExp) << c.level << " + " << c.amount;
        // What the next start reads.
        const GameManager restarted;
        EXPECT_EQ(restarted.getLevel(), c.newLevel) << c.level << " + " << c.amount;
        // Reads the key itself, so the value on record is checked and not one corrected by a
        // getter. The default of -1 is no valid experience, so a missing key cannot pass for a
        // stored 0.
        EXPECT_EQ(qe::Settings::getInstance().getIntegerForKey(GameManager::EXP_KEY, -1), c.newExp);
    }
}

TEST(GameManagerProgress, IncExpStoresTheExperienceEvenWhenUnchanged) {
    shelltest::freshSettings();
    GameManager manager;
    // The fresh store has no experience key, so the 0 found below can only come from this call,
    // although it adds nothing.
    manager.incExp(0);
    EXPECT_EQ(qe::Settings::getInstance().getIntegerForKey(GameManager::EXP_KEY, -1), 0);
}

TEST(GameManagerProgress, LevelUpStopsAtSix) {
    auto manager = managerWith(5, 0);
    manager->levelUp();
    EXPECT_EQ(manager->getLevel(), 6);
    manager->levelUp();
    EXPECT_EQ(manager->getLevel(), 6);
    // The stored level is checked as well, because a 7 on record could be hidden by a getter that
    // limits what it returns.
    EXPECT_EQ(qe::Settings::getInstance().getIntegerForKey(GameManager::LEVEL_KEY, -1), 6);
}

TEST(GameManagerProgress, RatioExp) {
    // The ratio is the experience over the current level's threshold, after both are brought into
    // range: 34567 / 69134 = 0.5 at level 3, and 70000 is cut to 69134, giving 1. Level 0 counts
    // as level 1, so 4115 / 8230 is also 0.5.
    const struct {
        int level, exp;
        float ratio;
    } cases[] = {
        {3, 34567, 0.5f}, {3, 69134, 1.0f}, {3, 70000, 1.0f},  {1, 0, 0.0f},  {6, 283945, 1.0f},
        {2, 11728, 0.5f}, {0, 4115, 0.5f},  {7, 283945, 1.0f}, {2, -1, 0.0f},
    };
    for (const auto& c : cases) {
        auto manager = managerWith(c.level, c.exp);
        EXPECT_FLOAT_EQ(manager->getRatioExp(), c.ratio) << c.level << "/" << c.exp;
    }
}

TEST(GameManagerProgress, ItemUnlocked) {
    // A type is open if force is set or the level, once in range, is at least the type's unlock
    // level. Level 0 with type 5 shows the range step: the type needs level 1, so 0 must first
    // become 1. INT32_MIN also becomes 1, which is still short of the 2 that type 0 needs.
    const struct {
        int level, type;
        bool force, unlocked;
    } cases[] = {
        {5, 1, false, false},         {6, 1, false, true},         {1, 5, false, true},
        {1, 0, false, false},         {2, 0, false, true},         {6, 7, false, false},
        {1, 7, true, true},           {1, 1, true, true},          {1, 3, false, true},
        {0, 3, false, true},          {0, 5, false, true},         {6, 4, false, true},
        {INT32_MIN, 0, false, false}, {INT32_MAX, 1, false, true},
    };
    for (const auto& c : cases) {
        auto manager = managerWith(c.level, 0);
        EXPECT_EQ(manager->itemUnlocked(c.type, c.force), c.unlocked)
            << "level " << c.level << " type " << c.type << " force " << c.force;
    }
}

TEST(GameManagerProgress, TypeBiggest) {
    // The levels 1 to 6 each occur once in the unlock table, so each level has exactly one newest
    // type. Levels outside that range give the answer of the nearest end.
    const struct {
        int level;
        ItemType type;
    } cases[] = {
        {1, TYPE_FIRE},  {2, TYPE_MAGIC}, {3, TYPE_THUNDER}, {4, TYPE_WIND},         {5, TYPE_STAR},
        {6, TYPE_WATER}, {0, TYPE_FIRE},  {7, TYPE_WATER},   {INT32_MIN, TYPE_FIRE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(managerWith(c.level, 0)->typeBiggest(), c.type) << "level " << c.level;
    }
}

// A level read from a file edited by hand (INT32_MIN) once reached the fever manager's
// level - 1; every value is in range when read, however the file came to hold it.
TEST(GameManagerProgress, StoredProgressIsInRangeWhenRead) {
    // The third and fourth rows sit on either side of the level 3 limit: 69135 is cut by one,
    // 69134 is kept. The last row leaves the experience out, which reads as 0.
    const struct {
        const char* file;
        int level, exp;
    } cases[] = {
        {"LEVEL_KEY int -2147483648\nEXP_KEY int -2147483648\n", 1, 0},
        {"LEVEL_KEY int 2147483647\nEXP_KEY int 2147483647\n", 6, 283945},
        {"LEVEL_KEY int 3\nEXP_KEY int 69135\n", 3, 69134},
        {"LEVEL_KEY int 3\nEXP_KEY int 69134\n", 3, 69134},
        {"LEVEL_KEY int 4\n", 4, 0},
    };
    for (const auto& c : cases) {
        const std::string dir = shelltest::freshSettings();
        qe::FileUtils::getInstance().writeFileAtomically(
            qe::Settings::filePathIn(dir), std::string("# Quintavo settings, version 1\n") + c.file,
            false);
        // The store was already opened on this directory, so it has to be opened again to take in
        // the file just written.
        qe::Settings::getInstance().open(dir);
        GameManager manager;
        EXPECT_EQ(manager.getLevel(), c.level) << c.file;
        EXPECT_EQ(manager.getExp(), c.exp) << c.file;
        // Nothing is written back until the game changes something.
        EXPECT_FALSE(qe::Settings::getInstance().hasPendingWrites());
    }
}

TEST(GameManagerProgress, TutorialAndProgressSurviveARestart) {
    const std::string dir = shelltest::freshSettings();
    {
        // The inner scope ends the first manager before the store is reopened, so nothing it holds
        // in memory can reach the second one.
        GameManager manager;
        manager.finishTutorial();
        EXPECT_TRUE(manager.isTutorialDone());
        // 9000 exceeds the 8230 of level 1, hence level 2 and experience 0 after the restart.
        manager.incExp(9000);
    }
    // The flush must come before the reopening, which takes its values from the file; pending
    // writes would not be there yet.
    qe::Settings::getInstance().flush();
    qe::Settings::getInstance().open(dir);
    GameManager restarted;
    EXPECT_TRUE(restarted.isTutorialDone());
    EXPECT_EQ(restarted.getLevel(), 2);
    EXPECT_EQ(restarted.getExp(), 0);
}

TEST(GameManagerProgress, SeedFromTime) {
    // The seed is day * 3600 + hour * 60 + minute, so day 41 at 13:07 gives 147600 + 780 + 7 =
    // 148387. Hours and minutes add at most 1439, less than the 3600 between days, so two days
    // never overlap.
    const struct {
        qe::LocalTime time;
        int32_t seed;
    } cases[] = {
        // The first minute of the year would give 0, a fixed point of both sources.
        {{0, 0, 0}, GameManager::FIRST_MINUTE_SEED},
        {{0, 0, 1}, 1},
        {{0, 1, 0}, 60},
        {{1, 0, 0}, 3600},
        {{41, 13, 7}, 41 * 3600 + 13 * 60 + 7},
        {{365, 23, 59}, 365 * 3600 + 23 * 60 + 59},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameManager::seedFromTime(c.time), c.seed);
    }
}

// Every minute of the year keeps a seed of its own, and none of them is 0.
TEST(GameManagerProgress, EveryMinuteHasItsOwnNonZeroSeed) {
    std::set<int32_t> seen;
    // Days count from 0, and 365 is included for leap years: 366 days of 1440 minutes make 527040
    // seeds.
    for (int day = 0; day <= 365; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            for (int minute = 0; minute < 60; ++minute) {
                const int32_t seed = GameManager::seedFromTime({day, hour, minute});
                ASSERT_NE(seed, 0) << day << " " << hour << ":" << minute;
                // The insertion reports false for a seed already present. This also covers the
                // replacement seed of the first minute, which enters the set first and must not
                // equal a later minute's seed. An assertion stops at the first clash and so avoids
                // a flood of messages.
                ASSERT_TRUE(seen.insert(seed).second) << day << " " << hour << ":" << minute;
            }
        }
    }
}

// --- scene switches -----------------------------------------------------------------------------

class GameManagerSwitches : public testing::Test {
protected:
    void SetUp() override {
        // The engine has to exist before the manager, whose constructor reads the visible size
        // from the director.
        qetest::ensureEngine();
        shelltest::freshSettings();
        AndroidPlugin::setHost(std::make_unique<DesktopHost>());
        manager = std::make_unique<GameManager>();
    }
    void TearDown() override {
        // The fixed time is global and would otherwise carry over into later tests. The manager is
        // destroyed after this, together with the fixture.
        qe::LocalTime::clearFixed();
        AndroidPlugin::setHost(nullptr);
    }

    // The music and host events of the trace, in order, as "music:stop", "host:enterGame".
    static std::vector<std::string> steps(shelltest::TraceCapture& trace) {
        // Other trace events are left out, so comparing the whole list catches a missing, extra or
        // misplaced step among these five without depending on unrelated output.
        std::vector<std::string> out;
        for (const std::string& line : trace.lines()) {
            for (const char* action : {"play", "stop"}) {
                if (shelltest::hasField(line, "event", "\"music\"") &&
                    shelltest::hasField(line, "action", std::string("\"") + action + "\"")) {
                    out.push_back(std::string("music:") + action);
                }
            }
            for (const char* method : {"enterMenu", "enterGame", "enterEndgame"}) {
                if (shelltest::hasField(line, "event", "\"host\"") &&
                    shelltest::hasField(line, "method", std::string("\"") + method + "\"")) {
                    out.push_back(std::string("host:") + method);
                }
            }
        }
        return out;
    }

    // The next draws of the board's random source.
    static std::vector<int32_t> boardDraws() {
        // Each call moves the shared generator on by eight values. Two calls give equal lists only
        // if the generator was seeded again and used equally in between.
        std::vector<int32_t> draws;
        for (int i = 0; i < 8; ++i) {
            draws.push_back(MapUtils::rand());
        }
        return draws;
    }

    // True if the draws continue the generator's sequence from the seed (the new game may have
    // drawn its board from it first).
    static bool continuesFrom(int32_t seed, const std::vector<int32_t>& draws) {
        int32_t x = seed;
        // The number of values the new game used is not known here, so the search tries each
        // position up to 100000 steps past the seed. The seed itself is not compared, only its
        // successors.
        for (int skipped = 0; skipped < 100000; ++skipped) {
            x = MapUtils::genRandomNumber(x);
            if (x != draws[0]) {
                continue;
            }
            // The other draws are followed on a copy, so that after a chance match of the first
            // value alone the search can go on from x. The list of draws must not be empty.
            int32_t y = x;
            bool all = true;
            for (std::size_t i = 1; i < draws.size() && all; ++i) {
                y = MapUtils::genRandomNumber(y);
                all = y == draws[i];
            }
            if (all) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<GameManager> manager;
};

TEST_F(GameManagerSwitches, RestartGameStopsMusicThenPlaysItThenNotifies) {
    // The capture starts after the fixture's setup and so holds only the events of the call under
    // test.
    shelltest::TraceCapture trace;
    manager->restartGame(false);
    EXPECT_EQ(steps(trace), (std::vector<std::string>{"music:stop", "music:play", "host:enterGame"}));
}

TEST_F(GameManagerSwitches, RestartGamePlaysTheMainMusicOnce) {
    shelltest::TraceCapture trace;
    manager->restartGame(false);
    // Without this flag the test would pass with no play event at all, since the check in the loop
    // would never run.
    bool played = false;
    for (const std::string& line : trace.events("music")) {
        if (shelltest::hasField(line, "action", "\"play\"")) {
            EXPECT_NE(line.find("mainmusic.mp3"), std::string::npos) << line;
            played = true;
        }
    }
    EXPECT_TRUE(played);
}

TEST_F(GameManagerSwitches, EnterMenuAndStartGameStopMusicThenNotify) {
    {
        shelltest::TraceCapture trace;
        manager->enterMenu();
        EXPECT_EQ(steps(trace), (std::vector<std::string>{"music:stop", "host:enterMenu"}));
    }
    {
        // A second capture keeps the steps of the two calls apart. Starting the game leads to the
        // menu, so the expected notification is the same as for enterMenu.
        shelltest::TraceCapture trace;
        manager->startGame();
        EXPECT_EQ(steps(trace), (std::vector<std::string>{"music:stop", "host:enterMenu"}));
    }
}

TEST_F(GameManagerSwitches, EndGameStopsMusicThenNotifies) {
    shelltest::TraceCapture trace;
    manager->endGame(1200, 3400);
    EXPECT_EQ(steps(trace), (std::vector<std::string>{"music:stop", "host:enterEndgame"}));
}

TEST_F(GameManagerSwitches, BoardSeedComesFromTheTime) {
    const qe::LocalTime time{41, 13, 7};
    // The time must be fixed before the restart, which derives the board's seed from it.
    qe::LocalTime::setFixed(time);
    manager->restartGame(false);
    const std::vector<int32_t> first = boardDraws();
    EXPECT_TRUE(continuesFrom(GameManager::seedFromTime(time), first));

    // Same minute, same board.
    manager->restartGame(false);
    // Equal draws also show that both restarts took the same number of values from the generator
    // for their boards.
    EXPECT_EQ(boardDraws(), first);

    // One minute later the seed is 148388 instead of 148387, which is enough to change the draws.
    qe::LocalTime::setFixed({41, 13, 8});
    manager->restartGame(false);
    EXPECT_NE(boardDraws(), first);
}

TEST_F(GameManagerSwitches, FirstMinuteOfTheYearStillGivesAMixedBoard) {
    qe::LocalTime::setFixed({0, 0, 0});
    manager->restartGame(false);
    const std::vector<int32_t> draws = boardDraws();
    EXPECT_TRUE(continuesFrom(GameManager::FIRST_MINUTE_SEED, draws));
    // From a seed of 0 the generator would return 0 forever.
    EXPECT_NE(draws.front(), 0);
}

TEST_F(GameManagerSwitches, TutorialBoardSeedIsTwoWhateverTheTime) {
    qe::LocalTime::setFixed({100, 10, 10});
    manager->restartGame(true);
    const std::vector<int32_t> first = boardDraws();
    EXPECT_TRUE(continuesFrom(GameManager::TUTORIAL_SEED, first));

    // Day, hour and minute all differ from the first time, so equal draws mean that none of them
    // enters the tutorial's seed.
    qe::LocalTime::setFixed({200, 20, 20});
    manager->restartGame(true);
    EXPECT_EQ(boardDraws(), first);
}

TEST_F(GameManagerSwitches, VisibleSizeIsReadAtConstruction) {
    const qe::Size size = qe::Director::getInstance().getVisibleSize();
    EXPECT_EQ(manager->getScreenWidth(), size.width);
    EXPECT_EQ(manager->getScreenHeight(), size.height);
    EXPECT_EQ(manager->getOriginX(), 0.0f);
    EXPECT_EQ(manager->getOriginY(), 0.0f);
    // The comparisons with the director would also hold if both sides were 0; the literal width
    // rules that out.
    EXPECT_EQ(manager->getScreenWidth(), 540.0f);
}

TEST_F(GameManagerSwitches, ExitEndsTheMainLoop) {
    manager->exit();
    // The call returns and leaves a request on the director, so the test can go on and read it.
    EXPECT_TRUE(qe::Director::getInstance().isEndRequested());
}
