#pragma once

#include <string>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "mygame/shell/RankedGame.h"
#include "qe/HttpClient.h"

/// The score server's API as the desktop game uses it (the contract is SCORES.md): a
/// challenge's seeds, a player of its own, a ranked game's replay sent, its verdict, its rank.
/// Every answer is checked before it is used; each failure is one line in `error`. Blocking:
/// the game calls it from its sending thread, and before the first frame for a challenge.
class ScoreServer {
public:
    struct Player {
        std::string id;
        std::string token;
        std::string name;
    };
    struct Verdict {
        std::string status;  ///< "queued", "verified" or "rejected"
        std::string reason;  ///< why it was rejected
        int score = 0;
    };
    struct Entry {
        int rank = 0;
        std::string name;
        std::string player;
        int score = 0;
        std::string game;
    };
    struct Board {
        int total = 0;
        std::vector<Entry> entries;
    };

    /// The most entries a board answer may hold, and the longest name and id read.
    static constexpr std::size_t MAX_ENTRIES = 200;
    static constexpr std::size_t MAX_TEXT = 64;

    explicit ScoreServer(const std::string& url, double timeoutSeconds = 10.0);

    /// A challenge's seeds: those of its game on the server.
    bool fetchSeeds(RankedGame& game, std::string& error) const;
    /// A new player, named or not ("" lets the server choose).
    bool createPlayer(const std::string& name, Player& player, std::string& error) const;
    /// Gives the player a new name on every board.
    bool rename(const Player& player, const std::string& name, std::string& error) const;
    /// Deletes the player with its name, games and replays on every board.
    bool deletePlayer(const Player& player, std::string& error) const;
    /// Sends a ranked game's replay with the score it claims; gameId is the server's id.
    bool submit(const Player& player, const std::string& replay, int score, std::string& gameId,
                std::string& error) const;
    bool verdict(const std::string& gameId, Verdict& verdict, std::string& error) const;
    /// A board ("daily/YYYY-MM-DD" or "challenge/ID") around a player ("" for the top).
    bool board(const std::string& name, const std::string& aroundPlayer, int limit, Board& board,
               std::string& error) const;

    /// The HTTP status of the last answer (0: none came), to tell a refusal from no network.
    int lastStatus() const { return m_lastStatus; }

private:
    bool read(const qe::HttpClient::Response& response, int expected, nlohmann::json& out,
              std::string& error) const;

    qe::HttpClient m_client;
    mutable int m_lastStatus = 0;
};
