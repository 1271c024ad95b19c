/*
 * Runs a set of threads that take queued games from the storage, unpack and play each through the
 * verifier, and store the verdict. The claim with its lease decides who plays a game; m_pending
 * only tells sleeping workers to look sooner. m_stopping ends the worker loops and is also the
 * cancel flag handed to a running verification. stop joins the threads, and the destructor calls
 * it, so no worker outlives the members it uses.
 */
#include "VerifierPool.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "Gzip.h"
#include "Limits.h"
#include "Secrets.h"

namespace {

constexpr auto IDLE_POLL = std::chrono::milliseconds(250);
constexpr auto FAULT_PAUSE = std::chrono::seconds(1);

// Wall-clock time: servers on several machines may claim from one database, and a steady clock's
// zero differs between machines.
long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

VerifierPool::VerifierPool(Storage& storage, Verifier verifier, int workers)
    : m_storage(storage), m_verifier(std::move(verifier)), m_workers(workers) {
    // Unique among every process on the database: a claim names the worker that holds it.
    char host[256] = {};
    // One byte less than the buffer, so the last stays zero and a cut-off name still ends.
    gethostname(host, sizeof host - 1);
    m_name = std::string(host) + ":" + std::to_string(getpid()) + ":" + Secrets::randomId(6);
}

VerifierPool::~VerifierPool() {
    stop();
}

void VerifierPool::start() {
    for (int i = 0; i < m_workers; ++i) {
        m_threads.emplace_back([this, i] { work(i); });
    }
}

void VerifierPool::notify() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pending;
    }
    m_wake.notify_one();
}

void VerifierPool::stop() {
    // Set before the wake-up, so that woken workers find it true. It is never reset: threads
    // started afterwards would end at once.
    m_stopping = true;
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    m_threads.clear();
}

void VerifierPool::work(int index) {
    const std::string worker = m_name + ":" + std::to_string(index);
    while (!m_stopping) {
        bool worked = false;
        // A failure of one verification (out of memory, say) is logged; the worker goes on, and
        // the game it held comes free when its lease ends.
        try {
            worked = verifyOne(worker);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "verify: worker %s: %s\n", worker.c_str(), error.what());
            std::this_thread::sleep_for(FAULT_PAUSE);
        }
        if (worked) {
            continue;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        // A notice that comes while the workers are busy stays counted in m_pending, so the next
        // one to get here goes straight on.
        m_wake.wait_for(lock, IDLE_POLL, [this] { return m_stopping || m_pending > 0; });
        if (m_pending > 0) {
            --m_pending;
        }
    }
}

// One game taken, played and judged; false when there was none (or the storage failed).
bool VerifierPool::verifyOne(const std::string& worker) {
    Storage::Claim claim;
    // Held for longer than any verification may run: no second worker takes a game still playing.
    const long long lease = (m_verifier.options().wallSeconds + Limits::CLAIM_MARGIN_SECONDS) * 1000LL;
    Status status = m_storage.claimGame(worker, nowMs(), lease, claim);
    if (!status.isOk()) {
        // NotFound is the ordinary empty queue: no log line and no pause.
        if (status.code() != Status::Code::NotFound) {
            std::fprintf(stderr, "verify: cannot take a queued game: %s\n", status.message().c_str());
            std::this_thread::sleep_for(FAULT_PAUSE);
        }
        return false;
    }
    std::string text;
    std::string reason;
    bool overLimit = false;
    Storage::Verdict verdict;
    Verifier::Run run;
    bool cancelled = false;
    // A replay that does not unpack within the limit gets a verdict like any other, with run left
    // at zero cost.
    if (!Gzip::decompress(claim.replay, Limits::REPLAY_TEXT_BYTES, text, reason, overLimit)) {
        verdict.reason = "does not parse: the stored replay " + reason;
    } else {
        verdict = m_verifier.verify(text, claim.board, claim.claimed, &m_stopping, run, cancelled);
    }
    if (cancelled || run.serverFault) {
        m_storage.releaseClaim(claim.id, worker);
        if (run.serverFault) {
            std::fprintf(stderr, "verify: game %s stays queued: %s\n", claim.id.c_str(), verdict.reason.c_str());
            std::this_thread::sleep_for(FAULT_PAUSE);
        }
        // After a server fault the worker looks again at once, the pause having kept it from
        // spinning on the same game. After a cancel, false leads to the wait, which m_stopping
        // ends.
        return !cancelled;
    }
    status = m_storage.finishGame(claim.id, worker, verdict);
    if (!status.isOk()) {
        std::fprintf(stderr, "verify: game %s: verdict not stored: %s\n", claim.id.c_str(), status.message().c_str());
        return true;
    }
    ++m_finished;
    std::fprintf(stderr, "verify: game %s %s %s score %s claimed %lld cpu %.3f s wall %.3f s%s%s\n",
                 claim.id.c_str(), claim.board.c_str(), verdict.verified ? "verified" : "rejected",
                 verdict.score ? std::to_string(*verdict.score).c_str() : "-", claim.claimed, run.cpuSeconds,
                 run.wallSeconds, verdict.verified ? "" : ": ", verdict.reason.c_str());
    return true;
}
