/*
 * Pins down how scene names become ranked games: parse fills a RankedGame, which then gives its
 * board name and two seeds. A daily has both seeds from its date at once and refuses others; a
 * challenge has none until setSeeds accepts a pair. The last test needs no object and runs the
 * static date and seed functions over five years.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mygame/shell/RankedGame.h"

namespace {

TEST(RankedGameTest, ADailyIsARealDayWithItsSeedsSet) {
    RankedGame game;
    ASSERT_TRUE(RankedGame::parse("daily:2027-01-04", game));
    EXPECT_EQ(game.getKind(), RankedGame::Kind::Daily);
    EXPECT_EQ(game.sceneName(), "daily:2027-01-04");
    EXPECT_EQ(game.boardName(), "daily/2027-01-04");
    ASSERT_TRUE(game.hasSeeds());
    // Stored replays and the server's boards rely on these: the formula must never change.
    EXPECT_EQ(game.getGeneralSeed(), 843639073);
    EXPECT_EQ(game.getBoardSeed(), 510537768);
    // A daily keeps its date's seeds.
    EXPECT_FALSE(game.setSeeds(5, 6));
    EXPECT_EQ(game.getBoardSeed(), 510537768);
}

TEST(RankedGameTest, AChallengeWaitsForItsGamesSeeds) {
    RankedGame game;
    ASSERT_TRUE(RankedGame::parse("challenge:aZ09", game));
    EXPECT_EQ(game.boardName(), "challenge/aZ09");
    EXPECT_FALSE(game.hasSeeds());
    // Seeds run from 1 to 2147483646, so 0 and 2147483647 lie just outside. One bad seed refuses
    // the pair, and the good one must not stick: hasSeeds stays false.
    EXPECT_FALSE(game.setSeeds(0, 6));
    EXPECT_FALSE(game.setSeeds(5, 2147483647LL));
    EXPECT_FALSE(game.hasSeeds());
    ASSERT_TRUE(game.setSeeds(1, 2147483646));
    EXPECT_EQ(game.getGeneralSeed(), 1);
    EXPECT_EQ(game.getBoardSeed(), 2147483646);
}

TEST(RankedGameTest, OnlyWellFormedNamesAreRankedGames) {
    const char* bad[] = {"daily:", "daily:2027-02-29", "daily:2027-13-01", "daily:2027-00-10",
                         "daily:0000-01-01", "daily:2027-1-04", "daily:2027-01-04x", "daily:today",
                         "challenge:", "challenge:a-b", "challenge:a b", "challenge:\xc3\xa9",
                         "Daily:2027-01-04", "game", "challenge:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    for (const char* scene : bad) {
        // A fresh object for each name, so isRanked cannot carry over from an earlier one.
        RankedGame game;
        EXPECT_FALSE(RankedGame::parse(scene, game)) << scene;
        EXPECT_FALSE(game.isRanked()) << scene;
    }
    RankedGame game;
    EXPECT_TRUE(RankedGame::parse("daily:2024-02-29", game));
    EXPECT_TRUE(RankedGame::parse("challenge:" + std::string(32, 'Z'), game));
}

TEST(RankedGameTest, EachDayOfTheYearsAroundNowHasItsOwnSeeds) {
    std::set<int32_t> general;
    std::set<int32_t> board;
    int days = 0;
    for (int year = 2026; year <= 2030; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                char text[16];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
                int y = 0, m = 0, d = 0;
                // Days a month lacks are skipped: 31 x 12 x 5 gives 1860 tries, and 34 of them,
                // such as 2026-02-30, are no dates, which leaves 1826.
                if (!RankedGame::parseDate(text, y, m, d)) {
                    continue;
                }
                ++days;
                const int32_t g = RankedGame::dailyGeneralSeed(y, m, d);
                const int32_t b = RankedGame::dailyBoardSeed(y, m, d);
                EXPECT_TRUE(RankedGame::isSeed(g) && RankedGame::isSeed(b)) << text;
                general.insert(g);
                board.insert(b);
            }
        }
    }
    EXPECT_EQ(days, 365 * 4 + 366);
    // A set drops duplicates, so a size equal to days means no two days share a seed. General
    // seeds are not compared with board seeds.
    EXPECT_EQ(int(general.size()), days);
    EXPECT_EQ(int(board.size()), days);
}

}  // namespace
