#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qe {

/// A look-ahead peak limiter for interleaved signed 16-bit audio, run in place on the mixed
/// output. The sources are mixed below full scale; the limiter raises the sum by a fixed makeup
/// gain and turns it down smoothly wherever that would pass the ceiling, so the output never
/// reaches it and never clips.
///
/// The gain for each frame is the mean, over the look-ahead window, of a windowed minimum of the
/// gains the frames in that window need, so every frame gets at most the gain it needs: the gain
/// ramps down over the window before a peak, holds, and recovers with the release time. The
/// output is the input delayed by lookaheadFrames().
class OutputLimiter {
public:
    /// makeupGain > 0 (linear); ceiling in (0, 1] of full scale; times in seconds.
    OutputLimiter(int channels, int sampleRate, float makeupGain, float ceiling,
                  float lookaheadSeconds = 0.0015f, float releaseSeconds = 0.08f);

    /// Limits frames interleaved frames of samples in place. Allocates nothing.
    void process(int16_t* samples, std::size_t frames);

    int channels() const { return m_channels; }
    int lookaheadFrames() const { return m_lookahead; }
    /// The gain (below the makeup gain) applied to the last frame written out, 1 when idle.
    float lastGain() const { return m_lastGain; }
    /// Frames processed so far, and how many of them the limiter turned down (gain below
    /// LIMITING_GAIN): the share of time it works.
    std::uint64_t framesProcessed() const;
    std::uint64_t limitedFrames() const { return m_limitedFrames; }
    static constexpr float LIMITING_GAIN = 0.98855f;  // -0.1 dB

private:
    struct Need {
        uint64_t frame;
        float gain;
    };

    float neededGain(const int16_t* frame) const;
    float windowMinimum(float need);

    int m_channels;
    int m_lookahead;  // L: the delay, and the window is L + 1 frames
    float m_makeup;
    float m_ceiling;
    float m_release;  // per-frame recovery towards 1

    uint64_t m_frame = 0;
    std::vector<int16_t> m_delay;  // L frames, the slot of frame n holds frame n - L
    // The needed gains of the window in increasing order of frame and value (a monotonic queue
    // kept in a ring), so the window's minimum is at the front.
    std::vector<Need> m_needs;
    std::size_t m_needsFront = 0;
    std::size_t m_needsSize = 0;
    float m_held = 1.0f;          // the windowed minimum with release, for the newest frame
    std::vector<float> m_smooth;  // the last L + 1 held gains, averaged for the output frame
    double m_smoothSum = 0.0;
    float m_lastGain = 1.0f;
    std::uint64_t m_limitedFrames = 0;
};

}  // namespace qe
