/*
 * Drives the process-wide audio player on a dummy device and checks it from two sides: what
 * SDL_mixer reports as playing and how loud, and which calls reach the trace. The fixture writes
 * its own sound files and points the resource folder at them. Each test opens the player itself,
 * since muting and the device differ between tests, and reads the trace last because reading
 * closes it. Starts of one effect are joined within an audio frame, so tests that want separate
 * voices end the frame in between.
 */
#include <SDL_mixer.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "qe/AudioPlayer.h"
#include "qe/FileUtils.h"
#include "qe/Settings.h"
#include "qe/Trace.h"

namespace {

using testing::HasSubstr;

// Appends the lowest byte first, as WAV headers and samples need. For example, 44136 (0xac68) in 4
// bytes becomes 68 ac 00 00.
void putLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += char((value >> (8 * i)) & 0xff);
    }
}

// A mono 16-bit PCM WAV file of a quiet square wave.
std::string wavFile(int sampleRate, int samples) {
    std::string data;
    for (int i = 0; i < samples; ++i) {
        // The sample flips between -2048 and 2048 every 50 samples, so at 22050 samples a second
        // the wave has a frequency of 220.5 Hz.
        putLE(data, (i / 50) % 2 ? 0x0800u : 0xf800u, 2);
    }
    std::string wav = "RIFF";
    // The RIFF size counts all that follows this field: 4 bytes of "WAVE", 24 of the format chunk,
    // 8 of the data chunk's header, then the samples.
    putLE(wav, uint32_t(36 + data.size()), 4);
    wav += "WAVEfmt ";
    putLE(wav, 16, 4);
    putLE(wav, 1, 2);  // PCM
    putLE(wav, 1, 2);  // mono
    putLE(wav, uint32_t(sampleRate), 4);
    // Bytes per second: two for each mono sample, so 44100 for a rate of 22050.
    putLE(wav, uint32_t(sampleRate * 2), 4);
    // Bytes per sample frame, followed by bits per sample. Both must agree with the 2 bytes
    // written for each sample above.
    putLE(wav, 2, 2);
    putLE(wav, 16, 2);
    wav += "data";
    putLE(wav, uint32_t(data.size()), 4);
    return wav + data;
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Counts lines, not occurrences: a line that holds the part twice adds one.
int countContaining(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& line : lines) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

// A resource folder with a good effect, a broken one and music, the player open on the dummy
// device, and the trace captured.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = qetest::makeTempDir();
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // and closed before the player can read it. This effect lasts one second, the tune two.
        std::ofstream(m_dir + "/click.wav", std::ios::binary) << wavFile(22050, 22050);
        std::ofstream(m_dir + "/broken.mp3", std::ios::binary) << "this is not an mp3 file";
        std::ofstream(m_dir + "/tune.wav", std::ios::binary) << wavFile(22050, 44100);
        // FileUtils is shared by the whole process, so TearDown must put the former folder back
        // for the tests that follow.
        m_savedResources = qe::FileUtils::getInstance().getResourceDirectory();
        qe::FileUtils::getInstance().setResourceDirectory(m_dir);
        m_trace = m_dir + "/trace.jsonl";
        ASSERT_TRUE(qe::Trace::getInstance().open(m_trace));
    }

    void TearDown() override {
        player().close();
        qe::Trace::getInstance().close();
        qe::FileUtils::getInstance().setResourceDirectory(m_savedResources);
        // The player outlives the fixture, so volume and fade are put back for the next test. The
        // trace is closed by now and gets no lines from this.
        player().setBackgroundMusicVolume(1.0f);
        player().setBackgroundMusicFade(1.0f);
    }

    static qe::AudioPlayer& player() { return qe::AudioPlayer::getInstance(); }

    // Closes the trace before reading so that the file is complete. Call it once, after the last
    // call whose trace matters.
    std::vector<std::string> traceLines() {
        qe::Trace::getInstance().close();
        return readLines(m_trace);
    }

    std::string m_dir;
    std::string m_trace;
    std::string m_savedResources;
};

TEST_F(AudioPlayerTest, EffectsPlayAndAreTraced) {
    ASSERT_TRUE(player().open(false)) << "SDL_AUDIODRIVER=dummy gives a device";
    player().preloadEffect("click.wav");
    EXPECT_TRUE(player().isEffectPreloaded("click.wav"));
    const unsigned first = player().playEffect("click.wav");
    // Without this the second start would join the first one's voice, and only one channel would
    // play.
    player().endFrame();
    const unsigned second = player().playEffect("click.wav", false, 1.0f, -0.5f, 0.5f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(Mix_Playing(-1), 2) << "started in two frames, the same effect plays twice at once";

    const std::vector<std::string> lines = traceLines();
    EXPECT_EQ(countContaining(lines, "\"event\":\"sound\",\"file\":\"click.wav\""), 2);
}

TEST_F(AudioPlayerTest, EveryEffectStartsEvenWhenAllChannelsAreBusy) {
    ASSERT_TRUE(player().open(false));
    // Forty starts meet 32 channels, so the last eight find them all busy and must still get an id
    // and a trace line. Ending the frame each time keeps the starts from joining into one voice.
    for (int i = 0; i < 40; ++i) {
        EXPECT_NE(player().playEffect("click.wav", true), 0u) << "effect " << i;
        player().endFrame();
    }
    EXPECT_EQ(Mix_Playing(-1), 32);
    EXPECT_EQ(countContaining(traceLines(), "\"event\":\"sound\""), 40);
}

// The channels that play, with the volume of each.
std::vector<int> playingVolumes() {
    std::vector<int> volumes;
    // An argument of -1 makes both Mix_AllocateChannels and Mix_Volume report the current value
    // without changing it.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        if (Mix_Playing(channel) != 0) {
            volumes.push_back(Mix_Volume(channel, -1));
        }
    }
    return volumes;
}

TEST_F(AudioPlayerTest, StartsOfOneEffectInOneFramePlayAsOneVoice) {
    ASSERT_TRUE(player().open(false));
    const unsigned once = player().playEffect("click.wav");
    // The volume of a voice started once is the measure for the joined voice below.
    const int single = playingVolumes().at(0);
    player().stopAllEffects();

    std::set<unsigned> ids{once};
    for (int i = 0; i < 10; ++i) {
        ids.insert(player().playEffect("click.wav"));
    }
    ids.insert(player().playEffect("tune.wav"));
    // One id from the first start, ten from the joined ones and one from the tune make 12.
    EXPECT_EQ(ids.size(), 12u) << "every start gets its own id";
    EXPECT_EQ(ids.count(0u), 0u);

    const std::vector<int> volumes = playingVolumes();
    ASSERT_EQ(volumes.size(), 2u) << "one voice per file";
    // The order of the channels is not assumed: the louder of the two voices is taken as the
    // joined one.
    const int joined = std::max(volumes[0], volumes[1]);
    EXPECT_GT(joined, single) << "ten starts are a little louder than one";
    // 3 dB is a factor of about 1.41 in amplitude. A single volume of 50 would allow up to 71.
    EXPECT_LE(joined, int(std::lround(single * 1.42))) << "by no more than 3 dB";

    // The next frame starts a new voice that overlaps the first.
    player().endFrame();
    player().playEffect("click.wav");
    // The joined voice, the tune and the new voice.
    EXPECT_EQ(Mix_Playing(-1), 3);
    // A joined voice stopped in the same frame is started again.
    player().stopAllEffects();
    player().playEffect("click.wav");
    EXPECT_EQ(Mix_Playing(-1), 1);

    // One start alone, ten joined, one in the next frame and one after the stop make 13; the tune
    // has another file name.
    EXPECT_EQ(countContaining(traceLines(), "\"event\":\"sound\",\"file\":\"click.wav\""), 13)
        << "each start is traced";
}

TEST_F(AudioPlayerTest, ADirectorFrameEndsTheAudioFrame) {
    ASSERT_TRUE(player().open(false));
    player().playEffect("click.wav");
    // The test does not call endFrame itself: if a director frame did not do so, the second start
    // would join the first and one channel would play.
    qetest::runFrames(1);
    player().playEffect("click.wav");
    EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(AudioPlayerTest, ABrokenOrMissingSoundPlaysNothingAndIsLoggedOnce) {
    ASSERT_TRUE(player().open(false));
    testing::internal::CaptureStderr();
    // The broken file is asked for as an effect, a preload and music, three times over, to show
    // that neither repeating nor the kind of call adds log lines.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(player().playEffect("broken.mp3"), 0u);
        EXPECT_EQ(player().playEffect("nowhere.wav"), 0u);
        player().preloadEffect("broken.mp3");
        player().playBackgroundMusic("broken.mp3", true);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(player().isEffectPreloaded("broken.mp3"));
    EXPECT_FALSE(player().isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);

    // One line per file and kind, however often it was asked for.
    EXPECT_EQ(countContaining({log}, "cannot decode the sound broken.mp3"), 1);
    // (The decoder library may add notes of its own.)
    std::istringstream logLines(log);
    // The count above sees the whole log as one element and so shows only that the message is
    // there. Counting the lines that begin with "audio: " shows there is one for each of the two
    // files.
    int ours = 0;
    for (std::string line; std::getline(logLines, line);) {
        ours += line.rfind("audio: ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(ours, 2) << log;
    EXPECT_THAT(log, HasSubstr("nowhere.wav"));

    // The game carries on: a good effect still plays.
    EXPECT_NE(player().playEffect("click.wav"), 0u);
    // Only the good effect is traced; the failed starts leave no sound event.
    EXPECT_EQ(countContaining(traceLines(), "\"event\":\"sound\""), 1);
}

TEST_F(AudioPlayerTest, MusicCallsAreTracedAndTheVolumeIsKept) {
    ASSERT_TRUE(player().open(false));
    player().preloadBackgroundMusic("tune.wav");
    // Set before any music plays, so the volume has to be remembered and applied when playing
    // starts.
    player().setBackgroundMusicVolume(0.0f);
    player().playBackgroundMusic("tune.wav", false);
    EXPECT_TRUE(player().isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), 0) << "music started later keeps the volume";
    // Values above 1 are cut to 1, and the trace below shows the cut value, not 2.
    player().setBackgroundMusicVolume(2.0f);
    EXPECT_FLOAT_EQ(player().getBackgroundMusicVolume(), 1.0f);
    EXPECT_GT(Mix_VolumeMusic(-1), 0);
    EXPECT_LT(Mix_VolumeMusic(-1), MIX_MAX_VOLUME) << "full volume is mixed with headroom";
    player().stopBackgroundMusic();
    EXPECT_FALSE(player().isBackgroundMusicPlaying());
    // Stopped without releasing: it plays again from the cache.
    player().playBackgroundMusic("tune.wav", true);
    EXPECT_TRUE(player().isBackgroundMusicPlaying());

    const std::vector<std::string> music = [&] {
        std::vector<std::string> out;
        for (const std::string& line : traceLines()) {
            if (line.find("\"event\":\"music\"") != std::string::npos) {
                // Keeps only the text from the action on, so the comparison does not depend on the
                // fields before it.
                out.push_back(line.substr(line.find("\"action\"")));
            }
        }
        return out;
    }();
    EXPECT_THAT(music, testing::ElementsAre("\"action\":\"preload\",\"file\":\"tune.wav\"}",
                                            "\"action\":\"volume\",\"volume\":0}",
                                            "\"action\":\"play\",\"file\":\"tune.wav\"}",
                                            "\"action\":\"volume\",\"volume\":1}",
                                            "\"action\":\"stop\",\"file\":\"tune.wav\"}",
                                            "\"action\":\"play\",\"file\":\"tune.wav\"}"));
}

// The fade turns the music down under its volume, writes no trace line (it changes every frame
// of a fade) and is gone when music starts again.
TEST_F(AudioPlayerTest, MusicFadesUnderItsVolumeUntilMusicStartsAgain) {
    ASSERT_TRUE(player().open(false));
    player().playBackgroundMusic("tune.wav", true);
    const int full = Mix_VolumeMusic(-1);
    // With a very small full volume, a half and a quarter would be too close to tell apart within
    // the tolerance of one step.
    ASSERT_GT(full, 8);
    player().setBackgroundMusicFade(0.5f);
    EXPECT_NEAR(Mix_VolumeMusic(-1), full / 2, 1);
    player().setBackgroundMusicVolume(0.5f);
    // From a full volume of 100, for example, the fade alone gives 50 and both halves together
    // give 25.
    EXPECT_NEAR(Mix_VolumeMusic(-1), full / 4, 1) << "the volume and the fade multiply";
    // A negative fade is cut to 0, which is also what the getter returns.
    player().setBackgroundMusicFade(-1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_FLOAT_EQ(player().getBackgroundMusicFade(), 0.0f);
    player().stopBackgroundMusic();
    player().playBackgroundMusic("tune.wav", true);
    EXPECT_FLOAT_EQ(player().getBackgroundMusicFade(), 1.0f);
    // The volume of 0.5 survives the stop and the restart, while the fade is back at 1, so half of
    // the full volume is left.
    EXPECT_NEAR(Mix_VolumeMusic(-1), full / 2, 1);
    int volumeLines = 0;
    for (const std::string& line : traceLines()) {
        volumeLines += line.find("\"action\":\"volume\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(volumeLines, 1) << "only the volume call is traced";
}

TEST_F(AudioPlayerTest, MutedTheDeviceIsSilentButTheGameSeesNoDifference) {
    const std::string data = qetest::makeTempDir();
    // Settings are opened on a fresh folder so that the check for pending writes below can show
    // whether muting stored anything.
    qe::Settings::getInstance().open(data);
    ASSERT_TRUE(player().open(true));
    player().playBackgroundMusic("tune.wav", true);
    EXPECT_NE(player().playEffect("click.wav"), 0u);
    // The mixer is at zero while the player still reports full volume to the game.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_FLOAT_EQ(player().getBackgroundMusicVolume(), 1.0f);
    EXPECT_FALSE(qe::Settings::getInstance().hasPendingWrites()) << "muting is no setting";
    EXPECT_EQ(countContaining(traceLines(), "\"event\":\"sound\""), 1);
}

TEST_F(AudioPlayerTest, WithoutADeviceTheTraceIsTheSame) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because setenv may invalidate the pointer from getenv. The pointer is
    // afterwards used only to tell an unset variable from an empty one.
    const std::string savedDriver = saved != nullptr ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    const bool opened = player().open(false);
    testing::internal::GetCapturedStderr();
    if (saved != nullptr) {
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    // Checked only after the variable is restored, since a failed assertion leaves the test at
    // once and would pass the wrong driver on to later tests.
    ASSERT_FALSE(opened);

    testing::internal::CaptureStderr();
    player().preloadBackgroundMusic("tune.wav");
    player().playBackgroundMusic("tune.wav", true);
    EXPECT_NE(player().playEffect("click.wav"), 0u);
    // A missing file gives 0 without a device too, so an id still tells whether the sound could be
    // used.
    EXPECT_EQ(player().playEffect("nowhere.wav"), 0u);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(player().isBackgroundMusicPlaying());

    const std::vector<std::string> lines = traceLines();
    EXPECT_EQ(countContaining(lines, "\"event\":\"sound\",\"file\":\"click.wav\""), 1);
    // Together with the count above, this shows that the click is the only effect traced and the
    // missing file left nothing.
    EXPECT_EQ(countContaining(lines, "\"event\":\"sound\""), 1);
    // The play call is traced although no music is playing.
    EXPECT_EQ(countContaining(lines, "\"action\":\"play\""), 1);
    EXPECT_EQ(countContaining(lines, "\"action\":\"preload\""), 1);
}

}  // namespace
