// The autoplay bot: the chains it sees on a board, and whole runs of the executable it plays.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AutoplayBot.h"
#include "BoardTestSupport.h"
#include "QuintavoRun.h"

using screens_test::GameRun;
using screens_test::RunResult;
using screens_test::TraceEvent;

namespace {

using board_test::BoardTest;

std::vector<int> intList(const std::string& json)
{
    std::vector<int> out;
    std::string number;
    for (char c : json) {
        if ((c >= '0' && c <= '9') || c == '-') {
            number += c;
        } else if (!number.empty()) {
            out.push_back(std::atoi(number.c_str()));
            number.clear();
        }
    }
    return out;
}

bool neighbours(int a, int b) { return a != b && std::abs(a / 7 - b / 7) <= 1 && std::abs(a % 7 - b % 7) <= 1; }

TEST_F(BoardTest, TheBotSeesTheLongestChainFirstAndOnlyRealChains)
{
    board_test::startGame();
    ASSERT_TRUE(board_test::settle());
    // Stripes hold no chain; a bent line of six waters along the bottom two rows, and three
    // magics in a column, are the only ones.
    std::vector<int> types = board_test::stripes();
    for (int id : {0, 1, 2, 10, 11, 12}) {
        types[std::size_t(id)] = TYPE_WATER;
    }
    for (int id : {20, 27, 34}) {
        types[std::size_t(id)] = TYPE_MAGIC;
    }
    // Stripes have no two neighbours alike; neighbours of the two groups that are of their
    // kinds get a kind none of their own neighbours has.
    for (int id = 0; id < 49; ++id) {
        if ((id == 0 || id == 1 || id == 2 || id == 10 || id == 11 || id == 12 || id == 20 || id == 27 ||
             id == 34)) {
            continue;
        }
        for (int kind : {TYPE_THUNDER, TYPE_STAR, TYPE_FIRE, TYPE_WIND}) {
            bool clash = false;
            for (int other = 0; other < 49; ++other) {
                clash = clash || (neighbours(id, other) && types[std::size_t(other)] == kind);
            }
            if (!clash) {
                types[std::size_t(id)] = kind;
                break;
            }
        }
    }
    board_test::setTypes(types);
    const std::vector<std::vector<int>> chains = AutoplayBot::findChains(*board_test::board());
    ASSERT_FALSE(chains.empty());
    EXPECT_EQ(chains.front().size(), 6u);
    // One chain from each cell that starts one: the waters' six (and the magics' two ends).
    ASSERT_EQ(chains.size(), 8u);
    EXPECT_EQ(chains[0], (std::vector<int>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(chains[1], (std::vector<int>{12, 11, 10, 2, 1, 0}));
    for (const std::vector<int>& chain : chains) {
        ASSERT_GE(chain.size(), 3u);
        const ItemType kind = board_test::board()->getItem(chain[0])->type();
        for (std::size_t i = 1; i < chain.size(); ++i) {
            EXPECT_TRUE(neighbours(chain[i - 1], chain[i])) << chain[i - 1] << " " << chain[i];
            EXPECT_EQ(board_test::board()->getItem(chain[i])->type(), kind);
        }
        EXPECT_EQ(std::set<int>(chain.begin(), chain.end()).size(), chain.size()) << "a cell twice";
    }
    EXPECT_EQ(chains.back().size(), 3u);
}

GameRun botRun(long frames, std::vector<std::string> extra = {})
{
    GameRun run;
    run.frames = frames;
    run.options = {"--autoplay", "--scene", "game", "--fast"};
    run.options.insert(run.options.end(), extra.begin(), extra.end());
    return run;
}

std::string text(const RunResult& result)
{
    std::string out;
    for (const TraceEvent& e : result.trace) {
        out += e.line + "\n";
    }
    return out;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two full games and the start of a third: the bot replays from the end screen, and what it
// ate adds up to the score of each game.
TEST(Autoplay, PlaysGameAfterGameThroughTheRealTouchPath)
{
    const RunResult result = botRun(14000).go();
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.scenes(),
              (std::vector<std::string>{"GameScene", "EndScreen", "GameScene", "EndScreen", "GameScene"}));
    const std::vector<TraceEvent> ends = result.events("end");
    ASSERT_EQ(ends.size(), 2u);
    long eaten = 0;
    std::size_t game = 0;
    std::size_t longChains = 0;
    for (const TraceEvent& e : result.trace) {
        if (e.event == "eat") {
            const long n = std::atol(e.field("n").c_str());
            eaten += n * (e.field("fever") == "true" ? 100 : 50);
            EXPECT_EQ(std::atol(e.field("score").c_str()), eaten);
        } else if (e.event == "end" && game < ends.size()) {
            EXPECT_EQ(std::atol(e.field("score").c_str()), eaten) << "game " << game;
            eaten = 0;
            ++game;
        } else if (e.event == "chain") {
            longChains += intList(e.field("cells")).size() >= 4 ? 1 : 0;
        }
    }
    const std::vector<TraceEvent> plays = result.events("autoplay");
    EXPECT_GT(plays.size(), 200u);
    EXPECT_GT(longChains, 50u) << "a keen player goes for long chains";
    for (const TraceEvent& e : plays) {
        const std::vector<int> cells = intList(e.field("cells"));
        ASSERT_GE(cells.size(), 3u) << e.line;
        for (std::size_t i = 1; i < cells.size(); ++i) {
            EXPECT_TRUE(neighbours(cells[i - 1], cells[i])) << e.line;
        }
    }
    // Every pause the bot made it resumed.
    const std::vector<TraceEvent> pauses = result.events("pause");
    ASSERT_FALSE(pauses.empty());
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        EXPECT_EQ(pauses[i].field("on"), i % 2 == 0 ? "true" : "false") << pauses[i].line;
    }
}

// The pause dialog still takes touches while it shrinks away after the back key closed it; the
// bot waits for it to be gone, so its next chain cannot press the dialog's menu button (on this
// board and seed a chain started right after resuming did, and the game went to the menu).
TEST(Autoplay, AfterAPauseItWaitsForTheDialogToClose)
{
    const RunResult result = botRun(1300, {"--time", "2024-04-29T17:00", "--seed-bot", "421"}).go();
    ASSERT_EQ(result.status, 0);
    ASSERT_GE(result.events("pause").size(), 2u);
    EXPECT_EQ(result.scenes(), (std::vector<std::string>{"GameScene"}));
}

TEST(Autoplay, OnTheMenuItPressesPlay)
{
    GameRun run;
    run.frames = 400;
    run.options = {"--autoplay", "--scene", "menu", "--fast"};
    const RunResult result = run.go();
    ASSERT_EQ(result.status, 0);
    const std::vector<std::string> scenes = result.scenes();
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], "MenuGame");
    EXPECT_EQ(scenes[1], "GameScene");
}

// The bot's seed changes its play, never the game's own draws: the board the game builds is
// the same whatever the bot does, and the same as without the bot.
TEST(Autoplay, ItsSeedChangesItsPlayAndNotTheGamesDraws)
{
    const RunResult one = botRun(900, {"--seed-bot", "1"}).go();
    const RunResult two = botRun(900, {"--seed-bot", "2"}).go();
    GameRun alone = botRun(900);
    alone.options = {"--scene", "game"};
    const RunResult none = alone.go();
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(two.status, 0);
    ASSERT_EQ(none.status, 0);
    ASSERT_FALSE(one.events("board").empty());
    EXPECT_EQ(one.events("board")[0].line, two.events("board")[0].line);
    EXPECT_EQ(one.events("board")[0].line, none.events("board")[0].line);
    EXPECT_EQ(one.events("start")[0].line, none.events("start")[0].line);
    EXPECT_NE(text(one), text(two));
}

// The same options give the same bytes, and a fast run traces and screenshots exactly what a
// drawn run does.
TEST(Autoplay, FastOrDrawnTheSameRunGivesTheSameBytes)
{
    const std::string dir = screens_test::makeTempDir();
    auto run = [&dir](const std::string& name, bool fast) {
        GameRun r = botRun(1500, {"--seed-bot", "7", "--screenshot", "1499:" + dir + "/shot.png"});
        r.size = "135x240";
        if (!fast) {
            r.options.erase(std::find(r.options.begin(), r.options.end(), "--fast"));
        }
        const RunResult result = r.go();
        std::rename((dir + "/shot.png").c_str(), (dir + "/" + name + ".png").c_str());
        return result;
    };
    const RunResult fast = run("fast", true);
    const RunResult fastAgain = run("fastAgain", true);
    const RunResult drawn = run("drawn", false);
    ASSERT_EQ(fast.status, 0);
    ASSERT_EQ(drawn.status, 0);
    EXPECT_FALSE(fast.events("autoplay").empty());
    EXPECT_EQ(text(fast), text(fastAgain));
    EXPECT_EQ(text(fast), text(drawn));
    const std::string png = fileBytes(dir + "/fast.png");
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png, fileBytes(dir + "/fastAgain.png"));
    EXPECT_EQ(png, fileBytes(dir + "/drawn.png"));
}

}  // namespace

// The game is the same game on every screen shape: from the same seeds, touches (in board cells)
// and frame times, a whole game at the highest level (every super item unlocked, fever, the
// last hit, the end) goes the same way at 4:3 as on the tallest phones. Only drawing moves with
// the layout; the `start` line names the size.
TEST(Autoplay, EveryScreenShapePlaysTheSameGame)
{
    const std::set<std::string> game = {"board", "chain", "eat",   "evolve", "super", "nomove",
                                        "fever", "pause", "end",   "autoplay", "topten"};
    auto play = [&game](const std::string& size) {
        GameRun run = botRun(6700, {"--seed-bot", "3"});
        run.size = size;
        run.dataDir = screens_test::makeTempDir();
        screens_test::writeFile(run.dataDir + "/settings.txt",
                                "# Quintavo settings, version 1\nLEVEL_KEY int 6\nTUTORIAL_KEY bool true\n");
        const RunResult result = run.go();
        EXPECT_EQ(result.status, 0) << size;
        std::vector<std::string> out;
        for (const TraceEvent& e : result.trace) {
            if (game.count(e.event) != 0) {
                out.push_back(e.line);
            }
        }
        return out;
    };
    const std::vector<std::string> reference = play("540x960");
    const std::string all = std::accumulate(reference.begin(), reference.end(), std::string());
    ASSERT_NE(all.find("\"event\":\"end\""), std::string::npos) << "the game runs to its end";
    ASSERT_NE(all.find("\"event\":\"fever\",\"state\":2"), std::string::npos);
    for (const char* size : {"768x1024", "720x1600", "1080x2340", "540x1260"}) {
        const std::vector<std::string> other = play(size);
        const auto diverges = std::mismatch(reference.begin(), reference.end(), other.begin(), other.end());
        EXPECT_TRUE(diverges.first == reference.end() && diverges.second == other.end())
            << size << " goes another way from\n  "
            << (diverges.first != reference.end() ? *diverges.first : "(the end)") << "\nwith\n  "
            << (diverges.second != other.end() ? *diverges.second : "(the end)");
    }
}
