#pragma once

#include <cmath>
#include <cstdint>

namespace qe::tween {

// Interval actions land exactly on their target at t = 1, whatever rounding a + (b − a)·t has.
inline float lerp(float from, float to, float t) { return t >= 1.0f ? to : from + (to - from) * t; }

inline uint8_t lerp(uint8_t from, uint8_t to, float t) {
    if (t >= 1.0f) {
        return to;
    }
    const float v = float(from) + (float(to) - float(from)) * t;
    return uint8_t(std::lround(std::fmin(std::fmax(v, 0.0f), 255.0f)));
}

}  // namespace qe::tween
