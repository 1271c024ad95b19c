#include "qe/OutputLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr float MAKEUP = 2.0f;
constexpr float CEILING = 0.891f;
constexpr double PI = 3.14159265358979323846;

// Stereo frames of a sine on both channels (the right one inverted), amplitude in full scale.
std::vector<int16_t> sine(int frames, double hz, double amplitude) {
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * PI * hz * i / RATE);
        out.push_back(int16_t(std::lround(v)));
        out.push_back(int16_t(std::lround(-v)));
    }
    return out;
}

std::vector<int16_t> concat(std::vector<int16_t> a, const std::vector<int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int peakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (const int16_t s : samples) {
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

// Runs of two or more equal samples at the signal's peak level in one channel: the flat tops
// a hard clipper leaves.
int flatTops(const std::vector<int16_t>& samples, int channels) {
    const int peak = peakOf(samples);
    int runs = 0;
    for (int c = 0; c < channels; ++c) {
        for (std::size_t i = std::size_t(c) + std::size_t(channels); i < samples.size();
             i += std::size_t(channels)) {
            const int16_t now = samples[i];
            const int16_t before = samples[i - std::size_t(channels)];
            runs += (now == before && std::abs(int(now)) == peak) ? 1 : 0;
        }
    }
    return runs;
}

TEST(OutputLimiterTest, AQuietSignalOnlyGetsTheMakeupGainAndTheDelay) {
    qe::OutputLimiter limiter(2, RATE, MAKEUP, CEILING);
    const std::vector<int16_t> input = sine(4000, 440.0, 0.3);
    std::vector<int16_t> output = input;
    limiter.process(output.data(), 4000);
    const std::size_t delay = std::size_t(limiter.lookaheadFrames()) * 2;
    ASSERT_GT(delay, 0u);
    for (std::size_t i = 0; i < delay; ++i) {
        ASSERT_EQ(output[i], 0) << "the look-ahead starts with silence";
    }
    for (std::size_t i = delay; i < output.size(); ++i) {
        ASSERT_NEAR(output[i], 2 * input[i - delay], 1) << "sample " << i;
    }
    EXPECT_FLOAT_EQ(limiter.lastGain(), 1.0f);
}

TEST(OutputLimiterTest, ALoudSignalStaysBelowTheCeilingWithoutFlatTops) {
    // Quiet, then a sudden sum far above full scale after the makeup gain, then quiet again.
    const std::vector<int16_t> input = concat(
        concat(sine(2000, 220.0, 0.1), sine(8000, 220.0, 0.95)), sine(2000, 1000.0, 0.1));
    std::vector<int16_t> output = input;
    qe::OutputLimiter limiter(2, RATE, MAKEUP, CEILING);
    limiter.process(output.data(), output.size() / 2);

    const int ceiling = int(CEILING * 32768.0f);
    EXPECT_LE(peakOf(output), ceiling);
    EXPECT_GT(peakOf(output), ceiling * 9 / 10) << "the loud part is turned down, not squashed";
    EXPECT_EQ(flatTops(output, 2), 0);
}

TEST(OutputLimiterTest, TheGainMovesSmoothlyAndRecovers) {
    qe::OutputLimiter limiter(1, RATE, MAKEUP, CEILING);
    const int window = limiter.lookaheadFrames() + 1;
    // A single full-scale click in a quiet mono signal.
    std::vector<int16_t> input(RATE / 2, 1000);
    input[1000] = 32767;
    float before = 1.0f;
    float lowest = 1.0f;
    float largestStep = 0.0f;
    for (int16_t& sample : input) {
        limiter.process(&sample, 1);
        largestStep = std::max(largestStep, std::abs(limiter.lastGain() - before));
        before = limiter.lastGain();
        lowest = std::min(lowest, before);
    }
    EXPECT_NEAR(lowest, CEILING / MAKEUP, 0.01f) << "the click got the gain it needs";
    EXPECT_LE(largestStep, 1.0f / float(window) + 1e-4f) << "no step in the gain: no click";
    EXPECT_GT(limiter.lastGain(), 0.99f) << "half a second later the gain is back";
}

TEST(OutputLimiterTest, BuffersOfAnySizeGiveTheSameOutput) {
    const std::vector<int16_t> input = sine(6000, 330.0, 0.8);
    std::vector<int16_t> whole = input;
    qe::OutputLimiter once(2, RATE, MAKEUP, CEILING);
    once.process(whole.data(), 6000);

    std::vector<int16_t> pieces = input;
    qe::OutputLimiter inPieces(2, RATE, MAKEUP, CEILING);
    const std::size_t sizes[] = {1, 7, 64, 1024, 333};
    std::size_t frame = 0;
    for (std::size_t i = 0; frame < 6000; ++i) {
        const std::size_t n = std::min(sizes[i % 5], 6000 - frame);
        inPieces.process(pieces.data() + frame * 2, n);
        frame += n;
    }
    EXPECT_EQ(whole, pieces);
}

}  // namespace

// The share of time the limiter works is counted: a quiet signal is never turned down, a loud
// one is for about the time it is loud.
TEST(OutputLimiterTest, CountsTheFramesItTurnsDown) {
    qe::OutputLimiter quiet(2, RATE, MAKEUP, CEILING);
    std::vector<int16_t> q = sine(RATE / 2, 440.0, 0.2);
    quiet.process(q.data(), q.size() / 2);
    EXPECT_EQ(quiet.framesProcessed(), std::uint64_t(RATE / 2));
    EXPECT_EQ(quiet.limitedFrames(), 0u);

    qe::OutputLimiter loud(2, RATE, MAKEUP, CEILING);
    std::vector<int16_t> l = concat(sine(RATE / 2, 440.0, 0.9), sine(RATE / 2, 440.0, 0.1));
    loud.process(l.data(), l.size() / 2);
    EXPECT_GT(loud.limitedFrames(), std::uint64_t(RATE / 2 * 9 / 10));
    // The release brings the gain back within a tenth of a decibel some 0.3 s after the loud half.
    EXPECT_LT(loud.limitedFrames(), std::uint64_t(RATE / 2 + RATE * 4 / 10)) << "it recovers after the loud half";
}
