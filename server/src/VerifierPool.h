#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Storage.h"
#include "Verifier.h"

/// The workers that verify queued games: each takes the oldest game nobody holds from the
/// storage (any server's submission, when several share one PostgreSQL), plays it in a process
/// of its own and records the verdict. A submission wakes one at once; otherwise they look again
/// every few hundred milliseconds, for games other servers queued.
class VerifierPool {
public:
    VerifierPool(Storage& storage, Verifier verifier, int workers);
    ~VerifierPool();

    void start();
    /// Wakes a worker: a game was queued.
    void notify();
    /// Stops the running verifications (their games stay queued) and joins the workers.
    void stop();

    /// Games judged since start, for the log.
    long long finished() const { return m_finished.load(); }

private:
    void work(int index);
    bool verifyOne(const std::string& worker);

    Storage& m_storage;
    Verifier m_verifier;
    int m_workers;
    std::string m_name;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_pending = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<long long> m_finished{0};
};
