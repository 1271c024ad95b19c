// Whole games of the real executable, headless: a game that nobody plays ends by itself, the
// same input gives the same game byte for byte, scores add up, and the pause dialog stops the
// clock and leaves cleanly.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuintavoRun.h"

using screens_test::GameRun;
using screens_test::readAll;
using screens_test::RunResult;
using screens_test::TraceEvent;

namespace {

std::vector<int> parseInts(const std::string& array)
{
    std::vector<int> out;
    std::string digits;
    for (char c : array + ",") {
        if ((c >= '0' && c <= '9') || c == '-') {
            digits += c;
        } else if (!digits.empty()) {
            out.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return out;
}

// The longest chain of one kind on a board of types (depth-first, cut at `want` cells).
void longest(const std::vector<int>& types, std::vector<int>& path, std::vector<int>& best, std::size_t want)
{
    if (path.size() > best.size()) {
        best = path;
    }
    if (best.size() >= want) {
        return;
    }
    const int c = path.back() % 7;
    const int r = path.back() / 7;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const int cc = c + dc;
            const int rr = r + dr;
            const int n = rr * 7 + cc;
            if ((dr == 0 && dc == 0) || cc < 0 || cc > 6 || rr < 0 || rr > 6) {
                continue;
            }
            if (std::find(path.begin(), path.end(), n) == path.end() && types[std::size_t(n)] == types[std::size_t(path[0])]) {
                path.push_back(n);
                longest(types, path, best, want);
                path.pop_back();
            }
        }
    }
}

std::vector<int> findChain(const std::vector<int>& types, std::size_t want)
{
    std::vector<int> best;
    for (int i = 0; i < 49 && best.size() < want; ++i) {
        std::vector<int> path{i};
        longest(types, path, best, want);
    }
    return best;
}

// A drag line of an input script through the cells' centres (board centre (270, 410)).
std::string dragLine(long frame, const std::vector<int>& cells)
{
    std::ostringstream line;
    line << frame << " drag 0";
    for (int id : cells) {
        line << " " << 270 + (id % 7 - 3) * 69 << " " << 410 + (id / 7 - 3) * 69;
    }
    line << "\n";
    return line.str();
}

GameRun game(long frames, const std::string& dt = "0.05")
{
    GameRun run;
    run.frames = frames;
    run.dt = dt;
    run.options = {"--scene game"};
    return run;
}

long frameOf(const RunResult& r, const std::string& event)
{
    const std::vector<TraceEvent> found = r.events(event);
    return found.empty() ? -1 : found.front().frame;
}

// Nobody plays: the clock runs down, the last hit's fever starts below 12 s and runs its course,
// the curtain falls and the end screen opens with a score of 0.
TEST(GameRun, AnUnplayedGameEndsByItself)
{
    const RunResult r = game(2300).go();
    ASSERT_EQ(r.status, 0);
    const std::vector<TraceEvent> fever = r.events("fever");
    ASSERT_EQ(fever.size(), 4u);
    const char* states[] = {"1", "2", "3", "0"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fever[i].field("state"), states[i]);
        EXPECT_EQ(fever[i].field("lastHit"), "true");
    }
    // 88 s of clock at 0.05 s a frame.
    EXPECT_NEAR(static_cast<double>(fever[0].frame), 88.0 / 0.05, 3.0);
    const std::vector<TraceEvent> end = r.events("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].field("score"), "0");
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"GameScene", "EndScreen"}));
}

// The pause dialog stops the clock: a game paused for 100 frames ends exactly 100 frames later,
// and the back key pressed on every frame for a while harms nothing.
TEST(GameRun, PauseStopsTheClock)
{
    const long plain = frameOf(game(2300).go(), "end");
    ASSERT_GT(plain, 0);

    GameRun paused = game(2400);
    paused.input = "100 key 6\n200 key 6\n";
    const RunResult r = paused.go();
    ASSERT_EQ(r.status, 0);
    const std::vector<TraceEvent> pauses = r.events("pause");
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[0].field("on"), "true");
    EXPECT_EQ(pauses[0].frame, 100);
    EXPECT_EQ(pauses[1].field("on"), "false");
    EXPECT_EQ(pauses[1].frame, 200);
    EXPECT_EQ(frameOf(r, "end"), plain + 100);

    GameRun hammered = game(300);
    for (int frame = 50; frame < 150; ++frame) {
        hammered.input += std::to_string(frame) + " key 6\n";
    }
    const RunResult h = hammered.go();
    ASSERT_EQ(h.status, 0);
    // Presses while the dialog pops in or shrinks do nothing; the others open and close it.
    const std::vector<TraceEvent> toggles = h.events("pause");
    ASSERT_GE(toggles.size(), 4u);
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        EXPECT_EQ(toggles[i].field("on"), i % 2 == 0 ? "true" : "false") << i;
    }
    EXPECT_LT(toggles.size(), 100u);
}

// A chain dragged through the input script is eaten on the frame after the finger lifts; the
// eat events add up to the end score, and the best score stored is the highest score reached.
// The same run twice gives the same trace and the same picture, byte for byte.
TEST(GameRun, PlayedGameIsReproducibleAndScoresAddUp)
{
    const RunResult probe = game(40, "0.0166667").go();
    ASSERT_EQ(probe.status, 0);
    const std::vector<TraceEvent> boards = probe.events("board");
    ASSERT_GE(boards.size(), 1u);
    const std::vector<int> types = parseInts(boards.back().field("types"));
    ASSERT_EQ(types.size(), 49u);
    const std::vector<int> chain = findChain(types, 5);
    ASSERT_GE(chain.size(), 3u);

    GameRun play = game(2400);
    // The opening drop has settled after 3 s (60 frames at 0.05 s).
    play.input = dragLine(80, chain);
    const std::string shotDir = screens_test::makeTempDir();
    play.options.push_back("--screenshot 120:" + shotDir + "/a.png");
    const RunResult first = play.go();
    ASSERT_EQ(first.status, 0);

    const std::vector<TraceEvent> chains = first.events("chain");
    ASSERT_GE(chains.size(), 1u);
    EXPECT_EQ(parseInts(chains[0].field("cells")), chain);
    EXPECT_EQ(chains[0].frame, 80 + static_cast<long>(chain.size()));

    long sum = 0;
    long highest = 0;
    for (const TraceEvent& e : first.events("eat")) {
        sum += (e.field("fever") == "true" ? 100 : 50) * std::stol(e.field("n"));
        EXPECT_EQ(std::stol(e.field("score")), sum);
        highest = std::max(highest, sum);
    }
    const std::vector<TraceEvent> end = first.events("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(std::stol(end[0].field("score")), sum);
    EXPECT_GE(sum, 50 * static_cast<long>(chain.size()));
    const std::string settings = readAll(first.dataDir + "/settings.txt");
    EXPECT_NE(settings.find("HIGH_SCORE_KEY int " + std::to_string(highest)), std::string::npos) << settings;

    play.dataDir.clear();
    play.options.back() = "--screenshot 120:" + shotDir + "/b.png";
    const RunResult second = play.go();
    ASSERT_EQ(second.status, 0);
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (std::size_t i = 0; i < first.trace.size(); ++i) {
        if (first.trace[i].event != "capture") {  // names its own file
            EXPECT_EQ(first.trace[i].line, second.trace[i].line);
        }
    }
    EXPECT_EQ(readAll(shotDir + "/a.png"), readAll(shotDir + "/b.png"));
}

// Leaving through the pause dialog in the middle of an explosion goes straight to the menu.
TEST(GameRun, AbandonedMidExplosionThroughTheDialog)
{
    const RunResult probe = game(40, "0.0166667").go();
    const std::vector<int> types = parseInts(probe.events("board").back().field("types"));
    const std::vector<int> chain = findChain(types, 4);
    ASSERT_GE(chain.size(), 3u);

    GameRun run = game(200);
    // Menu button at the dialog's centre (270, 480); the dialog has popped in after 0.32 s.
    run.input = dragLine(80, chain) + std::to_string(82 + chain.size()) + " key 6\n" +
                std::to_string(100 + chain.size()) + " began 0 270 480\n" +
                std::to_string(101 + chain.size()) + " ended 0 270 480\n";
    const RunResult r = run.go();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.events("chain").size(), 1u);
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"GameScene", "MenuGame"}));
    EXPECT_TRUE(r.events("end").empty());
}

}  // namespace
