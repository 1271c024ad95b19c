// The HTTP API end to end, in process: players, games through the fake game's verdicts, boards,
// and every kind of bad input answered with its status and one line, the server unharmed.

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "Gzip.h"
#include "Secrets.h"
#include "TestServer.h"

namespace {

using json = nlohmann::json;

// The one ranked day these tests play. A replay names it with a colon, while the board paths below
// spell the same day as daily/2027-01-04, so a change here must be made in those paths too.
const std::string TODAY = "daily:2027-01-04";

// Opens a bare TCP connection for the tests that send half a request or an endless one, which a
// full HTTP client would not leave unfinished. The caller owns the descriptor and closes it; -1
// means there is no connection and nothing to close.
int connectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Turns an answer into its error text for matching. A request with no answer gives "no answer"; a
// body that is not a JSON object, or has no error field, gives an empty string, since the parse is
// told not to throw and returns a discarded value that is not an object.
std::string errorOf(const httplib::Result& result) {
    if (!result) {
        return "no answer";
    }
    const json body = json::parse(result->body, nullptr, false);
    return body.is_object() && body.contains("error") ? body["error"].get<std::string>() : "";
}

// GoogleTest builds a new fixture object for each test, so each one gets a server of its own and
// totals such as 1 or 0 can be checked exactly. Tests that need other options use plain TEST and
// build their server themselves.
class ApiTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a server that never came up.
    void SetUp() override { ASSERT_TRUE(server.ready()); }

    TestServer server{TestServer::Options{}};
};

TEST_F(ApiTest, APlayerSubmitsAGameThatIsVerifiedRankedRenamedAndDeleted) {
    // The spaces around the name are there to be trimmed: the answer and the board must both say
    // "Ann".
    const json player = server.newPlayer(" Ann ");
    ASSERT_FALSE(player.is_null());
    EXPECT_EQ(player["name"], "Ann");
    const std::string token = player["token"];
    EXPECT_EQ(token.size(), 64u);

    // The fake game takes its verdict from the text "score 1500", so the claim of 1500 agrees with
    // it. The last argument comes back as the seeds 1440 and 31 in the verdict.
    httplib::Result submitted = server.submit(token, fakeReplay(TODAY, "score 1500", 3, "1440 31"), 1500);
    ASSERT_TRUE(submitted);
    // 202 means accepted but not yet verified, so the verdict has to be waited for before the
    // board or the replay is read.
    ASSERT_EQ(submitted->status, 202) << submitted->body;
    const std::string game = json::parse(submitted->body)["id"];
    const json verdict = server.waitForVerdict(game);
    EXPECT_EQ(verdict["status"], "verified") << verdict.dump();
    EXPECT_EQ(verdict["score"], 1500);
    EXPECT_EQ(verdict["claimed"], 1500);
    EXPECT_EQ(verdict["board"], "daily/2027-01-04");
    EXPECT_EQ(verdict["player"], player["id"]);
    EXPECT_EQ(verdict["seeds"], json::array({1440, 31}));

    httplib::Result board = server.client().Get("/api/boards/daily/2027-01-04");
    ASSERT_TRUE(board);
    // Both sides are compared as parsed JSON, so key order and spacing do not matter, but a
    // missing, extra or changed field does.
    EXPECT_EQ(json::parse(board->body),
              json::parse(R"({"board":"daily/2027-01-04","total":1,"entries":[{"rank":1,"name":"Ann","player":")" +
                          player["id"].get<std::string>() + R"(","score":1500,"game":")" + game + "\"}]}"));

    httplib::Result replay = server.client().Get("/api/games/" + game + "/replay");
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->body, fakeReplay(TODAY, "score 1500", 3, "1440 31"));

    httplib::Headers auth = {{"Authorization", "Bearer " + token}};
    httplib::Result renamed = server.client().Put("/api/players/" + player["id"].get<std::string>(), auth,
                                                  R"({"name":"Bo"})", "application/json");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->status, 200);
    // The game was ranked under "Ann" before the rename, so this shows that a board entry follows
    // the player's present name.
    board = server.client().Get("/api/boards/daily/2027-01-04");
    EXPECT_EQ(json::parse(board->body)["entries"][0]["name"], "Bo");

    httplib::Result deleted = server.client().Delete("/api/players/" + player["id"].get<std::string>(), auth);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->status, 204);
    // Deleting the player takes along the game, its replay, its place on the board and the token,
    // each checked in turn.
    EXPECT_EQ(server.client().Get("/api/games/" + game)->status, 404);
    EXPECT_EQ(server.client().Get("/api/games/" + game + "/replay")->status, 404);
    EXPECT_EQ(json::parse(server.client().Get("/api/boards/daily/2027-01-04")->body)["total"], 0);
    EXPECT_EQ(server.submit(token, fakeReplay(TODAY, "score 1"), 1)->status, 401) << "the token went with them";
}

TEST_F(ApiTest, AChallengeNeedsAVerifiedGameAndItsSeedsAndRanksBothPlayers) {
    const json ann = server.newPlayer("Ann");
    const json bo = server.newPlayer("Bo");
    const std::string first = json::parse(server.submit(ann["token"], fakeReplay(TODAY, "score 800", 3, "1440 5"), 800)->body)["id"];
    // The challenge is built on this game's id, so there is no point in going on unless it has
    // been verified.
    ASSERT_EQ(server.waitForVerdict(first)["status"], "verified");

    const std::string scene = "challenge:" + first;
    // The challenged game was played on seeds 1440 5 and this replay has 1440 6. It is refused at
    // submission with 422, and the error names the seeds that were needed.
    httplib::Result wrongSeeds = server.submit(bo["token"], fakeReplay(scene, "score 900", 3, "1440 6"), 900);
    EXPECT_EQ(wrongSeeds->status, 422);
    EXPECT_NE(errorOf(wrongSeeds).find("seeds 1440 5"), std::string::npos) << errorOf(wrongSeeds);
    httplib::Result unknown = server.submit(bo["token"], fakeReplay("challenge:nosuchgame", "score 9", 3, "1440 5"), 9);
    EXPECT_EQ(unknown->status, 422);

    const std::string second = json::parse(server.submit(bo["token"], fakeReplay(scene, "score 900", 3, "1440 5"), 900)->body)["id"];
    ASSERT_EQ(server.waitForVerdict(second)["status"], "verified");
    // Ann never submitted to the challenge, yet the total is 2: the challenged daily game counts
    // as an entry itself. Bo's 900 ranks above her 800.
    const json board = json::parse(server.client().Get("/api/boards/challenge/" + first)->body);
    EXPECT_EQ(board["total"], 2);
    EXPECT_EQ(board["entries"][0]["name"], "Bo");
    EXPECT_EQ(board["entries"][1]["name"], "Ann");
    EXPECT_EQ(board["entries"][1]["game"], first);
}

TEST_F(ApiTest, ARejectedOrCrashedVerificationIsRecordedAndTheServerGoesOn) {
    const json player = server.newPlayer();
    // The fake game scores this 100 against a claim of 101, one point too high. The verdict keeps
    // the game's own 100 beside the rejection.
    const std::string high = json::parse(server.submit(player["token"], fakeReplay(TODAY, "score 100"), 101)->body)["id"];
    // Submitted before the first verdict is waited for, so the crash is handled along with other
    // work. The good game at the end shows that verification still runs after it.
    const std::string crash = json::parse(server.submit(player["token"], fakeReplay(TODAY, "crash"), 5)->body)["id"];
    const json highVerdict = server.waitForVerdict(high);
    EXPECT_EQ(highVerdict["status"], "rejected");
    EXPECT_EQ(highVerdict["score"], 100);
    EXPECT_NE(highVerdict["reason"].get<std::string>().find("not the claimed 101"), std::string::npos);
    EXPECT_EQ(server.waitForVerdict(crash)["status"], "rejected");
    // A rejected game keeps its verdict, but its replay is not served and it does not reach the
    // board.
    EXPECT_EQ(server.client().Get("/api/games/" + high + "/replay")->status, 404);
    EXPECT_EQ(json::parse(server.client().Get("/api/boards/daily/2027-01-04")->body)["total"], 0);
    const std::string good = json::parse(server.submit(player["token"], fakeReplay(TODAY, "score 7"), 7)->body)["id"];
    EXPECT_EQ(server.waitForVerdict(good)["status"], "verified");
}

TEST(ApiRestartTest, GamesQueuedBeforeTheWorkersStartAreVerified) {
    TestServer::Options options;
    // Without workers the queue cannot drain, so the count of 5 below is exact and does not depend
    // on timing.
    options.verify = false;
    TestServer server(options);
    ASSERT_TRUE(server.ready());
    const json player = server.newPlayer();
    std::vector<std::string> games;
    for (int i = 0; i < 5; ++i) {
        // The five replays are identical and come from one player; the queue count shows that they
        // are not merged into one.
        games.push_back(json::parse(server.submit(player["token"], fakeReplay(TODAY, "score 10"), 10)->body)["id"]);
    }
    EXPECT_EQ(json::parse(server.client().Get("/healthz")->body)["queued"], 5);
    server.startWorkers();
    for (const std::string& game : games) {
        EXPECT_EQ(server.waitForVerdict(game)["status"], "verified");
    }
}

// One row of the table of bad requests: what to send, and the status and error text to expect. An
// empty claim or contentEncoding means that the header is left out, not sent empty.
struct BadRequest {
    const char* name;
    std::string method;
    // May hold {player}, which the test replaces with the id of the player it has just made, as
    // ids are not known when the table is written.
    std::string path;
    std::string body;
    std::string contentEncoding;
    bool withToken;
    // Kept as text and sent unchanged in the score header.
    std::string claim;
    int status;
    const char* error;  // a part of the one line
};

// 64 MiB of one repeated character compresses to a small fraction of its size, well under the one
// mebibyte that a plain body may have. The refusal must therefore come from the decompressed size,
// which the expected word "decompressed" checks.
std::string gzipBomb() {
    return Gzip::compress(std::string(64 * 1024 * 1024, '0'));
}

// Keeps the first half, so the gzip header is still good but the stream breaks off before its end
// and its closing checksum.
std::string damagedGzip() {
    std::string gzip = Gzip::compress(fakeReplay(TODAY, "score 1"));
    gzip.resize(gzip.size() / 2);
    return gzip;
}

class ApiBadRequestTest : public testing::TestWithParam<BadRequest> {};

// Each row runs against a new server with one player on it. The player supplies the token and the
// id, and its name serves afterwards as the check that a refused rename changed nothing.
TEST_P(ApiBadRequestTest, IsAnsweredWithItsStatusAndOneLineAndStoresNothing) {
    TestServer server(TestServer::Options{});
    ASSERT_TRUE(server.ready());
    const json player = server.newPlayer();
    const BadRequest& bad = GetParam();
    httplib::Headers headers;
    if (bad.withToken) {
        headers.emplace("Authorization", "Bearer " + player["token"].get<std::string>());
    }
    if (!bad.claim.empty()) {
        headers.emplace("X-Quintavo-Score", bad.claim);
    }
    if (!bad.contentEncoding.empty()) {
        headers.emplace("Content-Encoding", bad.contentEncoding);
    }
    std::string path = bad.path;
    const std::size_t at = path.find("{player}");
    if (at != std::string::npos) {
        // 8 is the length of "{player}". A path without the placeholder is sent as it stands.
        path.replace(at, 8, player["id"].get<std::string>());
    }
    httplib::Client client = server.client();
    // Anything but "PUT" goes out as a POST, so a row with another method needs a new branch here.
    httplib::Result result = bad.method == "PUT" ? client.Put(path, headers, bad.body, "application/json")
                                                 : client.Post(path, headers, bad.body, "application/json");
    ASSERT_TRUE(result) << "no answer";
    EXPECT_EQ(result->status, bad.status) << result->body;
    const std::string error = errorOf(result);
    // An empty expected text is found at position 0 of any string, so ReplayOverOneMebibyte checks
    // the status and not the wording.
    EXPECT_NE(error.find(bad.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Unharmed, and nothing queued or ranked.
    httplib::Result health = server.client().Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(json::parse(health->body)["queued"], 0);
    Storage::Player stored;
    // The storage looks a player up by the SHA-256 of the token, so the plain token from the
    // answer is hashed first.
    ASSERT_TRUE(server.storage().playerByToken(Secrets::sha256(player["token"]), stored).isOk());
    EXPECT_EQ(stored.name, std::optional<std::string>("Ann"));
}

// Shaped to close a quoted SQL string and start a statement of its own. Both creating and renaming
// must refuse it by the rule on letters, with 400.
const std::string SQL_NAME = R"({"name":"x'); DROP TABLE players;--"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, ApiBadRequestTest,
    testing::Values(
        BadRequest{"MalformedJson", "POST", "/api/players", "{\"name\":", "", false, "", 400, "JSON object"},
        BadRequest{"JsonNotAnObject", "POST", "/api/players", "[1,2]", "", false, "", 400, "JSON object"},
        BadRequest{"NameOfWrongType", "POST", "/api/players", R"({"name":5})", "", false, "", 400, "string"},
        BadRequest{"NameWithSql", "POST", "/api/players", SQL_NAME, "", false, "", 400, "letters"},
        BadRequest{"NameWithControlCharacter", "POST", "/api/players", R"({"name":"a\u0007b"})", "", false, "", 400,
                   "letters"},
        BadRequest{"NameWithBidiOverride", "POST", "/api/players", R"({"name":"ab\u202ecd"})", "", false, "", 400,
                   "letters"},
        BadRequest{"NameOf500Characters", "POST", "/api/players", "{\"name\":\"" + std::string(500, 'a') + "\"}", "",
                   false, "", 400, "20 characters"},
        BadRequest{"HugeJsonBody", "POST", "/api/players", "{\"name\":\"" + std::string(100000, 'a') + "\"}", "",
                   false, "", 413, "over"},
        BadRequest{"RenameWithSql", "PUT", "/api/players/{player}", SQL_NAME, "", true, "", 400, "letters"},
        BadRequest{"RenameWithoutToken", "PUT", "/api/players/{player}", R"({"name":"Bo"})", "", false, "", 401,
                   "Bearer"},
        BadRequest{"RenameAnotherPlayer", "PUT", "/api/players/someoneelse", R"({"name":"Bo"})", "", true, "", 401,
                   "wrong token"},
        BadRequest{"GameWithoutToken", "POST", "/api/games", fakeReplay(TODAY, "score 1"), "", false, "1", 401,
                   "Bearer"},
        BadRequest{"GameWithoutClaim", "POST", "/api/games", fakeReplay(TODAY, "score 1"), "", true, "", 400,
                   "X-Quintavo-Score"},
        BadRequest{"GameNotAReplay", "POST", "/api/games", "{\"score\": 1000000}", "", true, "1", 400,
                   "replay:1:"},
        BadRequest{"UnrankedGame", "POST", "/api/games", fakeReplay("game", "score 1"), "", true, "1", 422,
                   "not a ranked game"},
        BadRequest{"ReplayOverOneMebibyte", "POST", "/api/games", std::string(1024 * 1024 + 1, '#'), "", true, "1",
                   413, ""},
        BadRequest{"GzipBomb", "POST", "/api/games", gzipBomb(), "gzip", true, "1", 413, "decompressed"},
        BadRequest{"DamagedGzip", "POST", "/api/games", damagedGzip(), "gzip", true, "1", 400, "replay:"},
        BadRequest{"BodyWhereNoneIsTaken", "POST", "/api/boards/daily/2027-01-04", "x", "", false, "", 404,
                   "no such path"}),
    qetest::CaseName());

TEST_F(ApiTest, WrongTokensAndUnknownThingsAreAnsweredWithTheirStatus) {
    // As long as a real token, 64 characters, so its length alone does not give it away.
    httplib::Headers wrong = {{"Authorization", "Bearer " + std::string(64, 'a')}};
    EXPECT_EQ(server.client().Delete("/api/players/abc", wrong)->status, 401);
    EXPECT_EQ(server.client().Delete("/api/players/abc")->status, 401);
    EXPECT_EQ(server.client().Get("/api/games/nosuchgame")->status, 404);
    EXPECT_EQ(server.client().Get("/api/games/no-such")->status, 404);
    // The date has the right form but a thirteenth month, so it counts as an unknown board (404)
    // and not as a bad parameter (400).
    EXPECT_EQ(server.client().Get("/api/boards/daily/2027-13-01")->status, 404);
    // The limit is tried at 0 and at 101, and both are refused with 400 instead of being moved
    // into range.
    EXPECT_EQ(server.client().Get("/api/boards/daily/2027-01-04?limit=0")->status, 400);
    EXPECT_EQ(server.client().Get("/api/boards/daily/2027-01-04?limit=101")->status, 400);
    // Decoded, the parameter reads a' OR b.
    EXPECT_EQ(server.client().Get("/api/boards/daily/2027-01-04?around=a%27%20OR%20b")->status, 400);
    EXPECT_EQ(server.client().Get("/")->status, 404);
}

TEST(ApiLimitTest, AClientOverItsRateGetsTooManyRequestsAndTheServerStillAnswers) {
    TestServer::Options options;
    // Set low enough that 300 requests sent one after another run over it.
    options.rate = 20;
    TestServer server(options);
    ASSERT_TRUE(server.ready());
    int tooMany = 0;
    int answered = 0;
    httplib::Client client = server.client();
    for (int i = 0; i < 300; ++i) {
        httplib::Result result = client.Get("/api/boards/daily/2027-01-04");
        // Counts answers of any status: a client over its rate must get a 429, not a dropped
        // connection, so the count has to reach 300.
        answered += result ? 1 : 0;
        tooMany += result && result->status == 429 ? 1 : 0;
    }
    EXPECT_GT(tooMany, 0);
    EXPECT_EQ(answered, 300);
    // The bucket fills again.
    int status = 0;
    // Up to 100 tries with 100 ms between them, so roughly ten seconds before the test gives up. A
    // try without an answer counts as status 0 and is repeated.
    for (int i = 0; i < 100 && status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        httplib::Result later = server.client().Get("/healthz");
        status = later ? later->status : 0;
    }
    EXPECT_EQ(status, 200);
}

TEST(ApiLimitTest, APlayerSubmittingTooFastGetsTooManyRequests) {
    TestServer::Options options;
    // Far above the 40 submissions sent here, so that the limit on the client's requests stays out
    // of the way and the 429 comes from the limit on a player's submissions.
    options.rate = 1000;
    options.verify = false;
    TestServer server(options);
    ASSERT_TRUE(server.ready());
    const json player = server.newPlayer();
    int tooMany = 0;
    for (int i = 0; i < 40; ++i) {
        tooMany += server.submit(player["token"], fakeReplay(TODAY, "score 1"), 1)->status == 429 ? 1 : 0;
    }
    EXPECT_GT(tooMany, 0);
}

TEST_F(ApiTest, ASlowClientIsDroppedWhileOthersAreServed) {
    const int slow = connectLoopback(server.port());
    ASSERT_GE(slow, 0);
    // The blank line that ends the headers is missing, so the server has to go on waiting for the
    // rest of the request.
    const std::string partial = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    ASSERT_EQ(write(slow, partial.data(), partial.size()), ssize_t(partial.size()));
    // Asked while the slow connection is still open and unfinished; a server held up by it would
    // fail here.
    for (int i = 0; i < 5; ++i) {
        httplib::Result result = server.client().Get("/healthz");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
    }
    // The server gives up on it: the read ends (a close, or a 408/400 answer and a close).
    timeval limit{60, 0};
    // Bounds the wait: if the server never closes, read returns -1 after 60 seconds and the check
    // on got fails, where otherwise the test would hang.
    setsockopt(slow, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char buffer[512];
    ssize_t got = 0;
    // Reads past whatever answer the server may send before closing. The loop ends with 0 at a
    // proper close and with -1 on an error or the timeout.
    while ((got = read(slow, buffer, sizeof buffer)) > 0) {
    }
    EXPECT_EQ(got, 0) << "the connection was not closed";
    close(slow);
}

TEST_F(ApiTest, AnEndlessBodyIsCutOffAtItsLimit) {
    const json player = server.newPlayer();
    const int fd = connectLoopback(server.port());
    ASSERT_GE(fd, 0);
    // A chunked body announces no length, so the server cannot refuse it from the headers and has
    // to count the bytes as they arrive.
    const std::string head = "POST /api/games HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                             player["token"].get<std::string>() +
                             "\r\nX-Quintavo-Score: 1\r\nTransfer-Encoding: chunked\r\n\r\n";
    ASSERT_EQ(write(fd, head.data(), head.size()), ssize_t(head.size()));
    // Chunk sizes are written in hexadecimal: 10000 is 0x10000, or 65536 bytes, the same as the
    // data that follows it.
    const std::string chunk = "10000\r\n" + std::string(0x10000, '#') + "\r\n";
    timeval limit{10, 0};
    // If the server stops reading but keeps the connection open, send fails after ten seconds
    // instead of blocking for good.
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::size_t sent = 0;
    // 256 MiB: far past the limit and past any buffer between the two ends.
    while (sent < 256u * 1024 * 1024) {
        // MSG_NOSIGNAL makes writing to a closed connection return an error; the SIGPIPE it would
        // raise otherwise would end the whole test program.
        const ssize_t wrote = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (wrote <= 0) {
            break;
        }
        sent += std::size_t(wrote);
    }
    EXPECT_LT(sent, 256u * 1024 * 1024) << "the server read the whole endless body";
    close(fd);
    // Asked on a new connection: the cut-off upload must leave the server answering and nothing in
    // the queue.
    EXPECT_EQ(server.client().Get("/healthz")->status, 200);
    EXPECT_EQ(json::parse(server.client().Get("/healthz")->body)["queued"], 0);
}

TEST(ApiSiteTest, ServesTheSiteWithItsCompressedFilesPreferred) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const std::filesystem::path site = std::filesystem::temp_directory_path() / ("quintavo-site-" + std::to_string(getpid()));
    std::filesystem::create_directories(site);
    // Each file holds different bytes, so the body alone tells which one was served. They are not
    // really compressed: "brotli" is plain text under a .br name.
    const std::pair<const char*, const char*> files[] = {
        {"index.html", "<p>page</p>"}, {"game.wasm", "WASM"}, {"game.js", "plain"},
        {"game.js.br", "brotli"}, {"game.js.gz", "gzip"}, {"only.js", "only"}, {"only.js.gz", "only gzip"}};
    for (const auto& [name, bytes] : files) {
        // The stream is a temporary that closes at the end of the statement, so each file is
        // written out before the server starts.
        std::ofstream(site / name) << bytes;
    }
    TestServer::Options options;
    options.site = site.string();
    TestServer server(options);
    ASSERT_TRUE(server.ready());
    httplib::Client client = server.client();
    client.set_decompress(false);

    // An empty accept sends no Accept-Encoding header. An empty encoding expects no
    // Content-Encoding in the answer, as a missing header reads as an empty string.
    struct Fetch {
        const char* path;
        const char* accept;
        const char* body;
        const char* encoding;
        const char* type;
    };
    // Brotli wins over gzip even when listed last, "br;q=0" rules it out so that gzip is sent, and
    // /only.js asked for with br alone falls back to the plain file because it has just a .gz
    // beside it.
    const Fetch fetches[] = {
        {"/", "", "<p>page</p>", "", "text/html; charset=utf-8"},
        {"/game.wasm", "gzip, br", "WASM", "", "application/wasm"},
        {"/game.js", "gzip, deflate, br", "brotli", "br", "text/javascript; charset=utf-8"},
        {"/game.js", "gzip", "gzip", "gzip", "text/javascript; charset=utf-8"},
        {"/game.js", "", "plain", "", "text/javascript; charset=utf-8"},
        {"/game.js", "br;q=0, gzip", "gzip", "gzip", "text/javascript; charset=utf-8"},
        {"/only.js", "br", "only", "", "text/javascript; charset=utf-8"},
    };
    for (const Fetch& fetch : fetches) {
        httplib::Headers headers;
        if (*fetch.accept) {
            headers.emplace("Accept-Encoding", fetch.accept);
        }
        httplib::Result result = client.Get(fetch.path, headers);
        ASSERT_TRUE(result) << fetch.path;
        EXPECT_EQ(result->status, 200) << fetch.path;
        EXPECT_EQ(result->body, fetch.body) << fetch.path << " " << fetch.accept;
        EXPECT_EQ(result->get_header_value("Content-Encoding"), fetch.encoding) << fetch.path << " " << fetch.accept;
        EXPECT_EQ(result->get_header_value("Content-Type"), fetch.type) << fetch.path;
        // Expected on plain answers too: without it a shared cache could hand one client's
        // encoding to another that cannot read it.
        EXPECT_EQ(result->get_header_value("Vary"), "Accept-Encoding") << fetch.path;
    }
    // Climbing out of the site folder, with plain dots or with %2e for each dot, gets the same 404
    // as a file that does not exist.
    EXPECT_EQ(client.Get("/../../etc/passwd")->status, 404);
    EXPECT_EQ(client.Get("/%2e%2e/%2e%2e/etc/passwd")->status, 404);
    EXPECT_EQ(client.Get("/missing.js")->status, 404);
    std::filesystem::remove_all(site);
}

}  // namespace
