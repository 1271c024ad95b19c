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

}  // namespace

struct RankedSender::Shared {
    ScoreServer server;
    std::string dataDir;
    std::string name;
    bool named = false;  // the kept player's name was set this run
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

    // The player of this data folder: "ID TOKEN" on one line; made on first use, named once a
    // run when --name gives a name.
    bool player(ScoreServer::Player& out, std::string& error) {
        const qe::FileUtils& files = qe::FileUtils::getInstance();
        std::string text;
        if (files.readFile(dataDir + PLAYER_FILE, text) && text.size() < 512) {
            const std::size_t space = text.find(' ');
            const std::size_t end = text.find('\n');
            if (space != std::string::npos && end != std::string::npos && space < end) {
                out.id = text.substr(0, space);
                out.token = text.substr(space + 1, end - space - 1);
                if (!name.empty() && !named) {
                    named = server.rename(out, name, error);
                }
                return true;
            }
        }
        named = true;
        if (!server.createPlayer(name, out, error)) {
            return false;
        }
        if (!files.writeFileAtomically(dataDir + PLAYER_FILE, out.id + " " + out.token + "\n", true)) {
            std::fprintf(stderr, "quintavo: warning: cannot keep the board player in %s\n", dataDir.c_str());
        }
        return true;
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
        while (waitForItem(waiting, lock)) {
            const RankedRecording::Finished game = waiting.front();
            lock.unlock();
            const Outcome outcome = send(game);
            lock.lock();
            if (outcome == Outcome::Answered) {
                waiting.pop_front();
                retried = false;
            } else if (!retried) {
                retried = true;
                wake.wait_for(lock, RETRY_AFTER, [this] { return stopping; });
            } else {
                // Left for the next run, with the rest.
                waiting.clear();
            }
        }
    }
};

RankedSender::RankedSender(const std::string& serverUrl, const std::string& dataDir,
                           const std::string& prefix, const std::string& name, qe::FrameFeeder* inner)
    : m_shared(std::make_shared<Shared>(serverUrl)), m_inner(inner) {
    m_shared->dataDir = dataDir;
    m_shared->name = name;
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
    }
    if (m_inner != nullptr) {
        m_inner->beforeFrame(frame);
    }
}

double RankedSender::frameTime(unsigned long frame, double measured) {
    return m_inner != nullptr ? m_inner->frameTime(frame, measured) : measured;
}
