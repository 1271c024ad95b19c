#include "SqlStorage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

namespace {

using Value = SqlConnection::Value;
using Row = SqlConnection::Row;

// The schema, one entry per version; a database is brought from its version to the last one
// entry by entry. {BLOB} is each back end's type for bytes. Games keep their seeds (a challenge
// starts from them) and their replay, gzip; a player's entry on a board is their best verified
// game there, kept in `best` with the board's total in `boards`, so a board read is one index
// range whatever the number of games behind it.
const std::vector<std::vector<const char*>> MIGRATIONS = {
    {
        "CREATE TABLE players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, name TEXT, "
        "created BIGINT NOT NULL)",
        "CREATE TABLE games (id TEXT PRIMARY KEY, player TEXT NOT NULL, board TEXT NOT NULL, "
        "status TEXT NOT NULL, claimed BIGINT NOT NULL, score BIGINT, reason TEXT NOT NULL, "
        "seed_general BIGINT NOT NULL, seed_board BIGINT NOT NULL, submitted BIGINT NOT NULL, "
        "replay {BLOB} NOT NULL, claim_by TEXT, claim_until BIGINT, attempts INTEGER NOT NULL)",
        "CREATE INDEX games_queue ON games (submitted, id) WHERE status = 'queued'",
        "CREATE INDEX games_player ON games (player)",
        "CREATE TABLE best (board TEXT NOT NULL, player TEXT NOT NULL, score BIGINT NOT NULL, "
        "submitted BIGINT NOT NULL, game TEXT NOT NULL, PRIMARY KEY (board, player))",
        // With the player too, a page deep in a board is counted and skipped in the index alone.
        "CREATE INDEX best_rank ON best (board, score DESC, submitted, game, player)",
        "CREATE INDEX best_player ON best (player)",
        "CREATE TABLE boards (name TEXT PRIMARY KEY, total BIGINT NOT NULL)",
    },
};

// Any number that fits the advisory lock's key: the migration of one database, one process at a time.
constexpr long long MIGRATION_LOCK = 0x51756e74;

std::string withTypes(std::string sql, SqlConnection::Dialect dialect) {
    const std::string blob = "{BLOB}";
    const std::size_t at = sql.find(blob);
    if (at != std::string::npos) {
        sql.replace(at, blob.size(), dialect == SqlConnection::Dialect::Postgres ? "BYTEA" : "BLOB");
    }
    return sql;
}

Value optionalText(const std::optional<std::string>& text) {
    return text ? Value::of(*text) : Value::null();
}

std::optional<std::string> optionalText(const Value& value) {
    return value.isNull() ? std::nullopt : std::optional<std::string>(value.bytes);
}

}  // namespace

// A connection taken from the pool for one call and given back when the call ends.
class SqlStorage::Lease {
public:
    explicit Lease(SqlStorage& owner) : m_owner(owner) {
        std::unique_lock<std::mutex> lock(owner.m_mutex);
        owner.m_returned.wait(lock, [&] { return !owner.m_idle.empty(); });
        m_connection = std::move(owner.m_idle.back());
        owner.m_idle.pop_back();
    }
    ~Lease() {
        {
            std::lock_guard<std::mutex> lock(m_owner.m_mutex);
            m_owner.m_idle.push_back(std::move(m_connection));
        }
        m_owner.m_returned.notify_one();
    }
    SqlConnection& operator*() { return *m_connection; }
    SqlConnection* operator->() { return m_connection.get(); }

private:
    SqlStorage& m_owner;
    std::unique_ptr<SqlConnection> m_connection;
};

// One write queued for SQLite's writer; its caller waits until it is done, or until it is
// handed the writer's turn (lead) and runs the queue's batches itself.
struct SqlStorage::WriteJob {
    const Body* body = nullptr;
    Status status;
    bool done = false;
    bool lead = false;
    std::condition_variable answered;
};

int SqlStorage::schemaVersion() {
    return int(MIGRATIONS.size());
}

namespace {

// Writes queued while one batch commits go into the next one, up to this many.
constexpr std::size_t BATCH_WRITES = 256;
// The checkpointer runs at most this often, so a steady stream of commits costs a checkpoint
// (and its syncs) per interval, not per commit.
constexpr auto CHECKPOINT_INTERVAL = std::chrono::milliseconds(100);
// A WAL that a passive checkpoint could not bring back (readers kept it) past this many frames
// (4 kB each) is checkpointed in full, waiting for the readers of its old frames.
constexpr long long WAL_FRAMES_BOUND = 16384;

}  // namespace

std::unique_ptr<Storage> SqlStorage::open(const Connect& connect, int connections, Status& status) {
    std::unique_ptr<SqlStorage> storage(new SqlStorage());
    std::unique_ptr<SqlConnection> first = connect(status);
    if (!first) {
        return nullptr;
    }
    const bool sqlite = first->dialect() == SqlConnection::Dialect::Sqlite;
    storage->m_oneWriter = sqlite;
    status = storage->migrate(*first);
    if (!status.isOk()) {
        return nullptr;
    }
    // The readers' pool keeps its size on SQLite too: one per core (2 and 4 on two cores) made
    // the requests wait for a connection held by a preempted thread, and the loaded board read's
    // tail twice as long.
    const int readers = std::max(1, connections);
    storage->m_idle.push_back(std::move(first));
    while (int(storage->m_idle.size()) < readers + (sqlite ? 2 : 0)) {
        std::unique_ptr<SqlConnection> connection = connect(status);
        if (!connection) {
            return nullptr;
        }
        storage->m_idle.push_back(std::move(connection));
    }
    if (sqlite) {
        for (const std::unique_ptr<SqlConnection>& connection : storage->m_idle) {
            // Commits never checkpoint: the checkpointer thread does, off the requests' path.
            status = connection->run("PRAGMA wal_autocheckpoint=0", {});
            if (!status.isOk()) {
                return nullptr;
            }
        }
        storage->m_writer = std::move(storage->m_idle.back());
        storage->m_idle.pop_back();
        storage->m_checkpointer = std::move(storage->m_idle.back());
        storage->m_idle.pop_back();
        SqlStorage* owner = storage.get();
        storage->m_checkpointThread = std::thread([owner] { owner->checkpoints(); });
    }
    return storage;
}

SqlStorage::~SqlStorage() {
    if (m_checkpointThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_checkpointMutex);
            m_checkpointStopping = true;
        }
        m_committed.notify_one();
        m_checkpointThread.join();
    }
}

Status SqlStorage::migrate(SqlConnection& db) {
    Status status = db.begin();
    if (!status.isOk()) {
        return status;
    }
    auto fail = [&db](Status failed) {
        db.rollback();
        return failed;
    };
    if (db.dialect() == SqlConnection::Dialect::Postgres) {
        status = db.run("SELECT pg_advisory_xact_lock(?)", {Value::of(MIGRATION_LOCK)});
        if (!status.isOk()) {
            return fail(status);
        }
    }
    status = db.run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
    std::vector<Row> rows;
    if (status.isOk()) {
        status = db.run("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}, &rows);
    }
    if (!status.isOk()) {
        return fail(status);
    }
    const long long current = rows.empty() ? 0 : rows[0][0].integer;
    if (current > schemaVersion()) {
        return fail(Status::error("the database has schema version " + std::to_string(current) +
                                  ", newer than this server's " + std::to_string(schemaVersion())));
    }
    for (std::size_t version = std::size_t(current); version < MIGRATIONS.size(); ++version) {
        for (const char* statement : MIGRATIONS[version]) {
            status = db.run(withTypes(statement, db.dialect()), {});
            if (!status.isOk()) {
                return fail(status);
            }
        }
        status = db.run("INSERT INTO schema_version (version) VALUES (?)", {Value::of((long long)version + 1)});
        if (!status.isOk()) {
            return fail(status);
        }
    }
    return db.commit();
}

Status SqlStorage::transaction(SqlConnection& db, const Body& body) {
    Status status = db.begin();
    if (!status.isOk()) {
        return status;
    }
    status = body(db);
    if (!status.isOk()) {
        db.rollback();
        return status;
    }
    status = db.commit();
    if (!status.isOk()) {
        db.rollback();
    }
    return status;
}

Status SqlStorage::write(const Body& body, bool together) {
    if (!m_oneWriter) {
        Lease db(*this);
        return together ? transaction(*db, body) : body(*db);
    }
    WriteJob job;
    job.body = &body;
    std::unique_lock<std::mutex> lock(m_writeMutex);
    m_writes.push_back(&job);
    if (m_writing) {
        job.answered.wait(lock, [&] { return job.done || job.lead; });
        if (job.done) {
            return job.status;
        }
    }
    // This caller writes: everything queued, batch after batch, until its own write is in one
    // that committed; then the first one still queued takes over.
    m_writing = true;
    std::vector<WriteJob*> batch;
    while (!job.done) {
        // In the order they came: a busy worker never starves a player.
        while (!m_writes.empty() && batch.size() < BATCH_WRITES) {
            batch.push_back(m_writes.front());
            m_writes.pop_front();
        }
        lock.unlock();
        try {
            writeBatch(batch);
        } catch (const std::exception& error) {
            // Out of memory, say: every write of the batch is answered, none is left waiting.
            try {
                m_writer->rollback();
            } catch (const std::exception&) {
            }
            for (WriteJob* failed : batch) {
                failed->status = Status::error(std::string("storage: write failed: ") + error.what());
            }
        }
        {
            std::lock_guard<std::mutex> checkpoint(m_checkpointMutex);
            ++m_commits;
        }
        m_committed.notify_one();
        lock.lock();
        for (WriteJob* done : batch) {
            done->done = true;
            if (done != &job) {
                done->answered.notify_one();
            }
        }
        batch.clear();
    }
    if (m_writes.empty()) {
        m_writing = false;
    } else {
        m_writes.front()->lead = true;
        m_writes.front()->answered.notify_one();
    }
    return job.status;
}

void SqlStorage::writeBatch(const std::vector<WriteJob*>& batch) {
    SqlConnection& db = *m_writer;
    Status status = db.begin();
    bool whole = status.isOk();
    for (std::size_t i = 0; whole && i < batch.size(); ++i) {
        // A savepoint each: a write that fails is undone alone, the others stay in the batch.
        whole = db.run("SAVEPOINT write", {}).isOk();
        if (!whole) {
            break;
        }
        batch[i]->status = (*batch[i]->body)(db);
        if (batch[i]->status.isOk()) {
            whole = db.run("RELEASE write", {}).isOk();
        } else {
            whole = db.run("ROLLBACK TO write", {}).isOk() && db.run("RELEASE write", {}).isOk();
        }
    }
    if (whole && db.commit().isOk()) {
        return;
    }
    // The batch's transaction itself failed (a full disk, a write that broke it): nothing of it
    // was stored, so each write runs again alone and gets its own answer.
    db.rollback();
    for (WriteJob* job : batch) {
        job->status = transaction(db, *job->body);
    }
}

void SqlStorage::checkpoints() {
    unsigned long long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_checkpointMutex);
            m_committed.wait(lock, [&] { return m_checkpointStopping || m_commits != seen; });
            if (m_checkpointStopping) {
                return;
            }
            seen = m_commits;
        }
        // Passive: copies what no reader still needs, waits for nobody; the WAL starts again
        // from its beginning at the next commit once all of it was copied.
        std::vector<Row> rows;
        Status status = m_checkpointer->run("PRAGMA wal_checkpoint(PASSIVE)", {}, &rows);
        if (status.isOk() && !rows.empty() && rows[0].size() >= 2 && rows[0][1].integer > WAL_FRAMES_BOUND) {
            status = m_checkpointer->run("PRAGMA wal_checkpoint(RESTART)", {});
        }
        if (!status.isOk()) {
            std::fprintf(stderr, "storage: checkpoint: %s\n", status.message().c_str());
        }
        std::unique_lock<std::mutex> lock(m_checkpointMutex);
        m_committed.wait_for(lock, CHECKPOINT_INTERVAL, [&] { return m_checkpointStopping; });
        if (m_checkpointStopping) {
            return;
        }
    }
}

Status SqlStorage::createPlayer(const std::string& id, const std::string& tokenHash,
                                const std::optional<std::string>& name) {
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return write([&](SqlConnection& db) {
        return db.run("INSERT INTO players (id, token_hash, name, created) VALUES (?, ?, ?, ?)",
                      {Value::of(id), Value::of(tokenHash), optionalText(name), Value::of(now)});
    }, false);
}

Status SqlStorage::playerByToken(const std::string& tokenHash, Player& out) {
    Lease db(*this);
    std::vector<Row> rows;
    Status status = db->run("SELECT id, name FROM players WHERE token_hash = ?", {Value::of(tokenHash)}, &rows);
    if (!status.isOk()) {
        return status;
    }
    if (rows.empty()) {
        return Status::notFound("no player has this token");
    }
    out.id = rows[0][0].bytes;
    out.name = optionalText(rows[0][1]);
    return Status::ok();
}

Status SqlStorage::renamePlayer(const std::string& id, const std::optional<std::string>& name) {
    return write([&](SqlConnection& db) {
        long long changed = 0;
        Status status = db.run("UPDATE players SET name = ? WHERE id = ?", {optionalText(name), Value::of(id)},
                               nullptr, &changed);
        return status.isOk() && changed == 0 ? Status::notFound("no such player") : status;
    }, false);
}

Status SqlStorage::deletePlayer(const std::string& id) {
    return write([&](SqlConnection& db) {
        const std::vector<Value> player = {Value::of(id)};
        const char* const statements[] = {
            "UPDATE boards SET total = total - 1 WHERE name IN (SELECT board FROM best WHERE player = ?)",
            "DELETE FROM best WHERE player = ?",
            "DELETE FROM games WHERE player = ?",
        };
        for (const char* sql : statements) {
            Status status = db.run(sql, player);
            if (!status.isOk()) {
                return status;
            }
        }
        long long changed = 0;
        Status status = db.run("DELETE FROM players WHERE id = ?", player, nullptr, &changed);
        return status.isOk() && changed == 0 ? Status::notFound("no such player") : status;
    }, true);
}

Status SqlStorage::insertGame(const NewGame& game) {
    // The values are bound before the writer's turn comes.
    const std::vector<Value> values = {
        Value::of(game.id), Value::of(game.player), Value::of(game.board), Value::of(game.claimed),
        Value::of(game.seedGeneral), Value::of(game.seedBoard), Value::of(game.submitted),
        Value::blob(game.replay)};
    return write([&](SqlConnection& db) {
        return db.run(
            "INSERT INTO games (id, player, board, status, claimed, score, reason, seed_general, "
            "seed_board, submitted, replay, claim_by, claim_until, attempts) "
            "VALUES (?, ?, ?, 'queued', ?, NULL, '', ?, ?, ?, ?, NULL, NULL, 0)",
            values);
    }, false);
}

Status SqlStorage::game(const std::string& id, Game& out) {
    Lease db(*this);
    std::vector<Row> rows;
    Status status = db->run(
        "SELECT g.id, g.player, p.name, g.board, g.status, g.claimed, g.score, g.reason, "
        "g.seed_general, g.seed_board, g.submitted, g.attempts "
        "FROM games g JOIN players p ON p.id = g.player WHERE g.id = ?",
        {Value::of(id)}, &rows);
    if (!status.isOk()) {
        return status;
    }
    if (rows.empty()) {
        return Status::notFound("no such game");
    }
    const Row& row = rows[0];
    out.id = row[0].bytes;
    out.player = row[1].bytes;
    out.name = optionalText(row[2]);
    out.board = row[3].bytes;
    out.status = row[4].bytes;
    out.claimed = row[5].integer;
    out.score = row[6].isNull() ? std::nullopt : std::optional<long long>(row[6].integer);
    out.reason = row[7].bytes;
    out.seedGeneral = row[8].integer;
    out.seedBoard = row[9].integer;
    out.submitted = row[10].integer;
    out.attempts = int(row[11].integer);
    return Status::ok();
}

Status SqlStorage::replay(const std::string& id, std::string& gzip) {
    Lease db(*this);
    std::vector<Row> rows;
    Status status = db->run("SELECT replay FROM games WHERE id = ? AND status = 'verified'", {Value::of(id)}, &rows);
    if (status.isOk() && rows.empty()) {
        return Status::notFound("no verified game of this id");
    }
    if (status.isOk()) {
        gzip = rows[0][0].bytes;
    }
    return status;
}

Status SqlStorage::claimGame(const std::string& worker, long long nowMs, long long leaseMs, Claim& out) {
    {
        // Idle workers look often: a read tells them there is nothing, without a write.
        Lease db(*this);
        std::vector<Row> rows;
        Status status = db->run("SELECT 1 FROM games WHERE status = 'queued' AND (claim_until IS NULL OR "
                                "claim_until < ?) LIMIT 1",
                                {Value::of(nowMs)}, &rows);
        if (!status.isOk() || rows.empty()) {
            return status.isOk() ? Status::notFound("nothing queued") : status;
        }
    }
    // One statement takes the row: SQLite runs it under its write lock; PostgreSQL's workers of
    // every process skip the rows another is taking this instant.
    const bool postgres = !m_oneWriter;
    const std::string sql = std::string(
        "UPDATE games SET claim_by = ?, claim_until = ?, attempts = attempts + 1 WHERE id = ("
        "SELECT id FROM games WHERE status = 'queued' AND (claim_until IS NULL OR claim_until < ?) "
        "ORDER BY submitted, id LIMIT 1") + (postgres ? " FOR UPDATE SKIP LOCKED" : "") +
        ") AND status = 'queued' RETURNING id, board, claimed, replay";
    std::vector<Row> rows;
    Status status = write([&](SqlConnection& db) {
        rows.clear();
        return db.run(sql, {Value::of(worker), Value::of(nowMs + leaseMs), Value::of(nowMs)}, &rows);
    }, false);
    if (status.isOk() && rows.empty()) {
        return Status::notFound("nothing queued");
    }
    if (status.isOk()) {
        out.id = rows[0][0].bytes;
        out.board = rows[0][1].bytes;
        out.claimed = rows[0][2].integer;
        out.replay = rows[0][3].bytes;
    }
    return status;
}

Status SqlStorage::enterBoard(SqlConnection& db, const std::string& board, const std::string& player,
                              long long score, long long submitted, const std::string& game) {
    long long inserted = 0;
    Status status = db.run(
        "INSERT INTO best (board, player, score, submitted, game) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (board, player) DO NOTHING",
        {Value::of(board), Value::of(player), Value::of(score), Value::of(submitted), Value::of(game)},
        nullptr, &inserted);
    if (!status.isOk()) {
        return status;
    }
    if (inserted == 0) {
        // The player is on the board already: a better game takes the place of their entry.
        return db.run("UPDATE best SET score = ?, submitted = ?, game = ? WHERE board = ? AND player = ? "
                      "AND score < ?",
                      {Value::of(score), Value::of(submitted), Value::of(game), Value::of(board),
                       Value::of(player), Value::of(score)});
    }
    return db.run("INSERT INTO boards (name, total) VALUES (?, 1) "
                  "ON CONFLICT (name) DO UPDATE SET total = boards.total + 1",
                  {Value::of(board)});
}

Status SqlStorage::finishGame(const std::string& id, const std::string& worker, const Verdict& verdict) {
    // What the boards need of the game never changes once it is stored: read before the
    // writer's turn, so the write holds the lock for its writes alone.
    std::string board;
    std::string player;
    long long submitted = 0;
    if (verdict.verified) {
        Lease db(*this);
        std::vector<Row> rows;
        Status status = db->run("SELECT board, player, submitted FROM games WHERE id = ?", {Value::of(id)}, &rows);
        if (!status.isOk()) {
            return status;
        }
        if (rows.empty()) {
            return Status::conflict("game " + id + " is no longer held by " + worker);
        }
        board = rows[0][0].bytes;
        player = rows[0][1].bytes;
        submitted = rows[0][2].integer;
    }
    return write([&](SqlConnection& db) {
        long long changed = 0;
        Status status = db.run(
            "UPDATE games SET status = ?, score = ?, reason = ?, claim_by = NULL, claim_until = NULL "
            "WHERE id = ? AND claim_by = ? AND status = 'queued'",
            {Value::of(std::string(verdict.verified ? "verified" : "rejected")),
             verdict.score ? Value::of(*verdict.score) : Value::null(), Value::of(verdict.reason),
             Value::of(id), Value::of(worker)},
            nullptr, &changed);
        if (!status.isOk()) {
            return status;
        }
        if (changed == 0) {
            return Status::conflict("game " + id + " is no longer held by " + worker);
        }
        if (!verdict.verified) {
            return Status::ok();
        }
        // A verified game is its own challenge's first entry.
        status = enterBoard(db, board, player, *verdict.score, submitted, id);
        if (status.isOk()) {
            status = enterBoard(db, "challenge/" + id, player, *verdict.score, submitted, id);
        }
        return status;
    }, true);
}

Status SqlStorage::releaseClaim(const std::string& id, const std::string& worker) {
    return write([&](SqlConnection& db) {
        return db.run("UPDATE games SET claim_by = NULL, claim_until = NULL WHERE id = ? AND claim_by = ? "
                      "AND status = 'queued'", {Value::of(id), Value::of(worker)});
    }, false);
}

Status SqlStorage::releaseClaims() {
    return write([&](SqlConnection& db) {
        return db.run("UPDATE games SET claim_by = NULL, claim_until = NULL WHERE status = 'queued' "
                      "AND claim_by IS NOT NULL", {});
    }, false);
}

Status SqlStorage::queuedCount(long long& out) {
    Lease db(*this);
    std::vector<Row> rows;
    Status status = db->run("SELECT COUNT(*) FROM games WHERE status = 'queued'", {}, &rows);
    out = status.isOk() && !rows.empty() ? rows[0][0].integer : 0;
    return status;
}

Status SqlStorage::board(const std::string& name, int limit, const std::string& around, Board& out) {
    Lease db(*this);
    std::vector<Row> rows;
    Status status = db->run("SELECT total FROM boards WHERE name = ?", {Value::of(name)}, &rows);
    if (!status.isOk()) {
        return status;
    }
    out.total = rows.empty() ? 0 : rows[0][0].integer;
    out.entries.clear();
    long long offset = 0;
    if (!around.empty()) {
        std::vector<Row> mine;
        status = db->run("SELECT score, submitted, game FROM best WHERE board = ? AND player = ?",
                         {Value::of(name), Value::of(around)}, &mine);
        if (!status.isOk()) {
            return status;
        }
        if (!mine.empty()) {
            // The entries ahead: a higher score, or the same one sooner. Two ranges of the index,
            // each counted in it alone (one OR would make the planner scan the whole board).
            const Value score = mine[0][0];
            const Value submitted = mine[0][1];
            const Value game = mine[0][2];
            std::vector<Row> higher;
            std::vector<Row> tied;
            status = db->run("SELECT COUNT(*) FROM best WHERE board = ? AND score > ?", {Value::of(name), score},
                             &higher);
            if (status.isOk()) {
                status = db->run("SELECT COUNT(*) FROM best WHERE board = ? AND score = ? AND "
                                 "(submitted < ? OR (submitted = ? AND game < ?))",
                                 {Value::of(name), score, submitted, submitted, game}, &tied);
            }
            if (!status.isOk()) {
                return status;
            }
            offset = std::max(0LL, higher[0][0].integer + tied[0][0].integer - limit / 2);
        }
    }
    rows.clear();
    // The page is found in the index first; only its entries meet the players' table.
    status = db->run(
        "SELECT b.player, p.name, b.score, b.game FROM (SELECT player, score, submitted, game FROM best "
        "WHERE board = ? ORDER BY score DESC, submitted, game LIMIT ? OFFSET ?) b "
        "JOIN players p ON p.id = b.player ORDER BY b.score DESC, b.submitted, b.game",
        {Value::of(name), Value::of((long long)limit), Value::of(offset)}, &rows);
    if (!status.isOk()) {
        return status;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        BoardEntry entry;
        entry.rank = offset + (long long)i + 1;
        entry.player = rows[i][0].bytes;
        entry.name = optionalText(rows[i][1]);
        entry.score = rows[i][2].integer;
        entry.game = rows[i][3].bytes;
        out.entries.push_back(std::move(entry));
    }
    return Status::ok();
}
