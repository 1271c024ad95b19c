#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "SqlConnection.h"
#include "Storage.h"

/// The storage's queries, written once for both back ends, over a small pool of connections
/// (each call takes one for itself, so requests and workers run side by side).
///
/// SQLite has one writer at a time, so its writes do not take a pool connection: they queue for
/// the writer's connection, and the caller whose turn it is runs everything queued while the last
/// batch committed in one transaction (each write inside its own savepoint, so a write that
/// fails is undone alone); each caller is answered once its batch has committed. Its WAL
/// is checkpointed by a thread of its own, never by a committing write. PostgreSQL's writes run
/// side by side on the pool's connections.
class SqlStorage : public Storage {
public:
    using Connect = std::function<std::unique_ptr<SqlConnection>(Status&)>;

    /// Opens connections connections with connect and migrates the schema (on SQLite two more:
    /// the writer's and the checkpointer's).
    static std::unique_ptr<Storage> open(const Connect& connect, int connections, Status& status);
    ~SqlStorage() override;

    Status createPlayer(const std::string& id, const std::string& tokenHash,
                        const std::optional<std::string>& name) override;
    Status playerByToken(const std::string& tokenHash, Player& out) override;
    Status renamePlayer(const std::string& id, const std::optional<std::string>& name) override;
    Status deletePlayer(const std::string& id) override;
    Status insertGame(const NewGame& game) override;
    Status game(const std::string& id, Game& out) override;
    Status replay(const std::string& id, std::string& gzip) override;
    Status claimGame(const std::string& worker, long long nowMs, long long leaseMs, Claim& out) override;
    Status finishGame(const std::string& id, const std::string& worker, const Verdict& verdict) override;
    Status releaseClaim(const std::string& id, const std::string& worker) override;
    Status releaseClaims() override;
    Status queuedCount(long long& out) override;
    Status board(const std::string& name, int limit, const std::string& around, Board& out) override;

    /// The schema version this build writes.
    static int schemaVersion();

private:
    class Lease;
    struct WriteJob;
    using Body = std::function<Status(SqlConnection&)>;

    SqlStorage() = default;
    Status migrate(SqlConnection& db);
    /// Runs body as one write: all of it or none of it is stored, and it has been committed when
    /// this returns ok. together: body runs several statements (PostgreSQL wraps them in a
    /// transaction; a single statement commits on its own there).
    Status write(const Body& body, bool together);
    /// Runs body inside a transaction on db: committed when it returns ok, rolled back otherwise.
    static Status transaction(SqlConnection& db, const Body& body);
    /// One batch of queued writes on SQLite's writer connection, one transaction.
    void writeBatch(const std::vector<WriteJob*>& batch);
    /// SQLite's checkpointer thread: copies the WAL into the database after commits.
    void checkpoints();
    Status enterBoard(SqlConnection& db, const std::string& board, const std::string& player,
                      long long score, long long submitted, const std::string& game);

    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
    bool m_oneWriter = false;

    // SQLite's writer: the queue, its connection, and whether a caller is writing.
    std::mutex m_writeMutex;
    std::deque<WriteJob*> m_writes;
    bool m_writing = false;
    std::unique_ptr<SqlConnection> m_writer;

    // SQLite's checkpointer: woken by commits.
    std::mutex m_checkpointMutex;
    std::condition_variable m_committed;
    unsigned long long m_commits = 0;
    bool m_checkpointStopping = false;
    std::unique_ptr<SqlConnection> m_checkpointer;
    std::thread m_checkpointThread;
};
