/*
 * Answers the HTTP API for players, games and boards, and serves the site's files for other GET
 * paths. The constructor registers the handlers through routes(); bind() must come before run(),
 * which blocks until another thread calls stop(). A request passes the pre-routing handler, then
 * its route, which checks the input, asks Storage and answers through sendJson(), sendBytes() or
 * fail(). A submitted replay is not played here: it is stored as queued and m_queued is told.
 * Handlers run on several threads at once and share the storage, the two rate limiters and the
 * site.
 */
#include "ApiServer.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <regex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Gzip.h"
#include "Limits.h"
#include "PlayerName.h"
#include "Secrets.h"
#include "Submission.h"

namespace {

using json = nlohmann::json;
using httplib::Request;
using httplib::Response;

const char* const JSON_TYPE = "application/json";
// The length of player and game ids alike. The routes match ids of up to 32 letters and digits, so
// a longer one could not be asked for.
constexpr std::size_t ID_LENGTH = 12;
// Must match the same paths as the PUT route in routes(): the pre-routing handler turns away a
// body sent to a path this does not match, before the route is tried.
const std::regex PLAYER_PATH("^/api/players/([A-Za-z0-9]{1,32})$");

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// 2027-01-04T06:30:00.123Z
std::string isoTime(long long ms) {
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm utc{};
    // The reentrant form, as handlers run in parallel. Whole seconds go through the calendar and
    // the rest is printed as milliseconds: 1500 gives 1970-01-01T00:00:01.500Z.
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms % 1000));
    return text;
}

json nameOrNull(const std::optional<std::string>& name) {
    return name ? json(*name) : json(nullptr);
}

// Bytes sent as they are: httplib compresses a body it is given for a client that accepts it,
// but not a content provider's of known length (files already compressed stay so once).
void sendBytes(Response& response, std::shared_ptr<std::string> bytes, const std::string& type) {
    // The bytes are sent after the handler has returned, so the lambda holds a share of them until
    // then. The provider may be called several times, each time for the part at offset.
    response.set_content_provider(bytes->size(), type.c_str(),
                                  [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      sink.write(bytes->data() + offset, length);
                                      return true;
                                  });
}

// JSON answers are a few hundred bytes: compressing each (a fresh zlib state every time) would
// cost more CPU than the bytes it saves.
void sendJson(Response& response, int status, const json& body) {
    response.status = status;
    sendBytes(response, std::make_shared<std::string>(body.dump()), JSON_TYPE);
}

// The request line's path for the log: control characters and length bounded.
std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text.substr(0, 200)) {
        // The cast keeps UTF-8 bytes as they are: where char is signed they are negative and would
        // count as control characters.
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
    return out;
}

// A chunked body has no Content-Length, hence the first test. A length of 0 counts as no body, so
// a DELETE sent with an empty body passes.
bool hasBody(const Request& request) {
    return request.has_header("Transfer-Encoding") ||
           (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0");
}

// Reads the body through reader, stopping past limit bytes (after decompression, when the
// client compressed it). False when it could not be read whole.
bool readBody(const httplib::ContentReader& reader, std::size_t limit, std::string& body, bool& tooLarge) {
    tooLarge = false;
    return reader([&](const char* data, std::size_t length) {
        // Checked before the piece is added, so body never grows past limit: with a limit of 10
        // and 8 bytes read, 2 more fit and 3 are refused. Returning false stops the reader, and
        // tooLarge tells this case from a broken connection or a damaged stream.
        if (body.size() + length > limit) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
}

// The JSON object of a small body, or false with the reason.
bool readObject(const httplib::ContentReader& reader, json& out, int& status, std::string& reason) {
    std::string body;
    bool tooLarge = false;
    if (!readBody(reader, Limits::JSON_BYTES, body, tooLarge)) {
        status = tooLarge ? 413 : 400;
        reason = tooLarge ? "the body is over " + std::to_string(Limits::JSON_BYTES) + " bytes"
                          : "the body could not be read";
        return false;
    }
    // An empty body counts as {}, so a player can be created by a POST without any body. Bad JSON
    // gives a discarded value instead of an exception.
    out = body.empty() ? json::object() : json::parse(body, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        status = 400;
        reason = "the body must be a JSON object";
        return false;
    }
    return true;
}

// The "name" field: absent or null when allowed (no name), else a valid name.
bool readName(const json& body, bool required, std::optional<std::string>& name, std::string& reason) {
    const auto field = body.find("name");
    // Without a name, name is left as it came in, which is empty for both callers.
    if (field == body.end() || field->is_null()) {
        if (required) {
            reason = "the body needs \"name\"";
        }
        return !required;
    }
    if (!field->is_string()) {
        reason = "\"name\" must be a string";
        return false;
    }
    std::string checked;
    // What is kept is the text that check() hands back in checked, not the field as it was sent.
    if (!PlayerName::check(field->get<std::string>(), checked, reason)) {
        return false;
    }
    name = checked;
    return true;
}

}  // namespace

// The initialisers read m_options because options has been moved from by then, so the class has to
// declare m_options before m_site and the limiters. A rate of 0 or less sets both limiters' rates
// to 0. Otherwise the request burst is the larger of REQUEST_BURST and one second's worth of
// requests.
ApiServer::ApiServer(Storage& storage, Options options, std::function<void()> queued)
    : m_storage(storage),
      m_options(std::move(options)),
      m_queued(std::move(queued)),
      m_site(m_options.site),
      m_requests(m_options.requestsPerSecond, m_options.requestsPerSecond > 0.0
                                                  ? std::max(Limits::REQUEST_BURST, m_options.requestsPerSecond)
                                                  : 0.0,
                 Limits::RATE_TABLE_ENTRIES),
      m_games(m_options.requestsPerSecond > 0.0 ? Limits::GAMES_PER_SECOND : 0.0, Limits::GAME_BURST,
              Limits::RATE_TABLE_ENTRIES),
      m_http(new httplib::Server()) {
    // httplib takes ownership of the pool and deletes it when the serving ends.
    m_http->new_task_queue = [] { return new httplib::ThreadPool(Limits::HTTP_THREADS); };
    m_http->set_read_timeout(Limits::READ_TIMEOUT_SECONDS);
    m_http->set_write_timeout(Limits::WRITE_TIMEOUT_SECONDS);
    m_http->set_keep_alive_timeout(Limits::KEEP_ALIVE_SECONDS);
    m_http->set_keep_alive_max_count(Limits::KEEP_ALIVE_REQUESTS);
    // Applies to the bytes as received; for a compressed replay the decompressed size is bounded
    // separately in the games route. httplib answers 413 when it is passed.
    m_http->set_payload_max_length(Limits::REPLAY_BYTES);
    routes();
}

ApiServer::~ApiServer() = default;

// Returns the port that is listened on, or a negative number. Port 0 asks for any free port and
// gives back the one chosen; 8080 gives 8080 or -1.
int ApiServer::bind(const std::string& host, int port) {
    int listening = -1;
    // httplib calls this for a socket it has made and not yet bound, in place of its own default
    // options. It is also the one place where the descriptor can be had for the second listen()
    // below. It refers to a local, so it is meant to run during this call.
    m_http->set_socket_options([&listening](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // An answer's head and body leave at once, not 40 ms apart (Nagle and delayed ACKs).
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        listening = socket;
    });
    const int bound = port == 0 ? m_http->bind_to_any_port(host) : (m_http->bind_to_port(host, port) ? port : -1);
    // The library listens with a backlog of 5: hundreds of clients connecting at once would wait
    // for the kernel's retransmissions. Listening again only sets the backlog.
    if (bound > 0 && listening >= 0) {
        ::listen(listening, SOMAXCONN);
    }
    return bound;
}

// Needs a bind() that succeeded. Blocks the calling thread; main() takes false as a failed
// serving.
bool ApiServer::run() {
    return m_http->listen_after_bind();
}

// Called from another thread than run()'s, which is blocked until this makes it return.
void ApiServer::stop() {
    m_http->stop();
}

void ApiServer::fail(Response& response, int status, const std::string& reason) const {
    // Each error the server words itself has this one form, {"error": reason}, and the desktop
    // game's failure() reads that field.
    sendJson(response, status, {{"error", reason}});
}

void ApiServer::storageFailed(Response& response, const Status& status) const {
    // The storage's own message goes to the log alone; the client gets a fixed sentence and a 503,
    // which invites it to try again.
    std::fprintf(stderr, "storage: %s\n", status.message().c_str());
    fail(response, 503, "the scores are out of reach for a moment; try again");
}

bool ApiServer::readNameBody(const httplib::ContentReader& reader, bool required,
                             std::optional<std::string>& name, Response& response) const {
    json body;
    int code = 0;
    std::string reason;
    if (!readObject(reader, body, code, reason) || !readName(body, required, name, reason)) {
        // code is still 0 when the object was read but its name was refused, and that is a plain
        // 400.
        fail(response, code ? code : 400, reason);
        return false;
    }
    return true;
}

bool ApiServer::authenticate(const Request& request, Response& response, Storage::Player& player) {
    const std::string header = request.get_header_value("Authorization");
    const std::string bearer = "Bearer ";
    // The prefix must match exactly, space and capital included. Anything else leaves an empty
    // token, which the length check below refuses.
    const std::string token = header.compare(0, bearer.size(), bearer) == 0 ? header.substr(bearer.size()) : "";
    // A token is 64 lower-case hex digits. Testing the form first means a malformed one costs
    // neither a hash nor a storage query.
    if (token.size() != 64 || token.find_first_not_of("0123456789abcdef") != std::string::npos) {
        fail(response, 401, header.empty() ? "this needs Authorization: Bearer TOKEN" : "wrong token");
        return false;
    }
    // The storage is asked with the hash, as createPlayer() was given the hash and not the token.
    const Status status = m_storage.playerByToken(Secrets::sha256(token), player);
    // An unknown token is the client's fault (401), any other failure the storage's (503). Mixing
    // them would tell players that their token is wrong while the database is down.
    if (status.code() == Status::Code::NotFound) {
        fail(response, 401, "wrong token");
        return false;
    }
    if (!status.isOk()) {
        storageFailed(response, status);
        return false;
    }
    return true;
}

bool ApiServer::authenticateOwner(const Request& request, Response& response, Storage::Player& player) {
    if (!authenticate(request, response, player)) {
        return false;
    }
    // matches[1] is the id in the path, so this serves routes whose first group is the player's
    // id. Another player's valid token gets a 401 here.
    if (player.id != request.matches[1].str()) {
        fail(response, 401, "wrong token for this player");
        return false;
    }
    return true;
}

void ApiServer::routes() {
    httplib::Server& http = *m_http;

    // Before any body is read: the client's rate, and bodies only where a route reads them
    // (httplib would read any other whole, however long).
    http.set_pre_routing_handler([this](const Request& request, Response& response) {
        // Counted per client address and before anything else, so requests that end in an error
        // use up the rate as well.
        if (!m_requests.allow(request.remote_addr)) {
            std::fprintf(stderr, "limit: %s over %g requests a second\n", request.remote_addr.c_str(),
                         m_options.requestsPerSecond);
            response.set_header("Retry-After", "1");
            response.set_header("Connection", "close");
            fail(response, 429, "too many requests; slow down");
            return httplib::Server::HandlerResponse::Handled;
        }
        // These are the routes that take a ContentReader. A new route that reads a body must be
        // added here too, or its requests are answered with an error before they reach it.
        const bool readsBody = (request.method == "POST" && (request.path == "/api/players" ||
                                                             request.path == "/api/games")) ||
                               (request.method == "PUT" && std::regex_match(request.path, PLAYER_PATH));
        if (!readsBody && hasBody(request)) {
            // The body is left unread on the connection, so the client is told not to use it
            // again.
            response.set_header("Connection", "close");
            // A POST or PUT that gets here has no route for its path, hence 404. Another method,
            // such as a GET with a body, may well have one, and there the body is what is wrong.
            fail(response, request.method == "POST" || request.method == "PUT" ? 404 : 400,
                 request.method == "POST" || request.method == "PUT" ? "no such path" : "this request takes no body");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler(httplib::Server::HandlerWithResponse([this](const Request&, Response& response) {
        // The server's own answers carry their type; httplib's (no route, too large) have none.
        if (response.has_header("Content-Type")) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        // The status httplib chose is kept and just gets a JSON reason; those not listed say "bad
        // request".
        const std::string reason = response.status == 404   ? "no such path"
                                   : response.status == 413 ? "the body is too large"
                                   : response.status == 405 ? "no such method here"
                                                            : "bad request";
        fail(response, response.status, reason);
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_exception_handler([this](const Request& request, Response& response, std::exception_ptr error) {
        std::string what = "unknown";
        // An exception_ptr can be looked into only by throwing it again. Something thrown that is
        // no std::exception is logged as "unknown".
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "error: %s %s: %s\n", request.method.c_str(), printable(request.path).c_str(),
                     what.c_str());
        fail(response, 500, "the server failed on this request");
    });
    http.set_logger([](const Request& request, const Response& response) {
        // Answers sent through sendBytes() have an empty body and their size in content_length_;
        // the sum covers those and the ones made with set_content().
        std::fprintf(stderr, "http: %s %s %s %d %zu\n", request.remote_addr.c_str(), request.method.c_str(),
                     printable(request.path).c_str(), response.status, response.body.size() + response.content_length_);
    });

    http.Get("/healthz", [this](const Request&, Response& response) {
        long long queued = 0;
        // Asks the storage, so the check also fails, with a 503, when the database cannot be
        // reached.
        const Status status = m_storage.queuedCount(queued);
        if (!status.isOk()) {
            storageFailed(response, status);
            return;
        }
        sendJson(response, 200, {{"ok", true}, {"queued", queued}});
    });

    http.Post("/api/players", [this](const Request&, Response& response,
                                     const httplib::ContentReader& reader) {
        std::optional<std::string> name;
        if (!readNameBody(reader, false, name, response)) {
            return;
        }
        const std::string id = Secrets::randomId(ID_LENGTH);
        // Of the token, just the hash is stored, and the answer below is the one place it is given
        // out: a player who loses it cannot ask for it again.
        const std::string token = Secrets::token();
        const Status status = m_storage.createPlayer(id, Secrets::sha256(token), name);
        if (!status.isOk()) {
            storageFailed(response, status);
            return;
        }
        sendJson(response, 201, {{"id", id}, {"token", token}, {"name", nameOrNull(name)}});
    });

    http.Put("/api/players/([A-Za-z0-9]{1,32})",
             [this](const Request& request, Response& response, const httplib::ContentReader& reader) {
                 Storage::Player player;
                 // The owner is checked before the body is read, so a wrong token costs no reading
                 // or parsing.
                 if (!authenticateOwner(request, response, player)) {
                     return;
                 }
                 std::optional<std::string> name;
                 if (!readNameBody(reader, true, name, response)) {
                     return;
                 }
                 const Status status = m_storage.renamePlayer(player.id, name);
                 if (!status.isOk()) {
                     storageFailed(response, status);
                     return;
                 }
                 sendJson(response, 200, {{"id", player.id}, {"name", nameOrNull(name)}});
             });

    http.Delete("/api/players/([A-Za-z0-9]{1,32})", [this](const Request& request, Response& response) {
        Storage::Player player;
        if (!authenticateOwner(request, response, player)) {
            return;
        }
        const Status status = m_storage.deletePlayer(player.id);
        // A player who is already gone counts as deleted: when two requests race, the later one
        // gets its 204 as well.
        if (!status.isOk() && status.code() != Status::Code::NotFound) {
            storageFailed(response, status);
            return;
        }
        // No body goes with a 204; the desktop game's deletePlayer() takes this status and no
        // other.
        response.status = 204;
    });

    http.Post("/api/games", [this](const Request& request, Response& response,
                                   const httplib::ContentReader& reader) {
        Storage::Player player;
        // The steps run from cheap to dear: the token, the player's rate, the body, its check, the
        // challenged game, and last the compression and the insert. A replay is thus read only for
        // a known player within the rate.
        if (!authenticate(request, response, player)) {
            return;
        }
        // Counted per player, besides the limit per address that the request has already passed.
        if (!m_games.allow(player.id)) {
            std::fprintf(stderr, "limit: player %s over %g games a second\n", player.id.c_str(),
                         Limits::GAMES_PER_SECOND);
            response.set_header("Retry-After", "2");
            response.set_header("Connection", "close");
            fail(response, 429, "too many games at once; slow down");
            return;
        }
        // A compressed body is bounded twice: on the wire (payload limit) and decompressed here.
        const bool compressed = !request.get_header_value("Content-Encoding").empty();
        // The reader hands over decompressed bytes, so with a Content-Encoding the limit for the
        // text applies.
        const std::size_t limit = compressed ? Limits::REPLAY_TEXT_BYTES : Limits::REPLAY_BYTES;
        std::string text;
        bool tooLarge = false;
        if (!readBody(reader, limit, text, tooLarge)) {
            // Two ways to be too large: readBody() stopped at limit, or httplib set 413 itself
            // because the bytes received passed the payload limit.
            if (tooLarge || response.status == 413) {
                std::fprintf(stderr, "limit: player %s sent a replay over %zu bytes\n", player.id.c_str(), limit);
                fail(response, 413, "the replay is over " + std::to_string(limit) + " bytes" +
                                        (compressed ? " once decompressed" : ""));
            } else {
                fail(response, 400, "the replay could not be read (a damaged gzip stream?)");
            }
            response.set_header("Connection", "close");
            return;
        }
        const Submission::Result checked = Submission::check(text, request.get_header_value("X-Quintavo-Score"));
        // Status 0 means the replay was accepted; otherwise it is the HTTP status to answer with.
        if (checked.status != 0) {
            fail(response, checked.status, checked.reason);
            return;
        }
        if (!checked.challenged.empty()) {
            Storage::Game challenged;
            const Status status = m_storage.game(checked.challenged, challenged);
            // NotFound is let through to the next test, where it becomes a 422: a challenge of a
            // game that does not exist is the client's mistake, not a storage failure.
            if (!status.isOk() && status.code() != Status::Code::NotFound) {
                storageFailed(response, status);
                return;
            }
            if (!status.isOk() || challenged.status != "verified") {
                fail(response, 422, "a challenge of " + checked.challenged + ", which is no verified game");
                return;
            }
            // Both seeds must be the challenged game's, so that everybody on a challenge's board
            // played the same game. The client gets them beforehand from GET /api/games/ID.
            if (challenged.seedGeneral != checked.seedGeneral || challenged.seedBoard != checked.seedBoard) {
                fail(response, 422, "a challenge of " + checked.challenged + " needs that game's seeds " +
                                        std::to_string(challenged.seedGeneral) + " " +
                                        std::to_string(challenged.seedBoard));
                return;
            }
        }
        Storage::NewGame game;
        game.id = Secrets::randomId(ID_LENGTH);
        game.player = player.id;
        game.board = checked.board;
        // Just what the player says; it is kept apart from the score, which GET answers as null as
        // long as the storage has none.
        game.claimed = checked.claimed;
        game.seedGeneral = checked.seedGeneral;
        game.seedBoard = checked.seedBoard;
        // Stored compressed however it was sent, so the replay route can pass the bytes on as they
        // are.
        game.replay = Gzip::compress(text);
        game.submitted = nowMs();
        const Status status = m_storage.insertGame(game);
        if (!status.isOk()) {
            storageFailed(response, status);
            return;
        }
        // Told after the insert: a worker woken earlier could look for the game before it is
        // there. The callback may be empty.
        if (m_queued) {
            m_queued();
        }
        // 202 and not 201, as the game has yet to be verified; the client asks GET /api/games/ID
        // for the outcome.
        sendJson(response, 202, {{"id", game.id}, {"status", "queued"}});
    });

    http.Get("/api/games/([A-Za-z0-9]{1,32})", [this](const Request& request, Response& response) {
        Storage::Game game;
        const Status status = m_storage.game(request.matches[1].str(), game);
        if (status.code() == Status::Code::NotFound) {
            fail(response, 404, "no such game");
            return;
        }
        if (!status.isOk()) {
            storageFailed(response, status);
            return;
        }
        // Serves both the game's fetchSeeds() and its verdict(). The inner list of seeds starts
        // with a number and not a string, so it becomes the array [general, board] and not an
        // object.
        sendJson(response, 200,
                 {{"id", game.id}, {"status", game.status}, {"board", game.board},
                  {"score", game.score ? json(*game.score) : json(nullptr)}, {"claimed", game.claimed},
                  {"reason", game.reason}, {"player", game.player}, {"name", nameOrNull(game.name)},
                  {"submitted", isoTime(game.submitted)}, {"seeds", {game.seedGeneral, game.seedBoard}}});
    });

    http.Get("/api/games/([A-Za-z0-9]{1,32})/replay", [this](const Request& request, Response& response) {
        auto gzip = std::make_shared<std::string>();
        const Status status = m_storage.replay(request.matches[1].str(), *gzip);
        if (status.code() == Status::Code::NotFound) {
            fail(response, 404, "no verified game of this id");
            return;
        }
        if (!status.isOk()) {
            storageFailed(response, status);
            return;
        }
        const char* type = "text/plain; charset=utf-8";
        // A client that takes gzip gets the stored bytes untouched, without any decompression
        // here.
        if (request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
            response.set_header("Content-Encoding", "gzip");
            sendBytes(response, gzip, type);
            return;
        }
        std::string text;
        std::string reason;
        bool overLimit = false;
        // Bounded by the same limit that submitted text had to keep. A failure is the server's
        // fault and not the request's, hence 500.
        if (!Gzip::decompress(*gzip, Limits::REPLAY_TEXT_BYTES, text, reason, overLimit)) {
            fail(response, 500, "the stored replay is damaged");
            return;
        }
        response.set_content(text, type);
    });

    http.Get("/api/boards/(daily|challenge)/([^/]+)", [this](const Request& request, Response& response) {
        const std::string board = request.matches[1].str() + "/" + request.matches[2].str();
        // The route's pattern takes any second part without a slash; the exact form of a day or a
        // game id is checked here.
        if (!Submission::isBoardName(board)) {
            fail(response, 404, "no such board (daily/YYYY-MM-DD or challenge/GAME)");
            return;
        }
        long limit = Limits::BOARD_DEFAULT_LIMIT;
        if (request.has_param("limit")) {
            const std::string text = request.get_param_value("limit");
            char* end = nullptr;
            limit = std::strtol(text.c_str(), &end, 10);
            // The whole text has to be a number: "20x" stops at the x and is refused, and so are
            // "" and "0". A number too large for long comes back as the largest long, which is
            // over the limit too.
            if (text.empty() || *end != '\0' || limit < 1 || limit > Limits::BOARD_LIMIT) {
                fail(response, 400, "limit needs a whole number from 1 to " + std::to_string(Limits::BOARD_LIMIT));
                return;
            }
        }
        const std::string around = request.get_param_value("around");
        // Player ids are made the same way as game ids, with randomId(ID_LENGTH), so the one check
        // does for both.
        if (request.has_param("around") && !Submission::isGameId(around)) {
            fail(response, 400, "around needs a player's id");
            return;
        }
        Storage::Board entries;
        const Status status = m_storage.board(board, int(limit), around, entries);
        if (!status.isOk()) {
            storageFailed(response, status);
            return;
        }
        // Starts as an array so that an empty board is sent as [] and not as null, which the
        // desktop game's board() would refuse.
        json list = json::array();
        for (const Storage::BoardEntry& entry : entries.entries) {
            list.push_back({{"rank", entry.rank}, {"name", nameOrNull(entry.name)}, {"player", entry.player},
                            {"score", entry.score}, {"game", entry.game}});
        }
        sendJson(response, 200, {{"board", board}, {"total", entries.total}, {"entries", list}});
    });

    // Must stay the last GET route: httplib takes the first pattern that matches in the order of
    // registration, and this one matches everything. A GET of an unknown /api path ends here as
    // well and gets a 404.
    http.Get(".*", [this](const Request& request, Response& response) {
        SiteFiles::File file;
        if (!m_site.find(request.path, request.get_header_value("Accept-Encoding"), file)) {
            fail(response, 404, m_site.enabled() ? "no such file" : "no such path (no site is served)");
            return;
        }
        // The answer depends on the Accept-Encoding given to find(), so a cache must keep one copy
        // for each; otherwise a client could get an encoding it cannot read.
        response.set_header("Vary", "Accept-Encoding");
        if (!file.encoding.empty()) {
            response.set_header("Content-Encoding", file.encoding);
        }
        // The bytes are moved out of file and not copied; file.type and file.encoding are still
        // whole.
        sendBytes(response, std::make_shared<std::string>(std::move(file.bytes)), file.type);
    });
}
