#pragma once

#include <string>

namespace qe {
class AudioPlayer;
}

/// The player's music and sound switches, kept in the settings store, over the engine's audio
/// player. Music is switched by volume: with music off it keeps playing at volume 0, so
/// switching it back on is heard at once, and music started later keeps the volume.
class AudioManager {
public:
    static constexpr const char* SOUND_STATE_KEY = "SOUND_STATE_KEY";
    static constexpr const char* MUSIC_STATE_KEY = "MUSIC_STATE_KEY";

    static AudioManager* getInstance();

    /// Reads the stored switches and applies the music volume. The game uses getInstance; a
    /// fresh object reads the store again, as after a restart.
    AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void OnOffMusic(bool on);
    /// Effects already playing go on.
    void OnOffSound(bool on);
    /// Plays the effect once at its level in the mix, panned from -1 (left) to 1 (right), only
    /// while sound is on.
    void playEffect(const std::string& file, float pan = 0.0f);
    /// The level (0 to 1) an effect plays at: the mix keeps effects under the music, the
    /// frequent and the loud ones lower still.
    static float effectGain(const std::string& file);
    /// While dimmed (the pause dialog is open) the music plays at PAUSED_MUSIC of its level;
    /// the switch is kept as it is.
    void dimMusic(bool dim);
    bool isMusicDimmed() const { return musicDimmed; }
    static constexpr float PAUSED_MUSIC = 0.35f;
    /// Fades the music (0 silent to 1 its level) under its volume and the switch, as the
    /// picture fades; music that starts again plays at its level.
    void fadeMusic(float level);
    /// Preloads whatever the switches say.
    void preloadSound(const std::string& file);

private:
    void applyMusicVolume();

    qe::AudioPlayer& player;
    bool musicDimmed = false;

public:
    /// Read by the menu and the pause dialog to pick their button pictures.
    bool soundOn = false;
    bool musicOn = false;
};
