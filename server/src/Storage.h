#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Status.h"

/// Where players, games, their replays and the boards live. Two back ends hold the same schema:
/// SQLite (one file, one server process) and PostgreSQL (any number of server processes). Every
/// call is safe from any thread and returns a Status; nothing throws.
class Storage {
public:
    struct Player {
        std::string id;
        std::optional<std::string> name;
    };

    /// A game as submitted, after its cheap checks.
    struct NewGame {
        std::string id;
        std::string player;
        std::string board;  ///< "daily/YYYY-MM-DD" or "challenge/G"
        long long claimed = 0;
        long long seedGeneral = 0;
        long long seedBoard = 0;
        std::string replay;  ///< gzip of the replay text
        long long submitted = 0;  ///< milliseconds since 1970
    };

    struct Game {
        std::string id;
        std::string player;
        std::optional<std::string> name;
        std::string board;
        std::string status;  ///< "queued", "verified" or "rejected"
        long long claimed = 0;
        std::optional<long long> score;
        std::string reason;
        long long seedGeneral = 0;
        long long seedBoard = 0;
        long long submitted = 0;
        int attempts = 0;  ///< how many times a worker took it
    };

    /// A game a worker has taken to verify.
    struct Claim {
        std::string id;
        std::string board;
        long long claimed = 0;
        std::string replay;  ///< gzip of the replay text
    };

    struct Verdict {
        bool verified = false;
        std::optional<long long> score;  ///< the score the game computed, when it ended
        std::string reason;
    };

    struct BoardEntry {
        long long rank = 0;
        std::optional<std::string> name;
        std::string player;
        long long score = 0;
        std::string game;
    };

    struct Board {
        long long total = 0;
        std::vector<BoardEntry> entries;
    };

    virtual ~Storage() = default;

    /// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); migrates the schema to this
    /// build's version. Null with the reason in status when it cannot.
    static std::unique_ptr<Storage> open(const std::string& url, Status& status);

    virtual Status createPlayer(const std::string& id, const std::string& tokenHash,
                                const std::optional<std::string>& name) = 0;
    /// NotFound when no player has this token.
    virtual Status playerByToken(const std::string& tokenHash, Player& out) = 0;
    virtual Status renamePlayer(const std::string& id, const std::optional<std::string>& name) = 0;
    /// The player, their games and replays and their entries on every board.
    virtual Status deletePlayer(const std::string& id) = 0;

    virtual Status insertGame(const NewGame& game) = 0;
    virtual Status game(const std::string& id, Game& out) = 0;
    /// The compressed replay of a verified game; NotFound otherwise.
    virtual Status replay(const std::string& id, std::string& gzip) = 0;

    /// Takes the oldest queued game nobody holds (or whose holder's lease ran out) for worker;
    /// NotFound when there is none.
    virtual Status claimGame(const std::string& worker, long long nowMs, long long leaseMs, Claim& out) = 0;
    /// Records a claimed game's verdict and, when verified, its board entries, in one
    /// transaction; Conflict when the game is no longer this worker's to finish.
    virtual Status finishGame(const std::string& id, const std::string& worker, const Verdict& verdict) = 0;
    /// Gives one claimed game back to the queue (its verification was stopped, not judged).
    virtual Status releaseClaim(const std::string& id, const std::string& worker) = 0;
    /// Gives back every claim (a single server starting again: nothing of its own runs yet).
    virtual Status releaseClaims() = 0;
    virtual Status queuedCount(long long& out) = 0;

    /// Best first; with around, the window of limit entries around that player's (the top when
    /// they are not on it).
    virtual Status board(const std::string& name, int limit, const std::string& around, Board& out) = 0;
};
