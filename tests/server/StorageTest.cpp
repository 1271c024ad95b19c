// The storage's behaviour, the same cases on SQLite and on PostgreSQL.

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "Storage.h"
#include "TestDatabase.h"

namespace {

// The parameter names the backend. Each test gets its own TestDatabase and an open Storage on it,
// so no test sees another's rows.
class StorageTest : public testing::TestWithParam<std::string> {
protected:
    // Skipping or failing here keeps the test body from running, so the tests can use storage
    // without checking it.
    void SetUp() override {
        database = std::make_unique<TestDatabase>(GetParam());
        if (database->url().empty()) {
            GTEST_SKIP() << GetParam() << ": " << database->missing();
        }
        Status status;
        storage = Storage::open(database->url(), status);
        ASSERT_TRUE(storage) << status.message();
    }

    // The token hash is derived from the id, so a test can look the player up again: "p" is found
    // by "hash-p". A failed assertion leaves only this helper, and the calling test goes on.
    void addPlayer(const std::string& id, const std::string& name) {
        ASSERT_TRUE(storage->createPlayer(id, "hash-" + id, name).isOk());
    }

    // A game submitted, then judged with score (verified) or rejected.
    void addGame(const std::string& id, const std::string& player, const std::string& board, long long score,
                 long long submitted, bool verified = true) {
        Storage::NewGame game;
        game.id = id;
        game.player = player;
        game.board = board;
        game.claimed = score;
        game.seedGeneral = 1440;
        game.seedBoard = 9;
        game.replay = "gz";
        game.submitted = submitted;
        ASSERT_TRUE(storage->insertGame(game).isOk());
        Storage::Claim claim;
        // The claim is made at the time of submission with a lease of 1000, and under the same
        // name "w" that finishGame gives below; a verdict under another name would be refused.
        ASSERT_TRUE(storage->claimGame("w", submitted, 1000, claim).isOk());
        // claimGame is not told which game to take. This holds only while no other game is
        // waiting, so a test must not leave one queued before it calls addGame.
        ASSERT_EQ(claim.id, id);
        Storage::Verdict verdict;
        verdict.verified = verified;
        verdict.score = score;
        verdict.reason = verified ? "" : "other score";
        ASSERT_TRUE(storage->finishGame(id, "w", verdict).isOk());
    }

    // Turns a board into strings such as "1:a:900", meaning rank, player and score, so that one
    // comparison checks order, ranks and scores together.
    std::vector<std::string> ranking(const std::string& board, int limit = 10, const std::string& around = "") {
        Storage::Board out;
        EXPECT_TRUE(storage->board(board, limit, around, out).isOk());
        std::vector<std::string> names;
        for (const Storage::BoardEntry& entry : out.entries) {
            names.push_back(std::to_string(entry.rank) + ":" + entry.player + ":" + std::to_string(entry.score));
        }
        return names;
    }

    // Declared before storage and therefore destroyed after it: the connection is closed before
    // the database object goes away.
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Storage> storage;
};

TEST_P(StorageTest, PlayersAreFoundByTheirTokenRenamedAndDeleted) {
    ASSERT_TRUE(storage->createPlayer("p1", "h1", std::nullopt).isOk());
    // The id is new, but the token hash "h1" already belongs to p1, and that alone makes it a
    // conflict.
    EXPECT_EQ(storage->createPlayer("p2", "h1", std::string("x")).code(), Status::Code::Conflict);
    Storage::Player player;
    ASSERT_TRUE(storage->playerByToken("h1", player).isOk());
    EXPECT_EQ(player.id, "p1");
    EXPECT_FALSE(player.name);
    EXPECT_EQ(storage->playerByToken("h2", player).code(), Status::Code::NotFound);
    ASSERT_TRUE(storage->renamePlayer("p1", std::string("Ann")).isOk());
    ASSERT_TRUE(storage->playerByToken("h1", player).isOk());
    EXPECT_EQ(player.name, std::optional<std::string>("Ann"));
    ASSERT_TRUE(storage->deletePlayer("p1").isOk());
    EXPECT_EQ(storage->playerByToken("h1", player).code(), Status::Code::NotFound);
    // A second delete finds nothing and says so, instead of passing as a success.
    EXPECT_EQ(storage->deletePlayer("p1").code(), Status::Code::NotFound);
}

TEST_P(StorageTest, AGameKeepsItsVerdictSeedsAndReplay) {
    addPlayer("p", "Ann");
    addGame("g1", "p", "daily/2027-01-04", 1200, 1000);
    // Same player and board as g1, but judged as rejected, to show that the two verdicts stay
    // apart.
    addGame("g2", "p", "daily/2027-01-04", 900, 2000, false);
    Storage::Game game;
    ASSERT_TRUE(storage->game("g1", game).isOk());
    EXPECT_EQ(game.status, "verified");
    EXPECT_EQ(game.score, std::optional<long long>(1200));
    EXPECT_EQ(game.name, std::optional<std::string>("Ann"));
    EXPECT_EQ(game.seedGeneral, 1440);
    EXPECT_EQ(game.seedBoard, 9);
    // addGame claims each game once, and that claim is what counts as an attempt.
    EXPECT_EQ(game.attempts, 1);
    std::string replay;
    EXPECT_TRUE(storage->replay("g1", replay).isOk());
    EXPECT_EQ(replay, "gz");
    ASSERT_TRUE(storage->game("g2", game).isOk());
    EXPECT_EQ(game.status, "rejected");
    EXPECT_EQ(game.reason, "other score");
    EXPECT_EQ(storage->replay("g2", replay).code(), Status::Code::NotFound) << "only verified replays are served";
    EXPECT_EQ(storage->game("none", game).code(), Status::Code::NotFound);
}

TEST_P(StorageTest, ABoardRanksEachPlayersBestVerifiedGameEarliestFirstOnATie) {
    for (const char* id : {"a", "b", "c", "d"}) {
        addPlayer(id, id);
    }
    const std::string board = "daily/2027-01-04";
    addGame("g1", "a", board, 500, 1);
    addGame("g2", "b", board, 700, 2);
    addGame("g3", "a", board, 900, 3);   // a's better game replaces their entry
    addGame("g4", "a", board, 100, 4);   // a worse one does not
    addGame("g5", "c", board, 700, 5);   // ties b, later
    addGame("g6", "d", board, 5000, 6, false);  // rejected: on no board
    // b and c both have 700. b's game was submitted at 2 and c's at 5, so b comes first, and c
    // still gets rank 3 rather than sharing rank 2.
    EXPECT_EQ(ranking(board), (std::vector<std::string>{"1:a:900", "2:b:700", "3:c:700"}));
    Storage::Board out;
    ASSERT_TRUE(storage->board(board, 2, "", out).isOk());
    // The total counts all ranked players, three here, although the limit cuts the entries to two.
    EXPECT_EQ(out.total, 3);
    EXPECT_EQ(out.entries.size(), 2u);
    // The entry points to the game that earned the score, g3 with 900, and not to the player's
    // first game.
    EXPECT_EQ(out.entries[0].game, "g3");
    // A verified game opens its own challenge's board.
    EXPECT_EQ(ranking("challenge/g2"), (std::vector<std::string>{"1:b:700"}));
    EXPECT_TRUE(ranking("daily/2027-01-05").empty());
}

TEST_P(StorageTest, AroundAPlayerIsTheWindowOfEntriesAroundTheirRank) {
    const std::string board = "daily/2027-01-04";
    for (int i = 0; i < 20; ++i) {
        const std::string id = "p" + std::to_string(i);
        addPlayer(id, id);
        // Scores fall by 10 per player, so player i has rank i + 1 and score 1000 - 10 * i: p10 is
        // at rank 11 with 900.
        addGame("g" + std::to_string(i), id, board, 1000 - i * 10, i);
    }
    // In the middle the window has the player at its centre: ranks 10 to 12 around rank 11.
    EXPECT_EQ(ranking(board, 3, "p10"), (std::vector<std::string>{"10:p9:910", "11:p10:900", "12:p11:890"}));
    // At either end the window shifts instead of shrinking. p0 at rank 1 still gets four entries,
    // and p19 at rank 20, the last, gets ranks 19 and 20.
    EXPECT_EQ(ranking(board, 4, "p0"), (std::vector<std::string>{"1:p0:1000", "2:p1:990", "3:p2:980", "4:p3:970"}));
    EXPECT_EQ(ranking(board, 2, "p19"), (std::vector<std::string>{"19:p18:820", "20:p19:810"}));
    // A player without an entry is no error; the answer is the top of the board.
    EXPECT_EQ(ranking(board, 2, "nobody"), (std::vector<std::string>{"1:p0:1000", "2:p1:990"}));
}

TEST_P(StorageTest, DeletingAPlayerTakesTheirGamesAndEntriesOffEveryBoard) {
    addPlayer("a", "a");
    addPlayer("b", "b");
    addGame("g1", "a", "daily/2027-01-04", 900, 1);
    addGame("g2", "b", "daily/2027-01-04", 800, 2);
    addGame("g3", "b", "challenge/g1", 950, 3);
    ASSERT_TRUE(storage->deletePlayer("a").isOk());
    Storage::Game game;
    EXPECT_EQ(storage->game("g1", game).code(), Status::Code::NotFound);
    EXPECT_EQ(ranking("daily/2027-01-04"), (std::vector<std::string>{"1:b:800"}));
    // The challenge's board outlives the game it is named after. a's own entry of 900 is gone,
    // while b's 950, played against it, stays.
    EXPECT_EQ(ranking("challenge/g1"), (std::vector<std::string>{"1:b:950"}));
    Storage::Board out;
    ASSERT_TRUE(storage->board("daily/2027-01-04", 10, "", out).isOk());
    EXPECT_EQ(out.total, 1);
}

TEST_P(StorageTest, EveryQueuedGameIsTakenByExactlyOneOfManyWorkers) {
    addPlayer("p", "p");
    constexpr int GAMES = 60;
    for (int i = 0; i < GAMES; ++i) {
        Storage::NewGame game;
        game.id = "g" + std::to_string(i);
        game.player = "p";
        game.board = "daily/2027-01-04";
        game.replay = "gz";
        game.submitted = i;
        ASSERT_TRUE(storage->insertGame(game).isOk());
    }
    std::mutex mutex;
    std::map<std::string, int> taken;
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w) {
        workers.emplace_back([&, w] {
            const std::string name = "w" + std::to_string(w);
            Storage::Claim claim;
            // Each worker takes games until none is left. The time is always 1000 and the lease
            // 60000, so no claim can run out during the test, and a game taken twice could not be
            // explained by an expired lease.
            while (storage->claimGame(name, 1000, 60000, claim).isOk()) {
                Storage::Verdict verdict;
                verdict.verified = true;
                verdict.score = 10;
                EXPECT_TRUE(storage->finishGame(claim.id, name, verdict).isOk());
                // Guards only the test's own map. The storage is called by all six threads without
                // a lock, which is part of what is tested.
                std::lock_guard<std::mutex> lock(mutex);
                ++taken[claim.id];
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // The size shows that no game was left out, the counts below that none was taken twice.
    EXPECT_EQ(taken.size(), std::size_t(GAMES));
    for (const auto& [id, count] : taken) {
        EXPECT_EQ(count, 1) << id;
    }
    // Starts at -1 so that a value never written cannot pass for an empty queue.
    long long queued = -1;
    ASSERT_TRUE(storage->queuedCount(queued).isOk());
    EXPECT_EQ(queued, 0);
}

TEST_P(StorageTest, AClaimWhoseLeaseRanOutIsTakenAgainAndTheFirstHolderCannotFinishIt) {
    addPlayer("p", "p");
    Storage::NewGame game;
    game.id = "g";
    game.player = "p";
    game.board = "daily/2027-01-04";
    game.replay = "gz";
    ASSERT_TRUE(storage->insertGame(game).isOk());
    Storage::Claim claim;
    // Claimed at 1000 for 500, so the lease runs to 1500: the attempt at 1200 is refused and the
    // one at 1600 succeeds.
    ASSERT_TRUE(storage->claimGame("dead", 1000, 500, claim).isOk());
    EXPECT_EQ(storage->claimGame("other", 1200, 500, claim).code(), Status::Code::NotFound) << "still leased";
    ASSERT_TRUE(storage->claimGame("other", 1600, 500, claim).isOk());
    Storage::Verdict verdict;
    verdict.verified = true;
    verdict.score = 1;
    // The late worker's verdict is refused because the claim now belongs to "other". Without this,
    // a worker that had stalled could overwrite the result of the one that replaced it.
    EXPECT_EQ(storage->finishGame("g", "dead", verdict).code(), Status::Code::Conflict);
    EXPECT_TRUE(storage->finishGame("g", "other", verdict).isOk());
    EXPECT_EQ(storage->finishGame("g", "other", verdict).code(), Status::Code::Conflict) << "judged once";
    // Releasing claims must not bring a judged game back: it has its verdict, so there is nothing
    // to take afterwards.
    ASSERT_TRUE(storage->releaseClaims().isOk());
    EXPECT_EQ(storage->claimGame("again", 1700, 500, claim).code(), Status::Code::NotFound);
}

// Writes from many threads at once (SQLite commits them in batches): one that fails is undone
// alone, the others of its batch are kept, and each is visible to another connection as soon
// as its caller has the answer.
TEST_P(StorageTest, ConcurrentWritesFailAloneAndAreStoredBeforeTheyAreAnswered) {
    addPlayer("taken", "taken");
    Status status;
    // A second connection to the same database sees only what has been committed, so a read
    // through it right after a write shows whether the answer came too early.
    std::unique_ptr<Storage> other = Storage::open(database->url(), status);
    ASSERT_TRUE(other) << status.message();
    constexpr int THREADS = 8;
    constexpr int WRITES = 30;
    // Counts each unexpected outcome across the threads; a comparison adds 1 when it is true, so
    // zero at the end means that every step went as planned.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < WRITES; ++i) {
                const std::string id = "p" + std::to_string(t) + "_" + std::to_string(i);
                Storage::Player found;
                // With 30 writes a thread does ten of each kind, and the threads run them side by
                // side, so failing and succeeding writes can meet in one batch.
                switch (i % 3) {
                    case 0:  // a token another player has: refused
                        wrong += storage->createPlayer(id, "hash-taken", std::nullopt).code() != Status::Code::Conflict;
                        wrong += other->playerByToken("hash-taken", found).isOk() && found.id == "taken" ? 0 : 1;
                        break;
                    case 1:  // several statements, then nothing to delete: all undone
                        wrong += storage->deletePlayer(id).code() != Status::Code::NotFound;
                        break;
                    default:
                        wrong += !storage->createPlayer(id, "hash-" + id, id).isOk();
                        wrong += other->playerByToken("hash-" + id, found).isOk() && found.id == id ? 0 : 1;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    for (int t = 0; t < THREADS; ++t) {
        // Starts at 2 and steps by 3 to visit just the ids of the default branch: 2, 5 and so on
        // up to 29. These 80 players must still be there after all the failed writes around them.
        for (int i = 2; i < WRITES; i += 3) {
            const std::string id = "p" + std::to_string(t) + "_" + std::to_string(i);
            Storage::Player found;
            EXPECT_TRUE(other->playerByToken("hash-" + id, found).isOk()) << id;
        }
    }
}

TEST_P(StorageTest, OpeningAnUpToDateDatabaseAgainKeepsItsRows) {
    addPlayer("p", "p");
    // Closes the first connection before the second opens. The TestDatabase stays alive, so the
    // same data is opened again.
    storage.reset();
    Status status;
    storage = Storage::open(database->url(), status);
    ASSERT_TRUE(storage) << status.message();
    Storage::Player player;
    EXPECT_TRUE(storage->playerByToken("hash-p", player).isOk());
}

TEST_P(StorageTest, ValuesTravelAsParametersNeverAsStatementText) {
    // Used as id, token hash and name at once, and expected back unchanged. Storage does not
    // restrict names itself; PlayerName::check is what refuses text like this.
    const std::string evil = "x'); DROP TABLE players; --";
    ASSERT_TRUE(storage->createPlayer(evil, evil, evil).isOk());
    Storage::Player player;
    ASSERT_TRUE(storage->playerByToken(evil, player).isOk());
    EXPECT_EQ(player.id, evil);
    EXPECT_EQ(player.name, std::optional<std::string>(evil));
}

// The backend's name becomes the suffix of each test's name, so it may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
