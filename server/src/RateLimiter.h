#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

/// Token buckets, one per key (a client's address, a player): each holds up to burst tokens,
/// refilled at rate a second; a request takes one or is refused. A rate of 0 lets everything
/// through. The table is bounded: past its size, full (idle) buckets are forgotten first.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double rate, double burst, std::size_t maxKeys);

    bool allow(const std::string& key) { return allow(key, Clock::now()); }
    bool allow(const std::string& key, Clock::time_point now);

private:
    struct Bucket {
        double tokens = 0.0;
        Clock::time_point updated;
    };

    void forgetIdle(Clock::time_point now);

    double m_rate;
    double m_burst;
    std::size_t m_maxKeys;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};
