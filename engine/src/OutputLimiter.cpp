#include "qe/OutputLimiter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qe {

namespace {

constexpr float FULL_SCALE = 32768.0f;

}  // namespace

OutputLimiter::OutputLimiter(int channels, int sampleRate, float makeupGain, float ceiling,
                             float lookaheadSeconds, float releaseSeconds)
    : m_channels(std::max(1, channels)),
      m_lookahead(std::max(1, int(std::lround(lookaheadSeconds * float(sampleRate))))),
      m_makeup(makeupGain),
      m_ceiling(std::clamp(ceiling, 0.0f, 1.0f)),
      m_release(1.0f - std::exp(-1.0f / std::max(1.0f, releaseSeconds * float(sampleRate)))),
      m_delay(std::size_t(m_lookahead) * std::size_t(m_channels), 0),
      m_needs(std::size_t(m_lookahead) + 1),
      m_smooth(std::size_t(m_lookahead) + 1, 1.0f),
      m_smoothSum(double(m_lookahead) + 1.0) {}

float OutputLimiter::neededGain(const int16_t* frame) const {
    int peak = 0;
    for (int c = 0; c < m_channels; ++c) {
        peak = std::max(peak, std::abs(int(frame[c])));
    }
    const float level = float(peak) / FULL_SCALE * m_makeup;
    return level > m_ceiling ? m_ceiling / level : 1.0f;
}

float OutputLimiter::windowMinimum(float need) {
    const std::size_t capacity = m_needs.size();
    // The window is this frame and the L before it.
    while (m_needsSize > 0 && m_needs[m_needsFront].frame + uint64_t(m_lookahead) < m_frame) {
        m_needsFront = (m_needsFront + 1) % capacity;
        --m_needsSize;
    }
    // Older needs that are not lower than the new one can never be the minimum again.
    while (m_needsSize > 0 &&
           m_needs[(m_needsFront + m_needsSize - 1) % capacity].gain >= need) {
        --m_needsSize;
    }
    m_needs[(m_needsFront + m_needsSize) % capacity] = {m_frame, need};
    ++m_needsSize;
    return m_needs[m_needsFront].gain;
}

std::uint64_t OutputLimiter::framesProcessed() const { return m_frame; }

void OutputLimiter::process(int16_t* samples, std::size_t frames) {
    const std::size_t window = m_smooth.size();
    const std::size_t channels = std::size_t(m_channels);
    for (std::size_t i = 0; i < frames; ++i, ++m_frame) {
        int16_t* frame = samples + i * channels;

        // Held gain: at most what any frame of the window needs, recovering slowly after.
        const float released = m_held + (1.0f - m_held) * m_release;
        m_held = std::min(windowMinimum(neededGain(frame)), released);

        // The output frame (L frames old) lies in the window of each of the last L + 1 held
        // gains, so their mean is at most the gain it needs.
        const std::size_t slot = std::size_t(m_frame % window);
        m_smoothSum += double(m_held) - double(m_smooth[slot]);
        m_smooth[slot] = m_held;
        if (slot == 0) {
            // Recomputed once per window so rounding never builds up.
            m_smoothSum = 0.0;
            for (const float g : m_smooth) {
                m_smoothSum += double(g);
            }
        }
        const float gain = std::min(1.0f, float(m_smoothSum / double(window)));
        m_lastGain = gain;
        // Under a tenth of a decibel (the tail of a recovery) is not counted as limiting.
        m_limitedFrames += gain < LIMITING_GAIN ? 1 : 0;

        int16_t* delayed = m_delay.data() + std::size_t(m_frame % uint64_t(m_lookahead)) * channels;
        const float scale = m_makeup * gain;
        const float limit = m_ceiling * FULL_SCALE;
        for (std::size_t c = 0; c < channels; ++c) {
            const float out = std::clamp(float(delayed[c]) * scale, -limit, limit);
            delayed[c] = std::exchange(frame[c], int16_t(std::lround(out)));
        }
    }
}

}  // namespace qe
