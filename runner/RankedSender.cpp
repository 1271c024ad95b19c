#include "RankedSender.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ScoreServer.h"
#include "mygame/shell/OnlineBoards.h"
#include "mygame/shell/PlayerAccount.h"
#include "mygame/shell/RankedGame.h"
#include "mygame/shell/RankedStatus.h"
#include "qe/FileUtils.h"

namespace {

// How long the thread waits for a verdict, and before its one retry.
constexpr int POLLS = 120;
constexpr auto POLL_EVERY = std::chrono::seconds(1);
constexpr auto RETRY_AFTER = std::chrono::seconds(30);
constexpr int MAX_WAITING = 100;
const char* const PLAYER_FILE = "/ranked-player.txt";

bool readScore(const std::string& path, int& score) {
    std::string text;
    if (!qe::FileUtils::getInstance().readFile(path, text) || text.empty() || text.size() > 12) {
        return false;
    }
    long long value = 0;
    for (const char c : text) {
        if (c == '\n') {
            break;
        }
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    score = int(value);
    return value <= 2147483647LL;
}

std::string rankText(const std::string& board, int rank, int total) {
    return "#" + std::to_string(rank) + " of " + std::to_string(total) +
           (board.compare(0, 6, "daily/") == 0 ? " today" : " on this board");
}

// The board a kept replay was played on, from its header's scene line.
std::string boardOf(const std::string& replay) {
    const std::size_t at = replay.find("\nscene ");
    const std::size_t end = at == std::string::npos ? at : replay.find('\n', at + 1);
    RankedGame game;
    if (end == std::string::npos || !RankedGame::parse(replay.substr(at + 7, end - at - 7), game)) {
        return std::string();
    }
    return game.boardName();
}

// The kept player: "ID TOKEN" on its first line, then "name NAME" when it was named, or
// "skipped" when the player chose to stay unnamed (the end screen does not ask again).
struct KeptPlayer {
    bool kept = false;
    ScoreServer::Player player;
    std::string name;
    bool skipped = false;
};

KeptPlayer readKept(const std::string& path) {
    KeptPlayer kept;
    std::string text;
    if (!qe::FileUtils::getInstance().readFile(path, text) || text.size() >= 512) {
        return kept;
    }
    std::size_t at = 0;
    for (int line = 0; at < text.size(); ++line) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            break;  // a cut-off line is no line
        }
        const std::string words = text.substr(at, end - at);
        at = end + 1;
        const std::size_t space = words.find(' ');
        if (line == 0) {
            if (space == std::string::npos || space == 0 || space + 1 == words.size()) {
                return KeptPlayer();
            }
            kept.kept = true;
            kept.player.id = words.substr(0, space);
            kept.player.token = words.substr(space + 1);
        } else if (words.compare(0, 5, "name ") == 0 && RankedGame::isPlayerName(words.substr(5))) {
            kept.name = RankedGame::trimmedName(words.substr(5));
            kept.skipped = false;
        } else if (words == "skipped") {
            kept.skipped = true;
        }
    }
    return kept;
}

std::string keptText(const KeptPlayer& kept) {
    std::string text = kept.player.id + " " + kept.player.token + "\n";
    if (!kept.name.empty()) {
        text += "name " + kept.name + "\n";
    } else if (kept.skipped) {
        text += "skipped\n";
    }
    return text;
}

}  // namespace

struct RankedSender::Shared {
    ScoreServer server;
    std::string dataDir;
    std::string name;
    std::string givenName;  // --name's
    bool named = false;  // the kept player's name was set this run
    bool mayAsk = false;  // the end screen may ask for a name (a recording run, no bot)
    bool asking = false;  // it asks: games wait for the answer
    bool skipped = false;  // the answer was Skip (for a player not made yet)
    std::deque<PlayerAccount::Order> orders;
    // What the main thread's PlayerAccount is told at the start of a frame.
    bool accountChanged = false;
    KeptPlayer account;
    bool asksAgain = false;
    bool noteChanged = false;
    std::string note;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<RankedRecording::Finished> waiting;
    // Boards asked for by the panel, and those fetched, for the main thread to deliver.
    std::deque<std::string> boardsAsked;
    std::vector<std::pair<std::string, OnlineBoards::View>> boardsFetched;
    std::string status;
    bool statusChanged = false;
    bool stopping = false;

    explicit Shared(const std::string& url) : server(url) {}

    void tell(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        status = text;
        statusChanged = true;
    }

    void keep(const KeptPlayer& kept) {
        if (!qe::FileUtils::getInstance().writeFileAtomically(dataDir + PLAYER_FILE, keptText(kept), true)) {
            std::fprintf(stderr, "quintavo: warning: cannot keep the board player in %s\n", dataDir.c_str());
        }
        publish(kept);
    }

    void publish(const KeptPlayer& kept) {
        std::lock_guard<std::mutex> lock(mutex);
        account = kept;
        accountChanged = true;
    }

    void say(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        note = text;
        noteChanged = true;
    }

    // The player of this data folder (KeptPlayer): made on first use, named once a run when
    // --name or the end screen's field gives a name.
    bool player(ScoreServer::Player& out, std::string& error) {
        KeptPlayer kept = readKept(dataDir + PLAYER_FILE);
        if (kept.kept) {
            out = kept.player;
            if (!name.empty() && !named) {
                named = server.rename(out, name, error);
                if (named) {
                    kept.name = name;
                    keep(kept);
                }
            }
            return true;
        }
        named = true;
        if (!server.createPlayer(name, out, error)) {
            return false;
        }
        kept.kept = true;
        kept.player = out;
        kept.name = RankedGame::isPlayerName(out.name) ? RankedGame::trimmedName(out.name) : name;
        kept.skipped = kept.name.empty() && skipped;
        keep(kept);
        return true;
    }

    // What the player chose on the end screen's field or the board panel.
    void carryOut(const PlayerAccount::Order& order) {
        using Kind = PlayerAccount::Order::Kind;
        const qe::FileUtils& files = qe::FileUtils::getInstance();
        KeptPlayer kept = readKept(dataDir + PLAYER_FILE);
        std::string error;
        switch (order.kind) {
            case Kind::Name:
                // A player not made yet is made with it, with the game that waited.
                name = order.name;
                named = false;
                if (kept.kept) {
                    ScoreServer::Player me;
                    player(me, error);
                }
                break;
            case Kind::Skip:
                skipped = true;
                if (kept.kept) {
                    kept.skipped = true;
                    keep(kept);
                }
                break;
            case Kind::Rename:
                if (!kept.kept) {
                    say("Not renamed: no player on the boards yet");
                } else if (server.rename(kept.player, order.name, error)) {
                    name = order.name;
                    named = true;
                    kept.name = order.name;
                    kept.skipped = false;
                    keep(kept);
                    say("Renamed: " + order.name);
                } else {
                    say("Not renamed: " + error);
                }
                break;
            case Kind::Delete: {
                const bool deleted = kept.kept && server.deletePlayer(kept.player, error);
                // A player the server no longer knows is gone as well.
                if (deleted || !kept.kept || server.lastStatus() == 401 || server.lastStatus() == 404) {
                    files.removeFile(dataDir + PLAYER_FILE);
                    name = givenName;
                    named = false;
                    skipped = false;
                    publish(KeptPlayer());
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        asking = mayAsk;
                        asksAgain = mayAsk;
                    }
                    say("Deleted: your name and scores are gone");
                } else {
                    say("Not deleted: " + error);
                }
                break;
            }
        }
    }

    enum class Outcome { Answered, Unreachable };

    // One game to its verdict; its files go once the server has answered.
    Outcome send(const RankedRecording::Finished& game) {
        const qe::FileUtils& files = qe::FileUtils::getInstance();
        std::string replay;
        if (!files.readFile(game.path, replay)) {
            return Outcome::Answered;
        }
        tell("Checking...");
        const std::string board = game.board.empty() ? boardOf(replay) : game.board;
        std::string error;
        ScoreServer::Player me;
        std::string id;
        if (!player(me, error) || !server.submit(me, replay, game.score, id, error)) {
            const int status = server.lastStatus();
            if (status == 0 || status >= 500 || status == 429) {
                tell("Offline: the score is kept and sent later");
                return Outcome::Unreachable;
            }
            if (status == 401) {
                files.removeFile(dataDir + PLAYER_FILE);  // a deleted player: a new one next time
                publish(KeptPlayer());
                tell("Not sent: " + error);
                return Outcome::Unreachable;
            }
            tell("Refused: " + error);
            forget(game);
            return Outcome::Answered;
        }
        ScoreServer::Verdict verdict;
        for (int i = 0; i < POLLS && !stopping; ++i) {
            if (server.verdict(id, verdict, error) && verdict.status != "queued") {
                break;
            }
            std::this_thread::sleep_for(POLL_EVERY);
        }
        if (verdict.status == "rejected") {
            tell("Refused: " + verdict.reason);
        } else if (verdict.status == "verified") {
            ScoreServer::Board standing;
            const bool ranked = server.board(board, me.id, 10, standing, error);
            tell("Verified: " + std::to_string(game.score));
            for (const ScoreServer::Entry& entry : standing.entries) {
                if (ranked && entry.player == me.id) {
                    tell(rankText(board, entry.rank, standing.total));
                }
            }
        } else {
            tell("Sent: the server checks it later");
        }
        forget(game);
        return Outcome::Answered;
    }

    void forget(const RankedRecording::Finished& game) {
        const qe::FileUtils& files = qe::FileUtils::getInstance();
        files.removeFile(game.path);
        files.removeFile(RankedRecording::scorePath(game.path));
    }

    // The player's id, when this data folder has one (the board is then read around it).
    std::string playerId() {
        std::string text;
        if (!qe::FileUtils::getInstance().readFile(dataDir + PLAYER_FILE, text) || text.size() >= 512) {
            return std::string();
        }
        return text.substr(0, text.find(' '));
    }

    OnlineBoards::View fetchBoard(ScoreServer& reader, const std::string& board) {
        OnlineBoards::View view;
        ScoreServer::Board read;
        std::string error;
        const std::string me = playerId();
        if (!reader.board(board, me, 10, read, error)) {
            view.state = OnlineBoards::View::State::Offline;
            view.message = error;
            return view;
        }
        view.state = OnlineBoards::View::State::Ready;
        view.total = read.total;
        for (const ScoreServer::Entry& entry : read.entries) {
            view.rows.push_back({entry.rank, entry.name, entry.score, !me.empty() && entry.player == me});
        }
        return view;
    }

    // Until the queue has an item (true) or the sender stops (false); lock held.
    template <typename Item>
    bool waitForItem(const std::deque<Item>& queue, std::unique_lock<std::mutex>& lock) {
        wake.wait(lock, [this, &queue] { return stopping || !queue.empty(); });
        return !stopping;
    }

    // Boards on a thread of their own: a game's verdict may keep the other waiting a while.
    void runBoards(const std::string& url) {
        ScoreServer reader(url);
        std::unique_lock<std::mutex> lock(mutex);
        while (waitForItem(boardsAsked, lock)) {
            const std::string board = boardsAsked.front();
            boardsAsked.pop_front();
            lock.unlock();
            OnlineBoards::View view = fetchBoard(reader, board);
            lock.lock();
            boardsFetched.emplace_back(board, std::move(view));
        }
    }

    void run() {
        bool retried = false;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // The player's orders first; games wait while the end screen asks for a name.
            wake.wait(lock, [this] { return stopping || !orders.empty() || (!waiting.empty() && !asking); });
            if (stopping) {
                return;
            }
            if (!orders.empty()) {
                const PlayerAccount::Order order = orders.front();
                orders.pop_front();
                lock.unlock();
                carryOut(order);
                lock.lock();
                continue;
            }
            const RankedRecording::Finished game = waiting.front();
            lock.unlock();
            const Outcome outcome = send(game);
            lock.lock();
            if (outcome == Outcome::Answered) {
                waiting.pop_front();
                retried = false;
            } else if (!retried) {
                retried = true;
                wake.wait_for(lock, RETRY_AFTER, [this] { return stopping || !orders.empty(); });
            } else {
                // Left for the next run, with the rest.
                waiting.clear();
            }
        }
    }
};

RankedSender::RankedSender(const std::string& serverUrl, const std::string& dataDir,
                           const std::string& prefix, const std::string& name, bool mayAsk,
                           qe::FrameFeeder* inner)
    : m_shared(std::make_shared<Shared>(serverUrl)), m_inner(inner) {
    m_shared->dataDir = dataDir;
    m_shared->name = name;
    m_shared->givenName = name;
    m_shared->mayAsk = mayAsk && name.empty();
    // Asked once: until the player is named, or chose to stay unnamed.
    const KeptPlayer kept = readKept(dataDir + PLAYER_FILE);
    m_shared->asking = m_shared->mayAsk && kept.name.empty() && !kept.skipped;
    PlayerAccount& account = PlayerAccount::getInstance();
    account.setPlayer(kept.kept, name.empty() ? kept.name : name);
    account.setAsksName(m_shared->asking);
    // What earlier runs could not send.
    for (int n = 1; n <= MAX_WAITING; ++n) {
        RankedRecording::Finished game;
        game.path = prefix + std::to_string(n) + ".txt";
        if (qe::FileUtils::getInstance().isFileExist(game.path) &&
            readScore(RankedRecording::scorePath(game.path), game.score)) {
            m_shared->waiting.push_back(game);
        }
    }
    std::shared_ptr<Shared> shared = m_shared;
    // Detached: a request in flight may take its time-out, and the run does not wait for it
    // to end (the files stay until an answer).
    std::thread([shared] { shared->run(); }).detach();
    std::thread([shared, serverUrl] { shared->runBoards(serverUrl); }).detach();
    OnlineBoards::getInstance().setAvailable(true);
}

RankedSender::~RankedSender() {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->stopping = true;
    m_shared->wake.notify_all();
}

void RankedSender::add(const RankedRecording::Finished& game) {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->waiting.push_back(game);
    m_shared->wake.notify_all();
}

void RankedSender::beforeFrame(unsigned long frame) {
    {
        OnlineBoards& boards = OnlineBoards::getInstance();
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_shared->statusChanged) {
            m_shared->statusChanged = false;
            RankedStatus::getInstance().set(m_shared->status);
        }
        for (auto& fetched : m_shared->boardsFetched) {
            boards.deliver(fetched.first, fetched.second);
        }
        m_shared->boardsFetched.clear();
        for (const std::string& board : boards.takeRequests()) {
            m_shared->boardsAsked.push_back(board);
            m_shared->wake.notify_all();
        }
        PlayerAccount& account = PlayerAccount::getInstance();
        if (m_shared->accountChanged) {
            m_shared->accountChanged = false;
            account.setPlayer(m_shared->account.kept, m_shared->account.name);
        }
        if (m_shared->asksAgain) {
            m_shared->asksAgain = false;
            account.setAsksName(true);
        }
        if (m_shared->noteChanged) {
            m_shared->noteChanged = false;
            account.setNote(m_shared->note);
        }
        for (PlayerAccount::Order& order : account.takeOrders()) {
            if (order.kind == PlayerAccount::Order::Kind::Name || order.kind == PlayerAccount::Order::Kind::Skip) {
                m_shared->asking = false;
            }
            m_shared->orders.push_back(std::move(order));
            m_shared->wake.notify_all();
        }
    }
    if (m_inner != nullptr) {
        m_inner->beforeFrame(frame);
    }
}

double RankedSender::frameTime(unsigned long frame, double measured) {
    return m_inner != nullptr ? m_inner->frameTime(frame, measured) : measured;
}
