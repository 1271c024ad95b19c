#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ExecutableRun.h"
#include "HeadlessEngine.h"
#include "mygame/shell/TopScores.h"
#include "qe/FileUtils.h"

// Recording runs of the built executable with --record and playing them back with --replay.

namespace {

using qetest::lines;
using qetest::readAll;
using qetest::runQuintavo;
using qetest::RunResult;
using testing::HasSubstr;
using testing::MatchesRegex;

// Ends with a space, so the callers can append further options directly.
const std::string GAME = "--headless --scene game --time 2024-03-01T10:30 ";

// The trace without the screenshots' paths, which differ from run to run.
std::vector<std::string> traceOf(const std::string& path) {
    std::vector<std::string> out;
    for (std::string line : lines(readAll(path))) {
        const std::size_t at = line.find("\"path\":\"");
        if (at != std::string::npos) {
            // The 8 is the length of the searched text up to and including the quote that opens
            // the value. Only the value is erased, so "path":"/tmp/a.png","ok":true becomes
            // "path":"","ok":true and the rest of the line is still compared.
            line.erase(at + 8, line.find('"', at + 8) - (at + 8));
        }
        out.push_back(line);
    }
    return out;
}

std::size_t countEvents(const std::vector<std::string>& trace, const std::string& event) {
    std::size_t n = 0;
    for (const std::string& line : trace) {
        // Adds 1 for a line that holds the event and 0 for others. The closing quote is part of
        // the search, so a longer event name that starts with the same letters doesn't count.
        n += line.find("\"event\":\"" + event + "\"") != std::string::npos;
    }
    return n;
}

TEST(ReplayExecutableTest, AnAutoplayedGameReplaysEventForEventWithoutTheBot) {
    const std::string dir = qetest::makeTempDir();
    // A data folder from earlier games: the replay must start from these settings, not from
    // a first run's tutorial and empty best score.
    ASSERT_EQ(runQuintavo(GAME + "--fast --autoplay --frames 2400 --data-dir " + dir + "/played")
                  .status,
              0);
    const std::string settingsBefore = readAll(dir + "/played/settings.txt");
    ASSERT_THAT(settingsBefore, HasSubstr("HIGH_SCORE_KEY"));

    // Uses the same data folder as the run before it, so the recording starts from settings that
    // already hold a high score. Frame 1799 is the last of the 1800, so the screenshot shows the
    // end state, where any earlier difference has had the most time to build up.
    const RunResult recorded =
        runQuintavo(GAME + "--fast --autoplay --seed-bot 7 --frames 1800 --data-dir " + dir +
                    "/played --record " + dir + "/game.txt --trace " + dir +
                    "/recorded.jsonl --screenshot 1799:" + dir + "/recorded.png");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::vector<std::string> original = traceOf(dir + "/recorded.jsonl");
    // A run in which little happened would replay equally well by accident, so the recording must
    // hold several bot moves and chains before the comparison means anything.
    ASSERT_GT(countEvents(original, "autoplay"), 3u);
    ASSERT_GT(countEvents(original, "chain"), 3u);

    // Replayed into a fresh folder and, gzip-compressed, into none (a temporary one that goes
    // away again: the temporary folder stays empty).
    const std::string settingsAfterRecording = readAll(dir + "/played/settings.txt");
    const RunResult replayed =
        runQuintavo("--headless --fast --replay " + dir + "/game.txt --data-dir " + dir +
                    "/fresh --trace " + dir + "/replayed.jsonl --screenshot 1799:" + dir +
                    "/replayed.png");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(traceOf(dir + "/replayed.jsonl"), original);
    EXPECT_EQ(readAll(dir + "/replayed.png"), readAll(dir + "/recorded.png"));
    // The replay has to end with the settings the recorded run ended with, though its own folder
    // started out new. The folder of the recording must not have been touched by the replay.
    EXPECT_EQ(readAll(dir + "/fresh/settings.txt"), settingsAfterRecording);
    EXPECT_EQ(readAll(dir + "/played/settings.txt"), settingsAfterRecording);

    ASSERT_TRUE(qe::FileUtils::getInstance().compressFile(dir + "/game.txt", dir + "/game.txt.gz"));
    const std::string tmp = qetest::makeTempDir();
    // The screenshot is requested here too because it leaves a line in the trace, and without that
    // line the trace could not equal the original. With no --data-dir given, TMPDIR points at an
    // empty folder so that anything left behind would show.
    const RunResult fromGzip = runQuintavo("--headless --fast --replay " + dir +
                                               "/game.txt.gz --trace " + dir + "/gzip.jsonl --screenshot 1799:" + dir + "/gzip.png",
                                           "TMPDIR='" + tmp + "'");
    ASSERT_EQ(fromGzip.status, 0) << fromGzip.err;
    EXPECT_EQ(traceOf(dir + "/gzip.jsonl"), original);
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

// A whole game's rank in the player's top ten is traced, so the replay starts from the top ten
// the recording started from, and stores the game under the date it was played on.
TEST(ReplayExecutableTest, AWholeGameReplaysWithThePlayersTopTen) {
    const std::string dir = qetest::makeTempDir();
    ASSERT_TRUE(std::filesystem::create_directories(dir + "/played"));
    // Both seeded scores carry February dates, so the March date looked for at the end can only
    // come from the game played in this test.
    std::string scores = TopScores::serialize({{900000, "2024-02-01"}, {5, "2024-02-02"}});
    ASSERT_TRUE(qe::FileUtils::getInstance().writeFileAtomically(dir + "/played/scores.txt", scores, false));
    const std::string game = "--headless --fast --autoplay --scene game --time 2024-03-01T10:30 --frames 6600 ";
    const RunResult recorded = runQuintavo(game + "--data-dir " + dir + "/played --record " + dir +
                                           "/game.txt --trace " + dir + "/recorded.jsonl");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::vector<std::string> original = traceOf(dir + "/recorded.jsonl");
    ASSERT_EQ(countEvents(original, "topten"), 1u);
    // The leading line feed makes sure that "scores " starts a line of the recording and isn't
    // found inside another one.
    ASSERT_THAT(readAll(dir + "/game.txt"), HasSubstr("\nscores "));

    const RunResult replayed = runQuintavo("--headless --fast --replay " + dir + "/game.txt --data-dir " + dir +
                                           "/fresh --trace " + dir + "/replayed.jsonl");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(traceOf(dir + "/replayed.jsonl"), original);
    EXPECT_EQ(readAll(dir + "/fresh/scores.txt"), readAll(dir + "/played/scores.txt"));
    EXPECT_THAT(readAll(dir + "/fresh/scores.txt"), HasSubstr(" 2024-03-01\n"));
}

TEST(ReplayExecutableTest, RecordingDoesNotChangeTheRun) {
    const std::string dir = qetest::makeTempDir();
    const std::string run = GAME + "--fast --autoplay --frames 900 ";
    ASSERT_EQ(runQuintavo(run + "--data-dir " + dir + "/a --trace " + dir + "/plain.jsonl").status,
              0);
    // The two runs differ only in --record and their folders. Neither takes a screenshot, so the
    // traces hold no differing paths and can be compared as whole files.
    ASSERT_EQ(runQuintavo(run + "--data-dir " + dir + "/b --trace " + dir +
                          "/recorded.jsonl --record " + dir + "/r.txt")
                  .status,
              0);
    EXPECT_EQ(readAll(dir + "/recorded.jsonl"), readAll(dir + "/plain.jsonl"));
    // One dt line per frame, the fixed --dt exactly.
    std::size_t frames = 0;
    // The number is 1/60 written with 17 significant digits, which is enough for a double to read
    // back as the same value.
    for (const std::string& line : lines(readAll(dir + "/r.txt"))) {
        frames += line.find(" dt 0.016666666666666666") != std::string::npos;
    }
    EXPECT_EQ(frames, 900u);
}

TEST(ReplayExecutableTest, ARecordingKilledMidRunReplaysToItsLastWholeFrame) {
    const std::string dir = qetest::makeTempDir();
    const std::string options = GAME + "--fast --autoplay --frames 1000000 --data-dir " + dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The inner exec replaces the shell with the program, so the process id from fork stays
        // the program's own and SIGKILL reaches it instead of a waiting shell. The million frames
        // keep the run from finishing before it is killed.
        const std::string command = "exec '" + std::string(QUINTAVO_EXE) + "' " + options +
                                    "/a --record " + dir + "/killed.txt >/dev/null 2>&1";
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffers copied from the
        // parent, which would otherwise run a second time in the child.
        _exit(127);
    }
    // Killed once it is well into the game.
    for (int i = 0; i < 400 && readAll(dir + "/killed.txt").size() < 200000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // SIGKILL can't be caught, so the program gets no chance to finish its file. waitpid collects
    // the child, and WIFSIGNALED confirms that it was still running when the signal came. The wait
    // before this lasts at most about 10 seconds (400 times 25 ms).
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The file as the kill left it, and cut in the middle of a line on purpose.
    std::string text = readAll(dir + "/killed.txt");
    // Searching from size - 2 passes over a line feed that ends the file and finds the one before
    // the last line. Erasing from 4 past it keeps that line feed and 3 characters, so a last line
    // "812 dt 0.01" is cut to "812".
    const std::size_t lastLine = text.rfind('\n', text.size() - 2);
    ASSERT_NE(lastLine, std::string::npos);
    text.erase(lastLine + 4);
    ASSERT_TRUE(qe::FileUtils::getInstance().writeFileAtomically(dir + "/cut.txt", text, false));
    std::size_t frames = 0;
    // The cut line has at most 3 characters left and can't contain the 4 of " dt ", so this counts
    // only frames whose closing line is complete.
    for (const std::string& line : lines(text)) {
        frames += line.find(" dt ") != std::string::npos;
    }
    ASSERT_GT(frames, 600u);

    const RunResult replayed = runQuintavo("--headless --fast --replay " + dir +
                                           "/cut.txt --data-dir " + dir + "/b --trace " + dir +
                                           "/replayed.jsonl");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_THAT(replayed.err, HasSubstr("warning: " + dir + "/cut.txt:"));
    EXPECT_THAT(replayed.err, HasSubstr("the last line is cut off"));
    // The same game run for exactly the frames that were whole.
    ASSERT_EQ(runQuintavo(GAME + "--fast --autoplay --frames " + std::to_string(frames) +
                          " --data-dir " + dir + "/c --trace " + dir + "/straight.jsonl")
                  .status,
              0);
    EXPECT_EQ(readAll(dir + "/replayed.jsonl"), readAll(dir + "/straight.jsonl"));
}

TEST(ReplayExecutableTest, AMalformedReplayExitsTwoNamingItsLine) {
    const std::string dir = qetest::makeTempDir();
    const std::string path = dir + "/bad.txt";
    ASSERT_TRUE(qe::FileUtils::getInstance().writeFileAtomically(
        path, "quintavo-replay 1\nsize 540 960\ntime 1 2 3\n0 dt 0.1\n1 began 0 5 5\n0 dt 0.1\n",
        false));
    const RunResult bad = runQuintavo("--headless --replay " + path);
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, MatchesRegex("quintavo: " + path + ":6: frame 0 after frame 0 ended[^\n]*\n"));

    const RunResult missing = runQuintavo("--headless --replay " + dir + "/none.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, HasSubstr(dir + "/none.txt: cannot read the replay"));
}

// A replay that decompresses to more than a run records is refused at the line where the limit
// falls, having decompressed no more than the limit (a 97 kB file once took 2.4 GB).
TEST(ReplayExecutableTest, AReplayThatDecompressesPastItsLimitIsRefusedWithItsLine) {
    const std::string dir = qetest::makeTempDir();
    const std::string path = dir + "/bomb.txt.gz";
    // 700 comment lines of 60,000 bytes: 42 MB of text in about 45 kB.
    const std::string make =
        "{ printf 'quintavo-replay 1\\nsize 540 960\\ntime 1 2 3\\n'; "
        "yes \"#$(head -c 59999 /dev/zero | tr '\\0' x)\" | head -n 700; } "
        "| gzip -1 >'" +
        path + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const RunResult run = runQuintavo("--headless --fast --replay " + path);
    EXPECT_EQ(run.status, 2);
    // 33554432 bytes end within line 3 + 33554432 / 60001 + 1.
    EXPECT_EQ(run.err,
              "quintavo: " + path +
                  ":563: the text goes on past 33554432 bytes, more than any run records\n");
}

TEST(ReplayExecutableTest, AReplayLineOverItsLimitIsRefusedWithItsLine) {
    const std::string dir = qetest::makeTempDir();
    const std::string path = dir + "/long.txt";
    ASSERT_TRUE(qe::FileUtils::getInstance().writeFileAtomically(
        path,
        "quintavo-replay 1\nsize 540 960\ntime 1 2 3\nsettings " + std::string(70000, 'a') +
            "\n0 dt 0.1\n",
        false));
    const RunResult run = runQuintavo("--headless --replay " + path);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quintavo: " + path + ":4: the line is longer than 65536 bytes\n");
}

}  // namespace
