/*
 * Turns each call the game makes into one HTTP request and checks the answer before its fields are
 * used. A method builds the path and body and sends them with the one client; most then pass the
 * response to read(), which notes the status and has readObject() demand one exact status and a
 * JSON object. Single fields go through readText() and readInt(). createPlayer(), verdict() and
 * board() fill a local and copy it out at the end, so when they fail the caller's object is as it
 * was.
 */
#include "ScoreServer.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Why an answer is not the one hoped for, in one line: the server's own error when it gave one.
std::string failure(const qe::HttpClient::Response& response) {
    // Status 0 means that no HTTP answer came, so there is no body to look at and the client's own
    // error is the reason.
    if (response.status == 0) {
        return "the server did not answer (" + response.error + ")";
    }
    // Parsing without exceptions: a body that is not JSON, such as a proxy's HTML page, becomes a
    // discarded value, is_object() is false for it, and the message holds the status alone.
    const Json body = Json::parse(response.body, nullptr, false);
    std::string reason;
    if (body.is_object() && body.contains("error") && body["error"].is_string()) {
        // The server's text goes into a one-line message, so it is cut to 200 bytes and its
        // control characters become spaces: "bad\nname" reads "bad name".
        reason = body["error"].get<std::string>().substr(0, 200);
        for (char& c : reason) {
            if (static_cast<unsigned char>(c) < 0x20) {
                c = ' ';
            }
        }
    }
    // A 404 with {"error": "no such game"} gives "the server answered 404: no such game".
    return "the server answered " + std::to_string(response.status) +
           (reason.empty() ? std::string() : ": " + reason);
}

// Takes exactly the expected status: a 200 where 201 is due is a failure too. On false, out may
// hold a discarded value and must not be read.
bool readObject(const qe::HttpClient::Response& response, int expected, Json& out,
                std::string& error) {
    if (response.status != expected) {
        error = failure(response);
        return false;
    }
    out = Json::parse(response.body, nullptr, false);
    if (!out.is_object()) {
        error = "the server's answer is not a JSON object";
        return false;
    }
    return true;
}

// A short string field; false when it is missing, not a string or too long.
bool readText(const Json& object, const char* key, std::string& out) {
    const auto at = object.find(key);
    // The size is checked in bytes through a reference, before anything is copied. The server's
    // tokens have 64 characters, just what MAX_TEXT lets through.
    if (at == object.end() || !at->is_string() ||
        at->get_ref<const std::string&>().size() > ScoreServer::MAX_TEXT) {
        return false;
    }
    out = at->get<std::string>();
    return true;
}

// Takes whole numbers from 0 to 2147483647, the range that fits an int; 3.5, "3", null and -1 are
// refused. On false, out keeps its value, which callers use for optional fields.
bool readInt(const Json& object, const char* key, int& out) {
    const auto at = object.find(key);
    if (at == object.end() || !at->is_number_integer()) {
        return false;
    }
    const long long value = at->get<long long>();
    if (value < 0 || value > 2147483647LL) {
        return false;
    }
    out = int(value);
    return true;
}

std::string bearer(const ScoreServer::Player& player) { return "Bearer " + player.token; }

}  // namespace

ScoreServer::ScoreServer(const std::string& url, double timeoutSeconds)
    : m_client(url, timeoutSeconds) {}

bool ScoreServer::read(const qe::HttpClient::Response& response, int expected, Json& out,
                       std::string& error) const {
    // Noted before the checks, so that after a failure lastStatus() still tells a refusal (401)
    // from no answer (0). The next call overwrites it.
    m_lastStatus = response.status;
    return readObject(response, expected, out, error);
}

bool ScoreServer::fetchSeeds(RankedGame& game, std::string& error) const {
    Json body;
    if (!read(m_client.get("/api/games/" + game.getKey()), 200, body, error)) {
        error = "cannot fetch the challenged game " + game.getKey() + ": " + error;
        return false;
    }
    const auto seeds = body.find("seeds");
    // The order matters: the array's size is known to be 2 before its elements are looked at, and
    // setSeeds() has the last word on the values.
    if (seeds == body.end() || !seeds->is_array() || seeds->size() != 2 ||
        !(*seeds)[0].is_number_integer() || !(*seeds)[1].is_number_integer() ||
        !game.setSeeds((*seeds)[0].get<long long>(), (*seeds)[1].get<long long>())) {
        error = "the server's game " + game.getKey() + " has no valid 'seeds'";
        return false;
    }
    return true;
}

bool ScoreServer::createPlayer(const std::string& name, Player& player, std::string& error) const {
    // Starts as an object so that a player without a name is sent as {} and not as null.
    Json request = Json::object();
    if (!name.empty()) {
        request["name"] = name;
    }
    Json body;
    if (!read(m_client.send("POST", "/api/players", {}, request.dump(), "application/json"),
                    201, body, error)) {
        return false;
    }
    Player made;
    if (!readText(body, "id", made.id) || !readText(body, "token", made.token) || made.id.empty() ||
        made.token.empty()) {
        error = "the server's new player has no id or token";
        return false;
    }
    // The result is ignored on purpose: the server answers a null name for a player without one,
    // and made.name then stays empty.
    readText(body, "name", made.name);
    player = made;
    return true;
}

bool ScoreServer::rename(const Player& player, const std::string& name, std::string& error) const {
    Json request = Json::object();
    request["name"] = name;
    Json body;
    return read(m_client.send("PUT", "/api/players/" + player.id, {{"Authorization", bearer(player)}},
                              request.dump(), "application/json"),
                200, body, error);
}

bool ScoreServer::deletePlayer(const Player& player, std::string& error) const {
    // Does not go through read(): a 204 has no body, which readObject() would refuse as no JSON
    // object. The status is therefore noted here by hand.
    const qe::HttpClient::Response response =
        m_client.send("DELETE", "/api/players/" + player.id, {{"Authorization", bearer(player)}}, "", "application/json");
    m_lastStatus = response.status;
    if (response.status != 204) {
        error = failure(response);
        return false;
    }
    return true;
}

bool ScoreServer::submit(const Player& player, const std::string& replay, int score,
                         std::string& gameId, std::string& error) const {
    // The claimed score travels in a header, so the body is the replay's text and nothing else.
    const qe::HttpClient::Headers headers = {{"Authorization", bearer(player)},
                                             {"X-Quintavo-Score", std::to_string(score)}};
    Json body;
    // 202 says that the game is queued, not that its score holds; verdict() asks for that later
    // with gameId.
    if (!read(m_client.send("POST", "/api/games", headers, replay, "text/plain"), 202, body,
                    error)) {
        return false;
    }
    // readText() has already written gameId when isGameId() refuses it, so callers must go by the
    // returned value.
    if (!readText(body, "id", gameId) || !RankedGame::isGameId(gameId)) {
        error = "the server's answer has no game id";
        return false;
    }
    return true;
}

bool ScoreServer::verdict(const std::string& gameId, Verdict& verdict, std::string& error) const {
    Json body;
    if (!read(m_client.get("/api/games/" + gameId), 200, body, error)) {
        return false;
    }
    // From here on the name read means this local and hides the method read().
    Verdict read;
    if (!readText(body, "status", read.status) ||
        (read.status != "queued" && read.status != "verified" && read.status != "rejected")) {
        error = "the server's answer has no known status";
        return false;
    }
    const auto reason = body.find("reason");
    if (reason != body.end() && reason->is_string()) {
        read.reason = reason->get<std::string>().substr(0, 200);
    }
    // Optional: the server sends a null score while it has none, and the score then stays 0.
    readInt(body, "score", read.score);
    verdict = read;
    return true;
}

bool ScoreServer::board(const std::string& name, const std::string& aroundPlayer, int limit,
                        Board& board, std::string& error) const {
    std::string path = "/api/boards/" + name + "?limit=" + std::to_string(limit);
    if (!aroundPlayer.empty()) {
        path += "&around=" + aroundPlayer;
    }
    Json body;
    if (!read(m_client.get(path), 200, body, error)) {
        return false;
    }
    Board read;
    const auto entries = body.find("entries");
    // The number of entries is bounded before the loop copies any of them.
    if (!readInt(body, "total", read.total) || entries == body.end() || !entries->is_array() ||
        entries->size() > MAX_ENTRIES) {
        error = "the server's board has no total or entries";
        return false;
    }
    for (const Json& item : *entries) {
        Entry entry;
        // Rank and score are required, and one entry without them refuses the whole board. The
        // three texts below may be missing or null, as a nameless player's name is, and then stay
        // empty.
        if (!item.is_object() || !readInt(item, "rank", entry.rank) ||
            !readInt(item, "score", entry.score)) {
            error = "the server's board has an entry without rank or score";
            return false;
        }
        readText(item, "name", entry.name);
        readText(item, "player", entry.player);
        readText(item, "game", entry.game);
        read.entries.push_back(entry);
    }
    board = read;
    return true;
}
