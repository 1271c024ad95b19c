// quintavo-server as an operator runs it: its command line, a clean stop, a kill -9 in the middle
// of submissions, and two servers sharing one PostgreSQL database.

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "CaseName.h"
#include "ServerProcess.h"
#include "Storage.h"
#include "TestDatabase.h"

namespace {

using json = nlohmann::json;

// Shared start of the command line of each server started through withDb. The bad-option cases go
// through ServerProcess::run instead and get none of it, so each sees just the arguments it lists.
const std::vector<std::string> FAKE = {"--game", fakeGame(), "--rate", "0", "--workers", "2"};

// Works on a copy, so FAKE stays as it is for the next test. With {"--verify-seconds", "5"} as
// extra, the result is FAKE, then --db and the url, then --verify-seconds 5; ServerProcess::start
// later puts its --listen pair in front.
std::vector<std::string> withDb(const std::string& url, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = FAKE;
    arguments.push_back("--db");
    arguments.push_back(url);
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

struct Player {
    std::string id;
    std::string token;
};

// Returns a Player with both strings empty when there is no answer or a status other than 201. It
// does not fail the test itself, so a caller has to check the token or the outcome of the first
// submit.
Player newPlayer(int port) {
    httplib::Client client("127.0.0.1", port);
    httplib::Result result = client.Post("/api/players", "{}", "application/json");
    if (!result || result->status != 201) {
        return {};
    }
    const json body = json::parse(result->body);
    return {body["id"], body["token"]};
}

// The game's id when the server accepted it, else "".
std::string submit(int port, const Player& player, const std::string& fake, long long claim) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    // The claimed score travels in a header, apart from the replay. Callers that expect "verified"
    // pass the same number twice, as in "score 40" and 40.
    const httplib::Headers headers = {{"Authorization", "Bearer " + player.token},
                                      {"X-Quintavo-Score", std::to_string(claim)}};
    // The scene is fixed, so every game submitted here competes on the one board
    // "daily/2027-01-04", which the tests read at the end.
    httplib::Result result = client.Post("/api/games", headers, fakeReplay("daily:2027-01-04", fake), "text/plain");
    // The && binds tighter than the ?:, so an empty result is never dereferenced when the server
    // did not answer.
    return result && result->status == 202 ? json::parse(result->body)["id"].get<std::string>() : "";
}

// Every game's status once none is queued any more (bounded wait).
std::map<std::string, std::string> verdicts(Storage& storage, const std::vector<std::string>& games) {
    std::map<std::string, std::string> out;
    // 600 rounds with a 100 ms pause give at least 60 s. When that runs out, the last round's map
    // is returned with "queued" still in it, and the caller's comparison with "verified" fails.
    for (int round = 0; round < 600; ++round) {
        out.clear();
        bool queued = false;
        for (const std::string& id : games) {
            Storage::Game game;
            // A game that cannot be read becomes "missing", which does not count as queued: it
            // ends the wait instead of prolonging it, and still fails the caller's comparison.
            out[id] = storage.game(id, game).isOk() ? game.status : "missing";
            queued = queued || out[id] == "queued";
        }
        if (!queued) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return out;
}

// One command line the server must refuse. The message is only a part of the expected line, so the
// rest of the wording can change freely.
struct BadOption {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class ServerBadOptionTest : public testing::TestWithParam<BadOption> {};

// run returns only once the server has exited, so an option wrongly accepted would leave this test
// waiting on a running server. The newline count holds the refusal to a single line, with no usage
// text after it.
TEST_P(ServerBadOptionTest, ExitsTwoWithOneLine) {
    std::string errors;
    EXPECT_EQ(ServerProcess::run(GetParam().arguments, errors), 2);
    EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerBadOptionTest,
    testing::Values(BadOption{"Unknown", {"--frobnicate"}, "unknown option '--frobnicate'"},
                    BadOption{"NoValue", {"--listen"}, "--listen needs a value"},
                    BadOption{"PortTooHigh", {"--listen", "127.0.0.1:70000"}, "--listen needs HOST:PORT"},
                    BadOption{"NoPort", {"--listen", "127.0.0.1"}, "--listen needs HOST:PORT"},
                    BadOption{"OtherDatabase", {"--db", "mysql://x"}, "--db needs sqlite:PATH"},
                    BadOption{"SiteNotAFolder", {"--site", "/nonexistent"}, "--site needs a folder"},
                    BadOption{"NoWorkers", {"--workers", "0"}, "--workers needs a whole number"},
                    BadOption{"RateNotANumber", {"--rate", "fast"}, "--rate needs"},
                    BadOption{"GameMissing", {"--game", "/nonexistent/quintavo"}, "--game needs an executable"}),
    qetest::CaseName());

TEST(ServerExecutableTest, SigtermStopsCleanlyKeepingVerifiedAndQueuedGames) {
    TestDatabase database("sqlite");
    ServerProcess server;
    ASSERT_TRUE(server.start(withDb(database.url()))) << server.log();
    const Player player = newPlayer(server.port());
    const std::string verified = submit(server.port(), player, "score 40", 40);
    ASSERT_FALSE(verified.empty());
    Status status;
    // The test opens its own connection to the server's database. It can therefore watch verdicts
    // while the server runs and still read them after the process is gone.
    std::unique_ptr<Storage> storage = Storage::open(database.url(), status);
    ASSERT_TRUE(storage);
    // Waits for the first verdict before the second game is submitted, so the stop below meets one
    // finished game and one unfinished.
    ASSERT_EQ(verdicts(*storage, {verified})[verified], "verified");
    const std::string sleeping = submit(server.port(), player, "sleep", 1);
    ASSERT_FALSE(sleeping.empty());
    // Leaves a worker time to take the game, so that SIGTERM arrives during a verification and not
    // before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Zero means the server handled the signal and exited by itself; dying from it would give 128
    // + 15 = 143.
    EXPECT_EQ(server.stop(SIGTERM), 0) << server.log();
    Storage::Game game;
    ASSERT_TRUE(storage->game(sleeping, game).isOk());
    EXPECT_EQ(game.status, "queued") << "a verification stopped by SIGTERM is not a verdict";
    ASSERT_TRUE(storage->game(verified, game).isOk());
    EXPECT_EQ(game.status, "verified");
}

class ServerKillTest : public testing::TestWithParam<std::string> {};

// Kill -9 while players submit: after a restart every accepted game is verified and no verified
// score is lost.
TEST_P(ServerKillTest, AfterKillNineAndARestartEveryAcceptedGameIsVerified) {
    TestDatabase database(GetParam());
    if (database.url().empty()) {
        GTEST_SKIP() << database.missing();
    }
    // A short verification limit: the dead server's claims come free 10 s after the kill.
    const std::vector<std::string> arguments = withDb(database.url(), {"--verify-seconds", "5"});
    // The same object runs both servers, before and after the kill. Each start asks for a free
    // port and empties the log, so the port has to be read again from server.port() after the
    // restart.
    ServerProcess server;
    ASSERT_TRUE(server.start(arguments)) << server.log();
    const Player player = newPlayer(server.port());
    std::vector<std::string> accepted;
    for (int i = 0; i < 40; ++i) {
        const std::string id = submit(server.port(), player, "score " + std::to_string(i), i);
        ASSERT_FALSE(id.empty());
        accepted.push_back(id);
    }
    Status status;
    std::unique_ptr<Storage> storage = Storage::open(database.url(), status);
    ASSERT_TRUE(storage) << status.message();
    // Some verified, some not yet: the kill comes in the middle.
    std::set<std::string> verifiedBefore;
    // Stops after the first pass that finds a verified game, so that the kill comes as early as
    // possible while others are likely still waiting. The pauses add up to at most 500 times 5 ms,
    // or 2.5 s.
    for (int i = 0; i < 500 && verifiedBefore.empty(); ++i) {
        for (const std::string& id : accepted) {
            Storage::Game game;
            if (storage->game(id, game).isOk() && game.status == "verified") {
                verifiedBefore.insert(id);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // 128 + 9 = 137 shows that the kill ended the server, and that it had not already exited on
    // its own.
    EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);
    ASSERT_TRUE(server.start(arguments)) << server.log();
    // Scores 40 to 59 go to the restarted server, which has to take new games while it also works
    // off those left from before the kill.
    for (int i = 40; i < 60; ++i) {
        const std::string id = submit(server.port(), player, "score " + std::to_string(i), i);
        ASSERT_FALSE(id.empty());
        accepted.push_back(id);
    }
    // The wait of verdicts, at least 60 s, has to be longer than the time the dead server's claims
    // stay held.
    const std::map<std::string, std::string> after = verdicts(*storage, accepted);
    for (const std::string& id : accepted) {
        EXPECT_EQ(after.at(id), "verified") << id;
    }
    for (const std::string& id : verifiedBefore) {
        EXPECT_EQ(after.at(id), "verified") << id;
    }
    Storage::Board board;
    ASSERT_TRUE(storage->board("daily/2027-01-04", 1, "", board).isOk());
    ASSERT_EQ(board.entries.size(), 1u);
    // One player submitted all 60 games, with scores 0 to 59, so the board has a single entry
    // holding the best of them.
    EXPECT_EQ(board.entries[0].score, 59);
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerKillTest, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// Two servers on two ports and one database: submissions spread over both are each verified
// exactly once, by whichever server's worker took them, and both serve the same boards.
TEST(ServerScaleTest, TwoServersOnOnePostgresVerifyEveryGameOnceAndServeTheSameBoards) {
    TestDatabase database("postgresql");
    if (database.url().empty()) {
        GTEST_SKIP() << database.missing();
    }
    ServerProcess first;
    ServerProcess second;
    ASSERT_TRUE(first.start(withDb(database.url()))) << first.log();
    ASSERT_TRUE(second.start(withDb(database.url()))) << second.log();
    const int ports[] = {first.port(), second.port()};
    std::vector<Player> players;
    for (int p = 0; p < 20; ++p) {
        players.push_back(newPlayer(ports[p % 2]));
        ASSERT_FALSE(players.back().token.empty());
    }
    // Sized up front so that each thread writes only its own elements: thread 1 fills 1, 5, 9 and
    // so on. No lock is needed, which would not hold if the threads appended instead.
    std::vector<std::string> games(200);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t; i < 200; i += 4) {
                // Even games go to the first server and odd ones to the second. As 20 is even too,
                // i % 20 keeps the parity of i, so each player submits to the server that
                // registered them.
                games[std::size_t(i)] = submit(ports[i % 2], players[std::size_t(i % 20)], "score " + std::to_string(i), i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Checked after the join, because a fatal assertion leaves only the function it is in, and
    // leaving the test with threads still joinable would end the whole program.
    for (const std::string& id : games) {
        ASSERT_FALSE(id.empty());
    }
    Status status;
    std::unique_ptr<Storage> storage = Storage::open(database.url(), status);
    ASSERT_TRUE(storage) << status.message();
    // Called for its wait; the loop below reads each game again because it also needs the attempts
    // count.
    const std::map<std::string, std::string> after = verdicts(*storage, games);
    for (const std::string& id : games) {
        Storage::Game game;
        ASSERT_TRUE(storage->game(id, game).isOk());
        EXPECT_EQ(game.status, "verified") << id;
        EXPECT_EQ(game.attempts, 1) << id << " was taken more than once";
    }
    // Both servers' workers took part, and both give the same board.
    const auto verifiedBy = [](const std::string& log) {
        return std::count(log.begin(), log.end(), '\n') > 0 && log.find(" verified ") != std::string::npos;
    };
    EXPECT_TRUE(verifiedBy(first.log()));
    EXPECT_TRUE(verifiedBy(second.log()));
    std::string boards[2];
    for (int s = 0; s < 2; ++s) {
        httplib::Client client("127.0.0.1", ports[s]);
        // A limit of 100 exceeds the 20 entries, so the comparison covers the whole board and not
        // just its top.
        httplib::Result result = client.Get("/api/boards/daily/2027-01-04?limit=100");
        ASSERT_TRUE(result);
        boards[s] = result->body;
    }
    EXPECT_EQ(boards[0], boards[1]);
    const json board = json::parse(boards[0]);
    // 200 games by 20 players leave one entry each. Player 19 has games 19, 39 and so on up to
    // 199, which gives the top score.
    EXPECT_EQ(board["total"], 20);
    EXPECT_EQ(board["entries"][0]["score"], 199);
}

}  // namespace
