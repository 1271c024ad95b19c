// What the game's loudest moments sound like: effects played through the audio manager, the mix
// written by SDL's disk audio driver and its samples read back.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessEngine.h"
#include "ShellTestSupport.h"
#include "mygame/shell/AudioManager.h"
#include "qe/AudioPlayer.h"

namespace {

constexpr int RATE = 44100;
constexpr int CHANNELS = 2;

struct MixStats {
    int peak = 0;         // largest sample magnitude
    double rmsDb = -200;  // of the whole recording, in dB of full scale
    int clippedRuns = 0;  // runs of two or more samples at full scale in one channel
};

MixStats measure(const std::vector<int16_t>& samples) {
    MixStats stats;
    double squares = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int s = samples[i];
        stats.peak = std::max(stats.peak, std::abs(s));
        squares += double(s) * double(s);
        const bool full = s >= 32767 || s <= -32767;
        const bool fullBefore = i >= CHANNELS && (samples[i - CHANNELS] >= 32767 ||
                                                  samples[i - CHANNELS] <= -32767);
        const bool runStarts = i < 2 * CHANNELS || !(samples[i - 2 * CHANNELS] >= 32767 ||
                                                     samples[i - 2 * CHANNELS] <= -32767);
        stats.clippedRuns += (full && fullBefore && runStarts) ? 1 : 0;
    }
    if (!samples.empty() && squares > 0.0) {
        stats.rmsDb = 10.0 * std::log10(squares / double(samples.size()) / (32768.0 * 32768.0));
    }
    return stats;
}

std::ostream& operator<<(std::ostream& os, const MixStats& s) {
    return os << "peak " << s.peak << ", RMS " << s.rmsDb << " dB, " << s.clippedRuns
              << " clipped runs";
}

// The audio player open on the disk driver, writing faster than real time to a file of this
// test; the game's effects and music come from the resource folder.
class AudioMixTest : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        shelltest::freshSettings();
        m_file = qetest::makeTempDir() + "/mix.raw";
        saveEnv("SDL_AUDIODRIVER", "disk");
        saveEnv("SDL_DISKAUDIOFILE", m_file.c_str());
        // A 1024-frame buffer (23 ms of sound) every 8 ms: fast, yet slow enough that a short
        // effect still plays while the test counts the voices.
        saveEnv("SDL_DISKAUDIODELAY", "8");
        ASSERT_TRUE(qe::AudioPlayer::getInstance().open(false)) << "the disk driver opens";
        // As the board does, so no decoding happens between the starts.
        for (const char* file : {"item_evol_to_super.mp3", "enter_to_super.wav", "boom.mp3"}) {
            qe::AudioPlayer::getInstance().preloadEffect(file);
        }
    }

    void TearDown() override {
        qe::AudioPlayer::getInstance().close();
        for (const auto& [name, value] : m_savedEnv) {
            if (value.first) {
                setenv(name.c_str(), value.second.c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    void saveEnv(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_savedEnv.push_back({name, {old != nullptr, old != nullptr ? old : ""}});
        setenv(name, value, 1);
    }

    static std::vector<int16_t> readSamples(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<int16_t> samples(bytes.size() / 2);
        std::copy(bytes.data(), bytes.data() + samples.size() * 2,
                  reinterpret_cast<char*>(samples.data()));
        return samples;
    }

    // Waits until the device has written the given length of sound after the leading silence,
    // closes it and returns that sound.
    std::vector<int16_t> record(double seconds) {
        const std::size_t wanted = std::size_t(seconds * RATE) * CHANNELS;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<int16_t> samples;
        std::size_t first = 0;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            samples = readSamples(m_file);
            first = std::size_t(std::find_if(samples.begin(), samples.end(),
                                             [](int16_t s) { return s != 0; }) -
                                samples.begin());
        } while (samples.size() < first + wanted + 8192 &&
                 std::chrono::steady_clock::now() < deadline);
        qe::AudioPlayer::getInstance().close();
        samples = readSamples(m_file);
        first -= first % CHANNELS;
        if (samples.size() < first + wanted) {
            ADD_FAILURE() << "the disk driver wrote too little";
            return {};
        }
        return std::vector<int16_t>(samples.begin() + long(first),
                                    samples.begin() + long(first + wanted));
    }

    std::string m_file;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_savedEnv;
};

TEST_F(AudioMixTest, TheFeverAndTheEvolutionStartedManyTimesInOneFrameDoNotClip) {
    AudioManager audio;
    shelltest::TraceCapture trace;
    for (int i = 0; i < 20; ++i) {
        audio.playEffect("enter_to_super.wav");
    }
    for (int i = 0; i < 10; ++i) {
        audio.playEffect("item_evol_to_super.mp3");
    }
    EXPECT_EQ(Mix_Playing(-1), 2) << "one channel each";
    EXPECT_EQ(trace.events("sound").size(), 30u) << "every start is traced";

    const MixStats mix = measure(record(1.5));
    EXPECT_LT(mix.peak, 32767) << mix;
    EXPECT_EQ(mix.clippedRuns, 0) << mix;
}

TEST_F(AudioMixTest, TenStartsInOneFrameAreAtMostAFewDbLouderThanOne) {
    AudioManager audio;
    audio.playEffect("item_evol_to_super.mp3");
    const MixStats once = measure(record(1.0));

    ASSERT_TRUE(qe::AudioPlayer::getInstance().open(false));
    qe::AudioPlayer::getInstance().preloadEffect("item_evol_to_super.mp3");
    for (int i = 0; i < 10; ++i) {
        audio.playEffect("item_evol_to_super.mp3");
    }
    const MixStats tenTimes = measure(record(1.0));
    EXPECT_GT(tenTimes.rmsDb, once.rmsDb + 0.5) << once << " / " << tenTimes;
    EXPECT_LT(tenTimes.rmsDb, once.rmsDb + 4.0) << once << " / " << tenTimes;
}

TEST_F(AudioMixTest, TwoBoomsAndTheFeverOverTheMusicDoNotClip) {
    AudioManager audio;
    qe::AudioPlayer::getInstance().playBackgroundMusic("mainmusic.mp3", true);
    // The music's loudest moment (-1.1 dBFS) comes 109 s in.
    ASSERT_EQ(Mix_SetMusicPosition(108.8), 0) << Mix_GetError();
    // The eat-sound limiter lets two booms through; a boom per frame is a boom per frame.
    audio.playEffect("boom.mp3");
    qetest::runFrames(1);
    audio.playEffect("boom.mp3");
    for (int i = 0; i < 20; ++i) {
        audio.playEffect("enter_to_super.wav");
    }
    EXPECT_EQ(Mix_Playing(-1), 3) << "two booms and one fever voice";

    const MixStats mix = measure(record(1.5));
    EXPECT_LT(mix.peak, 32767) << mix;
    EXPECT_EQ(mix.clippedRuns, 0) << mix;
}

}  // namespace
