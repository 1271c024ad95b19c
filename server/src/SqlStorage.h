#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "SqlConnection.h"
#include "Storage.h"

/// The storage's queries, written once for both back ends, over a small pool of connections
/// (each call takes one for itself, so requests and workers run side by side).
class SqlStorage : public Storage {
public:
    using Connect = std::function<std::unique_ptr<SqlConnection>(Status&)>;

    /// Opens connections connections with connect and migrates the schema.
    static std::unique_ptr<Storage> open(const Connect& connect, int connections, Status& status);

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
    class Writer;

    Status migrate(SqlConnection& db);
    /// Runs body inside a write transaction on one connection: committed when it returns ok,
    /// rolled back otherwise.
    Status transaction(const std::function<Status(SqlConnection&)>& body);
    Status enterBoard(SqlConnection& db, const std::string& board, const std::string& player,
                      long long score, long long submitted, const std::string& game);

    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
    bool m_oneWriter = false;
    std::mutex m_writeMutex;
    std::condition_variable m_writerDone;
    unsigned long long m_nextTicket = 0;
    unsigned long long m_serving = 0;
};
