/*
 * Checks what ScoreServer makes of good, malformed, oversized and absent answers. A test starts a
 * FakeServer, registers a route on it and hands its url() to a ScoreServer, whose fetchSeeds or
 * board call then travels over a real socket to the fake's own thread. Failure comes back as a
 * false return with an error string, which the tests match only in part. The last test starts no
 * fake and expects no answer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>

#include "ScoreServer.h"

// The score server's client against answers it must not trust: a small HTTP server on the
// loopback answers what each case says.

namespace {

using testing::HasSubstr;

// The thread runs on m_http through the captured this, so the object must stay where it was built
// and m_http must outlive the thread. The destructor joins before any member is destroyed.
class FakeServer {
public:
    FakeServer() {
        // Binding here, before the thread exists, means the port is known and url() is usable as
        // soon as the constructor returns.
        m_port = m_http.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_http.listen_after_bind(); });
        // Connections wait in the bound socket's backlog until the thread accepts them.
    }
    ~FakeServer() {
        // listen_after_bind blocks until the server is stopped, so joining first would wait
        // forever.
        m_http.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    httplib::Server& http() { return m_http; }

private:
    httplib::Server m_http;
    int m_port = 0;
    std::thread m_thread;
};

void answer(FakeServer& fake, int status, const std::string& body) {
    // The handler runs later on the server's thread, after this function has returned, so it holds
    // its own copies of status and body.
    fake.http().Get(R"(/api/games/(\w+))", [status, body](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, "application/json");
    });
}

struct SeedCase {
    int status;
    std::string body;
    // A part the message must contain, not the whole of it.
    const char* error;
};

TEST(ScoreServerTest, AChallengesSeedsAreTakenOnlyWhenTheyAreSeeds) {
    const SeedCase cases[] = {
        {404, R"({"error": "no such game"})", "answered 404: no such game"},
        {500, "<html>oops</html>", "answered 500"},
        {200, "not json", "not a JSON object"},
        {200, R"([1, 2])", "not a JSON object"},
        {200, R"({"id": "G1"})", "no valid 'seeds'"},
        {200, R"({"seeds": [5]})", "no valid 'seeds'"},
        {200, R"({"seeds": [5, 6, 7]})", "no valid 'seeds'"},
        {200, R"({"seeds": [0, 6]})", "no valid 'seeds'"},
        {200, R"({"seeds": [5, 2147483647]})", "no valid 'seeds'"},
        {200, R"({"seeds": ["5", 6]})", "no valid 'seeds'"},
        {200, R"({"seeds": [5.5, 6]})", "no valid 'seeds'"},
        {200, R"({"seeds": [-5, 6]})", "no valid 'seeds'"},
    };
    for (const SeedCase& c : cases) {
        FakeServer fake;
        answer(fake, c.status, c.body);
        RankedGame game;
        ASSERT_TRUE(RankedGame::parse("challenge:G1", game));
        std::string error;
        EXPECT_FALSE(ScoreServer(fake.url()).fetchSeeds(game, error)) << c.body;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.body;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.body;
        EXPECT_FALSE(game.hasSeeds()) << c.body;
    }
    FakeServer fake;
    // 2147483646 is the largest seed taken: the cases above refuse 0 and 2147483647.
    answer(fake, 200, R"({"id": "G1", "status": "verified", "seeds": [5, 2147483646]})");
    RankedGame game;
    ASSERT_TRUE(RankedGame::parse("challenge:G1", game));
    std::string error;
    ASSERT_TRUE(ScoreServer(fake.url()).fetchSeeds(game, error)) << error;
    EXPECT_EQ(game.getGeneralSeed(), 5);
    EXPECT_EQ(game.getBoardSeed(), 2147483646);
}

TEST(ScoreServerTest, AnAnswerTooLongIsRefusedUnread) {
    FakeServer fake;
    // The 3 MiB body is valid JSON with good seeds, so its length is the only reason left to
    // refuse it.
    answer(fake, 200, R"({"seeds": [5, 6], "pad": ")" + std::string(3 * 1024 * 1024, 'x') + "\"}");
    RankedGame game;
    ASSERT_TRUE(RankedGame::parse("challenge:G1", game));
    std::string error;
    EXPECT_FALSE(ScoreServer(fake.url()).fetchSeeds(game, error));
    EXPECT_THAT(error, HasSubstr("longer than"));
}

TEST(ScoreServerTest, ABoardsEntriesAreCheckedAndTheirNamesMayBeMissing) {
    FakeServer fake;
    fake.http().Get(R"(/api/boards/daily/2027-01-04)", [](const httplib::Request& request, httplib::Response& response) {
        // The handler picks its answer by the player asked around: "bad" gets an entry whose rank
        // is the string "1" instead of a number.
        const std::string around = request.get_param_value("around");
        response.set_content(around == "bad"
                                 ? R"({"total": 2, "entries": [{"rank": "1", "score": 5}]})"
                                 : R"({"total": 2, "entries": [{"rank": 1, "name": null, "player": "P1", "score": 900},
                                                               {"rank": 2, "name": "Ann", "player": "P2", "score": 50, "game": "G2"}]})",
                             "application/json");
    });
    ScoreServer server(fake.url());
    ScoreServer::Board board;
    std::string error;
    ASSERT_TRUE(server.board("daily/2027-01-04", "P2", 10, board, error)) << error;
    EXPECT_EQ(board.total, 2);
    ASSERT_EQ(board.entries.size(), 2u);
    // A null name becomes an empty string and the entry is kept.
    EXPECT_EQ(board.entries[0].name, "");
    EXPECT_EQ(board.entries[1].name, "Ann");
    EXPECT_EQ(board.entries[1].game, "G2");
    EXPECT_FALSE(server.board("daily/2027-01-04", "bad", 10, board, error));
    EXPECT_THAT(error, HasSubstr("without rank or score"));
}

TEST(ScoreServerTest, NoServerIsOneLineAndNoStatus) {
    RankedGame game;
    ASSERT_TRUE(RankedGame::parse("challenge:G1", game));
    ScoreServer server("http://127.0.0.1:9", 2.0);
    std::string error;
    EXPECT_FALSE(server.fetchSeeds(game, error));
    EXPECT_THAT(error, HasSubstr("did not answer"));
    // Zero stands for no HTTP status having arrived.
    EXPECT_EQ(server.lastStatus(), 0);
}

}  // namespace
