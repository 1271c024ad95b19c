// Verification by the real game: a recorded ranked game is verified with its own score, and the
// same replay with its claim one point too high, a touch moved or its header edited is not.
// Skipped on a game without ranked games.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestServer.h"
#include "Verifier.h"

namespace {

using json = nlohmann::json;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A folder for the test, readable by the verifier's unprivileged user.
std::string tempFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/quintavo-real-XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : "";
}

// The score the game's own trace gives a replay, or -1 when it names none.
long long tracedScore(const std::string& trace) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const json event = json::parse(line, nullptr, false);
        if (event.is_object() && event.value("event", "") == "ranked") {
            return event.value("score", -1LL);
        }
    }
    return -1;
}

class RealGameTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Verifier::gameRunnable(QUINTAVO_EXE)) {
            GTEST_SKIP() << "the verifier's user (nobody, under root) cannot reach " << QUINTAVO_EXE;
        }
        dir = tempFolder();
        ASSERT_FALSE(dir.empty());
        const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + QUINTAVO_EXE +
                                    "' --headless --fast --autoplay --scene daily:2027-01-04 --frames 7200 "
                                    "--time 2027-01-04T10:00 --data-dir '" + dir + "/data' --record '" + dir +
                                    "/game.txt' --trace '" + dir + "/trace.jsonl' 2>'" + dir + "/errors.txt'";
        if (std::system(command.c_str()) != 0) {
            GTEST_SKIP() << "the game has no ranked games: " << readFile(dir + "/errors.txt");
        }
        // The run's replay holds the menu too; the ranked game's own is written beside it.
        replay = readFile(dir + "/game.ranked-1.txt");
        score = tracedScore(readFile(dir + "/trace.jsonl"));
        ASSERT_GE(score, 0) << "the recorded ranked game never ended";
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // What the game itself scores a replay.
    long long gameScore(const std::string& text) {
        std::ofstream(dir + "/edited.txt") << text;
        const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + QUINTAVO_EXE +
                                    "' --headless --fast --replay '" + dir + "/edited.txt' --data-dir '" + dir +
                                    "/edited' --trace '" + dir + "/edited.jsonl' 2>/dev/null";
        return std::system(command.c_str()) == 0 ? tracedScore(readFile(dir + "/edited.jsonl")) : -1;
    }

    std::string dir;
    std::string replay;
    long long score = -1;
};

TEST_F(RealGameTest, ARecordedRankedGameIsVerifiedAndItsForgeriesAreNot) {
    TestServer::Options options;
    options.game = QUINTAVO_EXE;
    // A sanitizer build's game plays several times slower.
    options.verifySeconds = 120;
    TestServer server(options);
    ASSERT_TRUE(server.ready());
    const json player = server.newPlayer();
    auto verdictOf = [&](const std::string& text, long long claim) {
        httplib::Result result = server.submit(player["token"], text, claim);
        if (!result || result->status != 202) {
            return json{{"status", "refused"}, {"reason", result ? result->body : "no answer"}};
        }
        return server.waitForVerdict(json::parse(result->body)["id"]);
    };

    const json good = verdictOf(replay, score);
    EXPECT_EQ(good["status"], "verified") << good.dump();
    EXPECT_EQ(good["score"], score);

    const json high = verdictOf(replay, score + 1);
    EXPECT_EQ(high["status"], "rejected");
    EXPECT_NE(high["reason"].get<std::string>().find("other score"), std::string::npos) << high.dump();

    // The first touch one cell (about 70 design units) to the right: the game decides.
    const std::regex firstTouch("\n([0-9]+) began ([0-9]+) ([-0-9.e]+) ");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(replay, match, firstTouch)) << "the recording has no touch";
    const std::string moved = std::string(replay).replace(
        std::size_t(match.position(0)), std::size_t(match.length(0)),
        "\n" + match[1].str() + " began " + match[2].str() + " " + std::to_string(std::stod(match[3].str()) + 70) + " ");
    const long long movedScore = gameScore(moved);
    const json movedVerdict = verdictOf(moved, score);
    EXPECT_EQ(movedVerdict["status"], movedScore == score ? "verified" : "rejected") << movedVerdict.dump();

    // Another day's scene on this day's seeds: the game refuses it or plays another board.
    const json otherDay = verdictOf(std::regex_replace(replay, std::regex("scene daily:2027-01-04"),
                                                       "scene daily:2027-01-05"), score);
    EXPECT_EQ(otherDay["status"], "rejected") << otherDay.dump();
    // Nothing but the good game is on the board.
    const json board = json::parse(server.client().Get("/api/boards/daily/2027-01-04")->body);
    EXPECT_EQ(board["total"], 1);
}

}  // namespace
