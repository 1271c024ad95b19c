// quintavo-server-load: drives a running server over the loopback, for the load, kill and
// benchmark scripts. Players submit a replay at a steady pace while readers read a board; then it
// waits for every accepted game's verdict and reports how many were verified, rejected or lost,
// and the answer times (p50/p99).
//
//   quintavo-server-load --url http://127.0.0.1:PORT --replay FILE --claim S [--players 100]
//       [--readers 500] [--seconds 60] [--submit-every MS] [--read-every MS] [--board daily/D]
//       [--ids FILE] [--drain SECONDS] [--db URL]
//   quintavo-server-load --url ... --check FILE [--drain SECONDS] [--db URL]
//       waits for the verdicts of the games listed in FILE (one id a line)
//   quintavo-server-load --seed-board N --db URL --board daily/D
//       puts N players with a verified score on a board, straight into the database
//
// With --db it also reads each game's attempts from the database: a game a worker took twice
// (when no process was killed) is reported. Loopback addresses only.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "PostgresConnection.h"
#include "Secrets.h"
#include "SqliteConnection.h"
#include "Storage.h"

namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

// Filled by parse before any thread starts, then only read, so the threads share it without a
// lock. The defaults aim at 100 submissions a second (100 players, one each 1000 ms) and 5000
// board reads a second (500 readers, one each 100 ms).
struct Options {
    std::string host = "127.0.0.1";
    int port = 8090;
    std::string replayFile;
    // The content of replayFile, sent unchanged as the body of every submission.
    std::string replay;
    // Goes out as the X-Quintavo-Score header. It must be the score the replay really reaches, or
    // the verifier rejects each game as "other score".
    long long claim = 0;
    int players = 100;
    int readers = 500;
    double seconds = 60;
    int submitEveryMs = 1000;
    int readEveryMs = 100;
    // The board that readers fetch and seedBoard fills. Submissions do not name it: they carry
    // only the replay and the claim.
    std::string board = "daily/2027-01-04";
    std::string idsFile;
    std::string checkFile;
    // One limit for the whole wait in check, not for each game.
    double drainSeconds = 600;
    std::string db;
    long long seedBoard = 0;
};

// Answer times in milliseconds, shared by the threads of one kind.
class Latencies {
public:
    void add(double ms) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.push_back(ms);
    }
    // Sorts the stored values in place, which is harmless as their order carries no meaning; the
    // lock keeps add out meanwhile.
    std::string summary() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_values.empty()) {
            return "none";
        }
        std::sort(m_values.begin(), m_values.end());
        // The value at index q * size, rounded down. With 10 values p50 is index 5 and p99 is
        // index 9 (from 9.9), the largest. The min keeps the index inside the vector; the caller
        // has ruled out an empty one.
        auto at = [this](double q) { return m_values[std::min(m_values.size() - 1, std::size_t(q * m_values.size()))]; };
        char text[128];
        std::snprintf(text, sizeof text, "%zu, p50 %.2f ms, p99 %.2f ms, max %.2f ms", m_values.size(), at(0.5),
                      at(0.99), m_values.back());
        return text;
    }

private:
    std::mutex m_mutex;
    std::vector<double> m_values;
};

bool parseUrl(const std::string& url, std::string& host, int& port) {
    const std::string http = "http://";
    if (url.compare(0, http.size(), http) != 0) {
        return false;
    }
    std::string rest = url.substr(http.size());
    rest = rest.substr(0, rest.find('/'));
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    host = rest.substr(0, colon);
    // The brackets belong to the URL's form only: "[::1]" becomes "::1", as the comparison below
    // expects.
    if (!host.empty() && host.front() == '[') {
        host = host.substr(1, host.size() - 2);
    }
    // Text that is no number gives 0, which the port test below refuses.
    port = std::atoi(rest.substr(colon + 1).c_str());
    // The load never leaves this machine.
    return (host == "127.0.0.1" || host == "::1" || host == "localhost") && port > 0;
}

// Reads the options as pairs of name and value, so every option needs a value and a lone last word
// is an error. A repeated option overwrites the earlier one. On false, error holds the line to
// print and options may be partly filled.
bool parse(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (option == "--url") {
            if (!parseUrl(value, options.host, options.port)) {
                error = "--url needs http://127.0.0.1:PORT or http://[::1]:PORT";
                return false;
            }
        } else if (option == "--replay") {
            options.replayFile = value;
        } else if (option == "--claim") {
            options.claim = std::atoll(value.c_str());
        } else if (option == "--players") {
            options.players = std::max(0, std::atoi(value.c_str()));
        } else if (option == "--readers") {
            options.readers = std::max(0, std::atoi(value.c_str()));
        } else if (option == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else if (option == "--submit-every") {
            // At least 1: a player's next send time moves on by this step, and with 0 it would
            // never reach the end of the run.
            options.submitEveryMs = std::max(1, std::atoi(value.c_str()));
        } else if (option == "--read-every") {
            options.readEveryMs = std::max(0, std::atoi(value.c_str()));
        } else if (option == "--board") {
            options.board = value;
        } else if (option == "--ids") {
            options.idsFile = value;
        } else if (option == "--check") {
            options.checkFile = value;
        } else if (option == "--drain") {
            options.drainSeconds = std::atof(value.c_str());
        } else if (option == "--db") {
            options.db = value;
        } else if (option == "--seed-board") {
            options.seedBoard = std::atoll(value.c_str());
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    // Read once here, so that no disk access falls into the measured time. An empty file is
    // reported like one that cannot be opened, since both leave no bytes.
    if (!options.replayFile.empty()) {
        std::ifstream in(options.replayFile, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        options.replay = bytes.str();
        if (options.replay.empty()) {
            error = "cannot read " + options.replayFile;
            return false;
        }
    }
    return true;
}

// Each thread makes its own client and keeps its connection open, so the times measure requests
// rather than new connections. Without TCP_NODELAY small writes could be held back and lengthen
// them. The timeouts are in seconds; a request that runs into one comes back as an empty result.
httplib::Client client(const Options& options) {
    httplib::Client c(options.host, options.port);
    c.set_connection_timeout(10);
    c.set_read_timeout(60);
    c.set_write_timeout(60);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    return c;
}

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The rfind from position 0 tests for a prefix. "sqlite:" has 7 characters, so "sqlite:/tmp/a.db"
// opens "/tmp/a.db"; any other URL goes whole to PostgreSQL. The caller treats a null pointer as
// failure and prints status.
std::unique_ptr<SqlConnection> connect(const std::string& url, Status& status) {
    if (url.rfind("sqlite:", 0) == 0) {
        return SqliteConnection::open(url.substr(7), status);
    }
    return PostgresConnection::open(url, status);
}

// N players, each with one verified game on the board, in one transaction.
int seedBoard(const Options& options) {
    // Shared by both opens below: whichever fails leaves its message here, and the second is not
    // tried after a failed first.
    Status status;
    std::unique_ptr<Storage> storage = Storage::open(options.db, status);  // migrates
    std::unique_ptr<SqlConnection> db = storage ? connect(options.db, status) : nullptr;
    if (!db) {
        std::fprintf(stderr, "seed: %s\n", status.message().c_str());
        return 1;
    }
    using Value = SqlConnection::Value;
    db->begin();
    // A random part common to this seeding, so that a second run on the same database makes other
    // ids.
    const std::string run = Secrets::randomId(6);
    for (long long i = 0; i < options.seedBoard; ++i) {
        const std::string player = "s" + run + std::to_string(i);
        const std::string game = "g" + run + std::to_string(i);
        // Scatters the scores instead of letting them rise with i: 0, 79190, 158380, and for i =
        // 13, 102947 % 100000 * 10 = 29470. As 7919 shares no factor with 100000, the first 100000
        // players get different scores, all multiples of 10 up to 999990; after that they repeat.
        const long long score = (i * 7919) % 100000 * 10;
        status = db->run("INSERT INTO players (id, token_hash, name, created) VALUES (?, ?, ?, 0)",
                         {Value::of(player), Value::of(Secrets::sha256(player)), Value::of("Seed " + std::to_string(i))});
        if (status.isOk()) {
            // Stored as already verified, with the claim equal to the score and one attempt, so
            // the placeholder replay needs no playing. The submission time is simply i, which
            // gives the games a fixed order.
            status = db->run("INSERT INTO games (id, player, board, status, claimed, score, reason, seed_general, "
                             "seed_board, submitted, replay, attempts) VALUES (?, ?, ?, 'verified', ?, ?, '', 1, 1, ?, ?, 1)",
                             {Value::of(game), Value::of(player), Value::of(options.board), Value::of(score),
                              Value::of(score), Value::of(i), Value::blob("seed")});
        }
        if (status.isOk()) {
            // The player's only game is also the best one, so its score and time are copied as
            // they are.
            status = db->run("INSERT INTO best (board, player, score, submitted, game) VALUES (?, ?, ?, ?, ?)",
                             {Value::of(options.board), Value::of(player), Value::of(score), Value::of(i), Value::of(game)});
        }
        // The first failed insert undoes the whole seeding, so no player is left without a game or
        // a best entry.
        if (!status.isOk()) {
            std::fprintf(stderr, "seed: %s\n", status.message().c_str());
            db->rollback();
            return 1;
        }
    }
    // Adds to the count a board may already have: 500 seeded on a board of 1000 make 1500, and a
    // new board starts at 500.
    status = db->run("INSERT INTO boards (name, total) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET total = boards.total + ?",
                     {Value::of(options.board), Value::of(options.seedBoard), Value::of(options.seedBoard)});
    db->commit();
    if (db->dialect() == SqlConnection::Dialect::Postgres) {
        // Renews PostgreSQL's table statistics after the bulk insert, so that queries measured
        // next are planned for the new number of rows.
        db->run("ANALYZE", {});
    }
    std::printf("seed: %lld players on %s\n", options.seedBoard, options.board.c_str());
    return status.isOk() ? 0 : 1;
}

// Waits for every game's verdict; 0 when each is verified (and, with --db, taken once).
int check(const Options& options, const std::vector<std::string>& ids) {
    // Keyed by game id, so an id listed twice counts once here but twice in ids, and the final
    // comparison then fails.
    std::map<std::string, std::string> verdicts;
    const auto deadline = Clock::now() + std::chrono::milliseconds(long(options.drainSeconds * 1000));
    httplib::Client c = client(options);
    std::vector<std::string> waiting = ids;
    while (!waiting.empty() && Clock::now() < deadline) {
        std::vector<std::string> still;
        for (const std::string& id : waiting) {
            httplib::Result result = c.Get("/api/games/" + id);
            const json body = result && result->status == 200 ? json::parse(result->body, nullptr, false) : json();
            // No answer at all gives an empty status and the game is asked for again, which
            // carries the wait over a server restart. An answer other than a 200 with a JSON
            // object is final, as "missing".
            const std::string status = body.is_object() ? body.value("status", "") : (result ? "missing" : "");
            if (status.empty() || status == "queued") {
                still.push_back(id);
            } else {
                // Only an object body can have said "rejected", so reading the reason from it here
                // cannot hit a null body.
                verdicts[id] = status == "rejected" ? "rejected: " + body.value("reason", "") : status;
            }
        }
        waiting.swap(still);
        // Pauses between rounds, not between games, and not after the last verdict.
        if (!waiting.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    // Grouped by the full text, so rejections with different reasons are counted apart.
    std::map<std::string, int> counts;
    for (const auto& [id, verdict] : verdicts) {
        ++counts[verdict];
    }
    std::printf("verdicts of %zu accepted games:", ids.size());
    for (const auto& [verdict, count] : counts) {
        std::printf(" %s %d;", verdict.c_str(), count);
    }
    std::printf(" still queued %zu\n", waiting.size());
    int twice = 0;
    if (!options.db.empty()) {
        Status status;
        std::unique_ptr<Storage> storage = Storage::open(options.db, status);
        for (const std::string& id : ids) {
            Storage::Game game;
            // One attempt means a single claim. Any other number makes the result 1, even when
            // every verdict is "verified".
            if (storage && storage->game(id, game).isOk() && game.attempts != 1) {
                ++twice;
            }
        }
        std::printf("games a worker took more than once: %d\n", twice);
    }
    // Looking up "verified" adds it with 0 when no game was, so the comparison still works. An
    // empty list of ids passes.
    const bool allVerified = waiting.empty() && counts["verified"] == int(ids.size());
    return allVerified && twice == 0 ? 0 : 1;
}

}  // namespace

// Chooses one of three modes, seeding first, then checking, then load. Returns 2 for wrong usage,
// 1 when seeding or checking fails, 0 otherwise; in load mode the result comes from the verdicts,
// not from refused or failed requests.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::fprintf(stderr, "quintavo-server-load: %s\n", error.c_str());
        return 2;
    }
    if (options.seedBoard > 0) {
        return seedBoard(options);
    }
    if (!options.checkFile.empty()) {
        std::ifstream in(options.checkFile);
        std::vector<std::string> ids;
        for (std::string id; std::getline(in, id);) {
            if (!id.empty()) {
                ids.push_back(id);
            }
        }
        return check(options, ids);
    }
    // A run with readers alone needs no replay.
    if (options.replay.empty() && options.players > 0) {
        std::fprintf(stderr, "quintavo-server-load: --replay FILE is needed to submit games\n");
        return 2;
    }

    // The threads use these locals by reference, so they must all be joined before main leaves
    // this scope.
    Latencies submissions;
    Latencies reads;
    std::mutex idsMutex;
    std::vector<std::string> accepted;
    std::atomic<int> refused{0};
    // Besides requests that got no answer, this counts players who could not register and board
    // reads answered with a status other than 200.
    std::atomic<int> failed{0};
    const auto start = Clock::now();
    // Limits when requests are sent. One sent just before it is still waited for, so the threads
    // may finish later.
    const auto end = start + std::chrono::milliseconds(long(options.seconds * 1000));
    std::vector<std::thread> threads;
    for (int p = 0; p < options.players; ++p) {
        // p is copied because the loop changes it while the threads run; everything else is shared
        // by reference.
        threads.emplace_back([&, p] {
            httplib::Client c = client(options);
            httplib::Result created = c.Post("/api/players", json{{"name", "Load " + std::to_string(p)}}.dump(),
                                             "application/json");
            // Without a token the player cannot submit, so its thread ends and the run goes on
            // with fewer players.
            if (!created || created->status != 201) {
                ++failed;
                return;
            }
            const std::string token = json::parse(created->body)["token"];
            const httplib::Headers headers = {{"Authorization", "Bearer " + token},
                                              {"X-Quintavo-Score", std::to_string(options.claim)}};
            // Players start spread over one period, not all in the same millisecond.
            auto next = start + std::chrono::milliseconds(long(options.submitEveryMs) * p / std::max(1, options.players));
            // With 100 players and 1000 ms, player 25 first sends 250 ms after the start. The
            // schedule follows fixed times, not the answers: after a slow answer the overdue
            // requests go out one after another without sleeping until the player has caught up.
            while (next < end) {
                std::this_thread::sleep_until(next);
                // Moved on before sending, so that the continue below cannot repeat the same slot.
                next += std::chrono::milliseconds(options.submitEveryMs);
                // Taken after the sleep, so the time measured is the request's own and leaves out
                // any lag behind the schedule.
                const auto sent = Clock::now();
                httplib::Result result = c.Post("/api/games", headers, options.replay, "text/plain");
                if (!result) {
                    ++failed;
                    continue;
                }
                // Refusals are timed too: the figures cover every answered submission.
                submissions.add(since(sent));
                // 202 means queued, not verified. The id is kept so that check can ask for the
                // verdict later.
                if (result->status == 202) {
                    std::lock_guard<std::mutex> lock(idsMutex);
                    accepted.push_back(json::parse(result->body)["id"]);
                } else {
                    ++refused;
                }
            }
        });
    }
    for (int r = 0; r < options.readers; ++r) {
        threads.emplace_back([&, r] {
            httplib::Client c = client(options);
            // Spread over one period like the players: reader 250 of 500 starts 50 ms in at the
            // default 100 ms.
            auto next = start + std::chrono::milliseconds(long(options.readEveryMs) * r / std::max(1, options.readers));
            while (next < end) {
                std::this_thread::sleep_until(next);
                next += std::chrono::milliseconds(options.readEveryMs);
                const auto sent = Clock::now();
                httplib::Result result = c.Get("/api/boards/" + options.board + "?limit=10");
                if (!result || result->status != 200) {
                    ++failed;
                    continue;
                }
                reads.add(since(sent));
            }
        });
    }
    // From here on no other thread is left, so accepted is read without its lock.
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::printf("load: %d players, %d readers, %.0f s\n", options.players, options.readers, options.seconds);
    std::printf("submissions answered: %s; accepted %zu, refused %d\n", submissions.summary().c_str(), accepted.size(),
                refused.load());
    std::printf("board reads answered: %s\n", reads.summary().c_str());
    std::printf("requests without an answer: %d\n", failed.load());
    if (!options.idsFile.empty()) {
        // Appended, so several runs can gather their ids in one file for a later --check.
        std::ofstream out(options.idsFile, std::ios::app);
        for (const std::string& id : accepted) {
            out << id << "\n";
        }
    }
    // Without players nothing was submitted. A drain of 0 or less skips the wait and returns 0,
    // leaving the verdicts unchecked.
    if (options.players == 0 || options.drainSeconds <= 0) {
        return 0;
    }
    return check(options, accepted);
}
