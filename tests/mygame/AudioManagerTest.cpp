#include "mygame/shell/AudioManager.h"

#include <string>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "ShellTestSupport.h"
#include "qe/AudioPlayer.h"
#include "qe/Settings.h"

namespace {

class AudioManagerTest : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        qe::AudioPlayer::getInstance().open(false);
        dir = shelltest::freshSettings();
    }
    void TearDown() override { qe::AudioPlayer::getInstance().close(); }

    // The app quits and comes back: the store is written out and read again.
    void restart() {
        qe::Settings::getInstance().flush();
        qe::Settings::getInstance().open(dir);
    }

    std::string dir;
};

}  // namespace

TEST_F(AudioManagerTest, FirstLaunchHasBothSwitchesOnAndFullMusicVolume) {
    qe::AudioPlayer::getInstance().setBackgroundMusicVolume(0.25f);
    AudioManager audio;
    EXPECT_TRUE(audio.soundOn);
    EXPECT_TRUE(audio.musicOn);
    EXPECT_EQ(qe::AudioPlayer::getInstance().getBackgroundMusicVolume(), 1.0f);
}

TEST_F(AudioManagerTest, SwitchesArePersistedAcrossARestart) {
    {
        AudioManager audio;
        audio.OnOffMusic(false);
        audio.OnOffSound(false);
    }
    restart();
    qe::AudioPlayer::getInstance().setBackgroundMusicVolume(1.0f);
    {
        AudioManager audio;
        EXPECT_FALSE(audio.musicOn);
        EXPECT_FALSE(audio.soundOn);
        // Music that is off comes back muted.
        EXPECT_EQ(qe::AudioPlayer::getInstance().getBackgroundMusicVolume(), 0.0f);
        audio.OnOffSound(true);
    }
    restart();
    AudioManager audio;
    EXPECT_FALSE(audio.musicOn);
    EXPECT_TRUE(audio.soundOn);
}

TEST_F(AudioManagerTest, MusicIsSwitchedByVolumeWithoutRestartingIt) {
    AudioManager audio;
    qe::AudioPlayer& player = qe::AudioPlayer::getInstance();
    player.playBackgroundMusic("mainmusic.mp3", false);
    const bool playing = player.isBackgroundMusicPlaying();

    shelltest::TraceCapture trace;
    audio.OnOffMusic(false);
    EXPECT_EQ(player.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(player.isBackgroundMusicPlaying(), playing);
    audio.OnOffMusic(true);
    EXPECT_EQ(player.getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(player.isBackgroundMusicPlaying(), playing);
    for (const std::string& line : trace.events("music")) {
        EXPECT_TRUE(shelltest::hasField(line, "action", "\"volume\"")) << line;
    }
    player.stopBackgroundMusic();
}

TEST_F(AudioManagerTest, MusicStartedWhileOffStaysSilent) {
    AudioManager audio;
    audio.OnOffMusic(false);
    qe::AudioPlayer& player = qe::AudioPlayer::getInstance();
    player.playBackgroundMusic("mainmusic.mp3", false);
    EXPECT_EQ(player.getBackgroundMusicVolume(), 0.0f);
    player.stopBackgroundMusic();
}

TEST_F(AudioManagerTest, EffectsPlayOnlyWhileSoundIsOn) {
    AudioManager audio;
    shelltest::TraceCapture trace;
    audio.playEffect("btn_click.mp3");
    audio.OnOffSound(false);
    audio.playEffect("boom.mp3");
    audio.OnOffSound(true);
    audio.playEffect("end_game.ogg");
    const std::vector<std::string> sounds = trace.events("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NE(sounds[0].find("btn_click.mp3"), std::string::npos);
    EXPECT_NE(sounds[1].find("end_game.ogg"), std::string::npos);
}

TEST_F(AudioManagerTest, PreloadWorksWithSoundOff) {
    AudioManager audio;
    audio.OnOffSound(false);
    audio.preloadSound("super_wind.mp3");
    EXPECT_TRUE(qe::AudioPlayer::getInstance().isEffectPreloaded("super_wind.mp3"));
}
