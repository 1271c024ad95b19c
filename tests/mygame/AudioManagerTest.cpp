/*
 * Checks how the sound and music switches act on the audio player and how they survive a restart
 * through the settings store. Music is switched by volume while the track goes on, whereas effects
 * are not started at all when sound is off. The player and the store are singletons, so SetUp
 * opens the player and gives the store a fresh folder, and restart() reopens that same folder.
 * Where volumes and plays can't be heard, the tests read the player's state or captured trace
 * lines.
 */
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
        // Must come before open(), so that the values read back are the ones just changed.
        qe::Settings::getInstance().flush();
        qe::Settings::getInstance().open(dir);
    }

    // Folder of this test's store, kept so that restart() can open it again.
    std::string dir;
};

}  // namespace

TEST_F(AudioManagerTest, FirstLaunchHasBothSwitchesOnAndFullMusicVolume) {
    // A level other than full, so the 1.0 below has to come from the constructor.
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
    // restart() touches the store and not the player, so the volume is raised here to prove that
    // the new manager mutes it.
    qe::AudioPlayer::getInstance().setBackgroundMusicVolume(1.0f);
    {
        AudioManager audio;
        EXPECT_FALSE(audio.musicOn);
        EXPECT_FALSE(audio.soundOn);
        // Music that is off comes back muted.
        EXPECT_EQ(qe::AudioPlayer::getInstance().getBackgroundMusicVolume(), 0.0f);
        // Changes one switch only; after the next restart music must still be off, which shows the
        // two are stored separately.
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
    // Compared with later rather than expected to be true, so the test holds whether or not the
    // track could start.
    const bool playing = player.isBackgroundMusicPlaying();

    // Capturing begins after the track was started, so a stop or a new play caused by the switch
    // would stand out among the volume events.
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
    // Starting a track must not bring the volume back up.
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
    // Two events for three requests: the one made with sound off leaves no trace, and the size is
    // asserted before both entries are read.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NE(sounds[0].find("btn_click.mp3"), std::string::npos);
    EXPECT_NE(sounds[1].find("end_game.ogg"), std::string::npos);
}

TEST_F(AudioManagerTest, PreloadWorksWithSoundOff) {
    AudioManager audio;
    audio.OnOffSound(false);
    audio.preloadSound("super_wind.mp3");
    // Preloading ignores the switch, so the effect is ready if sound is turned on later.
    EXPECT_TRUE(qe::AudioPlayer::getInstance().isEffectPreloaded("super_wind.mp3"));
}

// Dimmed, the music plays lower and comes back to its level; with music switched off it stays
// silent either way, and switching it on while dimmed gives the dimmed level.
TEST_F(AudioManagerTest, DimmedMusicKeepsTheSwitch) {
    AudioManager audio;
    qe::AudioPlayer& player = qe::AudioPlayer::getInstance();
    audio.dimMusic(true);
    EXPECT_FLOAT_EQ(player.getBackgroundMusicVolume(), AudioManager::PAUSED_MUSIC);
    // Off wins over dimmed, and the dimmed state is remembered for when music comes back on.
    audio.OnOffMusic(false);
    EXPECT_FLOAT_EQ(player.getBackgroundMusicVolume(), 0.0f);
    audio.OnOffMusic(true);
    EXPECT_FLOAT_EQ(player.getBackgroundMusicVolume(), AudioManager::PAUSED_MUSIC);
    audio.dimMusic(false);
    EXPECT_FLOAT_EQ(player.getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(audio.musicOn);
}

// Every effect plays under the music, the boom of nearly every chain and the ticks well under.
TEST_F(AudioManagerTest, EffectsSitUnderTheMusic) {
    // Includes a name that looks like no real effect, as such a file must also get a gain between
    // silence and full.
    for (const char* file : {"boom.mp3", "chain_tick_01.ogg", "chain_tick_12.ogg", "enter_to_super.wav",
                             "super_thunder.wav", "end_game.ogg", "new_best.ogg", "unknown.ogg"}) {
        EXPECT_GT(AudioManager::effectGain(file), 0.0f) << file;
        EXPECT_LT(AudioManager::effectGain(file), 1.0f) << file;
    }
    // Together these two lines fix the order: tick below boom, boom below enter_to_super.
    EXPECT_LT(AudioManager::effectGain("boom.mp3"), AudioManager::effectGain("enter_to_super.wav"));
    EXPECT_LT(AudioManager::effectGain("chain_tick_05.ogg"), AudioManager::effectGain("boom.mp3"));
}
