#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "HeadlessEngine.h"
#include "qe/FileUtils.h"
#include "qe/Settings.h"

// A ranked game's own replay, written beside the run's, played back on its own.

namespace {

using qetest::lines;
using qetest::readAll;
using qetest::runQuintavo;
using testing::HasSubstr;
using testing::StartsWith;

// The menu's daily pill (under the leaderboard button on a 540 x 960 screen), pressed once the
// button panel has slid in.
const char* const PRESS_DAILY = "70 began 0 270 149\n72 ended 0 270 149\n";

struct Event {
    long frame = 0;
    std::string rest;  // the line after its frame number
};

std::vector<Event> eventsOf(const std::string& path) {
    std::vector<Event> out;
    for (const std::string& line : lines(readAll(path))) {
        const std::size_t comma = line.find(',');
        out.push_back({std::stol(line.substr(9, comma - 9)), line.substr(comma)});
    }
    return out;
}

long frameOf(const std::vector<Event>& trace, const std::string& event) {
    for (const Event& e : trace) {
        if (e.rest.find("\"event\":\"" + event + "\"") != std::string::npos) {
            return e.frame;
        }
    }
    return -1;
}

// The events of frames (from, to], renumbered from `from`.
std::vector<std::string> window(const std::vector<Event>& trace, long from, long to) {
    std::vector<std::string> out;
    for (const Event& e : trace) {
        if (e.frame > from && e.frame <= to) {
            out.push_back(std::to_string(e.frame - from) + e.rest);
        }
    }
    return out;
}

void writeFile(const std::string& path, const std::string& text) {
    ASSERT_TRUE(qe::FileUtils::getInstance().writeFileAtomically(path, text, false)) << path;
}

TEST(RankedReplayTest, ADailyStartedFromTheMenuReplaysOnItsOwnToTheSameScore) {
    const std::string dir = qetest::makeTempDir();
    writeFile(dir + "/daily.txt", PRESS_DAILY);
    const qetest::RunResult run = runQuintavo("--headless --fast --autoplay --scene menu --time 2027-01-04T09:15 "
                                      "--frames 6700 --input " + dir + "/daily.txt --data-dir " + dir +
                                      "/data --record " + dir + "/run.txt --trace " + dir + "/live.jsonl");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Event> live = eventsOf(dir + "/live.jsonl");
    const long started = frameOf(live, "game");
    const long ended = frameOf(live, "ranked");
    ASSERT_EQ(started, 72);
    ASSERT_GT(ended, started);

    // One file for the one game that reached its end screen; the bot's next one was cut off.
    const std::string ranked = dir + "/run.ranked-1.txt";
    EXPECT_FALSE(std::filesystem::exists(dir + "/run.ranked-2.txt"));
    const std::string text = readAll(ranked);
    EXPECT_THAT(text, HasSubstr("\nscene daily:2027-01-04\nseeds 843639073 510537768\n"));
    EXPECT_THAT(text, HasSubstr("\n" + std::to_string(ended - started) + " dt "));
    EXPECT_EQ(readAll(dir + "/run.ranked-1.score"), "153250\n");

    const qetest::RunResult replayed = runQuintavo("--headless --fast --replay " + ranked + " --trace " + dir +
                                           "/replayed.jsonl");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    const std::vector<Event> own = eventsOf(dir + "/replayed.jsonl");
    EXPECT_EQ(frameOf(own, "ranked"), ended - started);
    EXPECT_EQ(own.back().frame, ended - started);
    EXPECT_THAT(readAll(dir + "/replayed.jsonl"),
                HasSubstr(",\"event\":\"ranked\",\"board\":\"daily/2027-01-04\",\"score\":153250}\n"));
    // After the first frame, the game is the same frame for frame.
    EXPECT_EQ(window(own, 0, ended - started), window(live, started, ended));
}

// The first board a run's trace shows after the given frame.
std::string firstBoardAfter(const std::vector<Event>& trace, long frame) {
    for (const Event& e : trace) {
        if (e.frame > frame && e.rest.find("\"event\":\"board\"") != std::string::npos) {
            return e.rest;
        }
    }
    return "";
}

// The pill plays the board of the day at UTC, whatever the player's zone: late evening in New
// York is already tomorrow's board, just after midnight in Paris still yesterday's; and the run's
// replay, played anywhere, dates it the same.
TEST(RankedReplayTest, TheDailyPillPlaysTheBoardOfTheDayAtUtc) {
    struct Case {
        const char* time;
        const char* board;
    };
    const Case cases[] = {
        {"2027-01-04T23:30-05:00", "daily:2027-01-05"},
        {"2027-01-05T00:30+01:00", "daily:2027-01-04"},
        {"2027-01-04T23:30", "daily:2027-01-04"},
    };
    const std::string dir = qetest::makeTempDir();
    writeFile(dir + "/daily.txt", PRESS_DAILY);
    for (const Case& c : cases) {
        const std::string name = dir + "/" + std::string(c.time).substr(11);
        const qetest::RunResult run = runQuintavo(std::string("--headless --fast --scene menu --time ") + c.time +
                                                  " --frames 100 --input " + dir + "/daily.txt --data-dir " + name +
                                                  ".data --record " + name + ".txt --trace " + name + ".jsonl");
        ASSERT_EQ(run.status, 0) << run.err;
        const qetest::RunResult direct = runQuintavo(std::string("--headless --fast --scene ") + c.board +
                                                     " --frames 30 --data-dir " + name + ".direct --trace " +
                                                     name + ".direct.jsonl");
        ASSERT_EQ(direct.status, 0) << direct.err;
        const std::string board = firstBoardAfter(eventsOf(name + ".jsonl"), 71);
        ASSERT_FALSE(board.empty()) << c.time;
        EXPECT_EQ(board, firstBoardAfter(eventsOf(name + ".direct.jsonl"), -1)) << c.time;

        const qetest::RunResult replayed = runQuintavo("--headless --fast --replay " + name + ".txt --trace " + name +
                                                       ".replayed.jsonl");
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(readAll(name + ".replayed.jsonl"), readAll(name + ".jsonl")) << c.time;
    }
}

// A run started on a ranked game keeps the seeds it played in its replay, which plays it again.
TEST(RankedReplayTest, ARunStartedOnARankedGameReplays) {
    const std::string dir = qetest::makeTempDir();
    int run = 0;
    for (const char* start : {"daily:2027-01-04", "challenge:G1 --seeds 12345,678"}) {
        const std::string name = dir + "/run" + std::to_string(++run);
        const qetest::RunResult live = runQuintavo(std::string("--headless --fast --autoplay --scene ") + start +
                                                   " --frames 400 --data-dir " + name + ".data --record " + name +
                                                   ".txt --trace " + name + ".jsonl");
        ASSERT_EQ(live.status, 0) << live.err;
        const qetest::RunResult replayed = runQuintavo("--headless --fast --replay " + name + ".txt --trace " + name +
                                                       ".replayed.jsonl");
        ASSERT_EQ(replayed.status, 0) << start << ": " << replayed.err;
        EXPECT_THAT(readAll(name + ".jsonl"), HasSubstr("\"event\":\"chain\"")) << start;
        EXPECT_EQ(readAll(name + ".replayed.jsonl"), readAll(name + ".jsonl")) << start;
    }
}

TEST(RankedReplayTest, TheStoredLevelAndTutorialDoNotChangeTheBoard) {
    const std::string dir = qetest::makeTempDir();
    ASSERT_TRUE(std::filesystem::create_directories(dir + "/veteran"));
    writeFile(qe::Settings::filePathIn(dir + "/veteran"),
              readAll(qe::Settings::filePathIn(dir + "/veteran")) +
                  "# Quintavo settings, version 1\nLEVEL_KEY int 6\nTUTORIAL_KEY bool true\n");
    std::vector<std::string> traces;
    for (const char* data : {"/fresh", "/veteran"}) {
        const qetest::RunResult run = runQuintavo("--headless --fast --autoplay --scene daily:2027-01-04 --frames 6400 "
                                          "--data-dir " + dir + data + " --trace " + dir + data + ".jsonl");
        ASSERT_EQ(run.status, 0) << run.err;
        std::string game;
        for (const std::string& line : lines(readAll(dir + data + ".jsonl"))) {
            for (const char* kind : {"\"board\"", "\"chain\"", "\"evolve\"", "\"super\"", "\"ranked\""}) {
                if (line.find(std::string("\"event\":") + kind) != std::string::npos) {
                    game += line + "\n";
                }
            }
        }
        traces.push_back(game);
    }
    EXPECT_THAT(traces[0], HasSubstr("\"event\":\"evolve\""));
    EXPECT_THAT(traces[0], HasSubstr("\"event\":\"ranked\""));
    EXPECT_EQ(traces[0], traces[1]);
}

TEST(RankedReplayTest, ADailysReplayWithOtherSeedsIsRefusedByLine) {
    const std::string dir = qetest::makeTempDir();
    writeFile(dir + "/forged.txt",
              "quintavo-replay 1\nsize 540 960\ntime 3 9 15 2027 1 4\nscene daily:2027-01-04\n"
              "seeds 843639073 7\n0 dt 0.016\n");
    const qetest::RunResult run = runQuintavo("--headless --fast --replay " + dir + "/forged.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, StartsWith("quintavo: " + dir + "/forged.txt:5: the seeds 843639073 7 are not"));
    EXPECT_EQ(lines(run.err).size(), 1u);
}

TEST(RankedReplayTest, AChallengeWithoutAServerIsOneLineAndStatusTwo) {
    const qetest::RunResult noServer = runQuintavo("--headless --scene challenge:Ab12 --frames 1");
    EXPECT_EQ(noServer.status, 2);
    EXPECT_THAT(noServer.err, HasSubstr("needs --server URL"));
    EXPECT_EQ(lines(noServer.err).size(), 1u);
    // Nobody listens on port 9 of the loopback.
    const qetest::RunResult unreachable =
        runQuintavo("--headless --scene challenge:Ab12 --frames 1 --server http://127.0.0.1:9");
    EXPECT_EQ(unreachable.status, 2);
    EXPECT_THAT(unreachable.err, HasSubstr("cannot fetch the challenged game Ab12"));
    EXPECT_EQ(lines(unreachable.err).size(), 1u);
}

}  // namespace

namespace {

// Only a run that sends its ranked games and knows no name asks for one on the end screen: the
// field takes the tap on Replay there, and the next game does not start. A bot is never asked.
TEST(RankedReplayTest, TheEndScreenAsksForANameOnlyWhenTheGameIsSentUnnamed) {
    const struct {
        const char* options;
        bool record;
        std::size_t games;
    } cases[] = {
        {"", true, 2},
        {"--server http://127.0.0.1:9", false, 2},
        {"--server http://127.0.0.1:9 --name Ann", true, 2},
        {"--server http://127.0.0.1:9 --autoplay", true, 2},
        {"--server http://127.0.0.1:9", true, 1},
    };
    for (const auto& c : cases) {
        const std::string dir = qetest::makeTempDir();
        // The end screen's Replay button, once the daily game has ended (about frame 6200).
        writeFile(dir + "/tap.txt", "6400 began 0 365 188\n6401 ended 0 365 188\n");
        const qetest::RunResult run = runQuintavo(
            "--headless --fast --scene daily:2027-01-04 --time 2027-01-04T10:00 --frames 6500 " +
            std::string(c.options) + " --input '" + dir + "/tap.txt' --data-dir '" + dir + "/data'" +
            (c.record ? " --record '" + dir + "/run.txt'" : std::string()) + " --trace -");
        ASSERT_EQ(run.status, 0) << run.err;
        std::size_t games = 0;
        for (std::size_t at = run.out.find("\"name\":\"GameScene\""); at != std::string::npos;
             at = run.out.find("\"name\":\"GameScene\"", at + 1)) {
            ++games;
        }
        EXPECT_EQ(games, c.games) << c.options << (c.record ? " --record" : "");
    }
}

}  // namespace
