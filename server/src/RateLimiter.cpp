/*
 * Limits calls per key with token buckets: each key starts with a full burst, regains tokens with
 * time and pays one per allowed call. Refill is computed when a key is next seen, so no timer
 * runs. One mutex guards the table, and allow() already holds it when it calls forgetIdle().
 */
#include "RateLimiter.h"

#include <algorithm>

RateLimiter::RateLimiter(double rate, double burst, std::size_t maxKeys)
    : m_rate(rate), m_burst(burst), m_maxKeys(maxKeys) {}

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    if (m_rate <= 0.0) {
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_buckets.find(key);
    if (found == m_buckets.end()) {
        if (m_buckets.size() >= m_maxKeys) {
            forgetIdle(now);
        }
        found = m_buckets.emplace(key, Bucket{m_burst, now}).first;
    }
    Bucket& bucket = found->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    // At rate 20 and burst 60, an empty bucket holds 10 tokens after 0.5 s and stays at 60 from 3
    // s on.
    bucket.tokens = std::min(m_burst, bucket.tokens + std::max(0.0, elapsed) * m_rate);
    bucket.updated = now;
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::forgetIdle(Clock::time_point now) {
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.updated).count();
        // A bucket that would be full again equals a new one, so dropping it changes no answer.
        if (it->second.tokens + elapsed * m_rate >= m_burst) {
            it = m_buckets.erase(it);
        } else {
            ++it;
        }
    }
    // Every key busy at once (an attack from many addresses): start over rather than grow.
    if (m_buckets.size() >= m_maxKeys) {
        m_buckets.clear();
    }
}
