/*
 * Keeps the music and sound switches in memory and in the settings store, and turns them into
 * calls on the audio player. The music switch and the dimming meet in applyMusicVolume(), while
 * the sound switch is tested as an effect is about to play. Dimming and fading are not stored.
 */
#include "mygame/shell/AudioManager.h"

#include <cstring>

#include "qe/AudioPlayer.h"
#include "qe/Settings.h"

namespace {
// Levels of the mix. The music plays at its own level; an eaten chain's boom, heard on nearly
// every move, sits well under it, and the chain's ticks under that.
struct EffectLevel {
    const char* prefix;
    float gain;
};
// Searched from the top and the first match wins, so a longer prefix must stand before a shorter
// one that it begins with.
constexpr EffectLevel LEVELS[] = {
    {"boom.mp3", 0.3f},
    {"item_evol_to_super.mp3", 0.45f},
    {"enter_to_super.wav", 0.5f},
    {"super_fire.wav", 0.45f},
    {"super_thunder.wav", 0.45f},
    {"super_wind.mp3", 0.4f},
    {"btn_click.mp3", 0.5f},
    {"end_game.ogg", 0.6f},
    {"share_score_to_face.mp3", 0.5f},
    {"chain_tick_", 0.22f},
    {"chain_no.ogg", 0.3f},
    {"clock_tick.ogg", 0.4f},
    {"last_hit.ogg", 0.55f},
    {"new_best.ogg", 0.6f},
    {"time_up.ogg", 0.55f},
    {"no_moves.ogg", 0.45f},
};
constexpr float OTHER_EFFECTS = 0.5f;
}  // namespace

AudioManager* AudioManager::getInstance() {
    static AudioManager* instance = new AudioManager();
    return instance;
}

AudioManager::AudioManager() : player(qe::AudioPlayer::getInstance()) {
    qe::Settings& settings = qe::Settings::getInstance();
    soundOn = settings.getBoolForKey(SOUND_STATE_KEY, true);
    musicOn = settings.getBoolForKey(MUSIC_STATE_KEY, true);
    player.setBackgroundMusicVolume(musicOn ? 1.0f : 0.0f);
}

void AudioManager::OnOffMusic(bool on) {
    musicOn = on;
    qe::Settings::getInstance().setBoolForKey(MUSIC_STATE_KEY, on);
    applyMusicVolume();
}

void AudioManager::dimMusic(bool dim) {
    // A repeated call with the same state leaves the player alone.
    if (dim == musicDimmed) {
        return;
    }
    musicDimmed = dim;
    applyMusicVolume();
}

void AudioManager::fadeMusic(float level) { player.setBackgroundMusicFade(level); }

void AudioManager::applyMusicVolume() {
    // Off wins over dimmed: switching music on while dimmed gives 0.35, and the later
    // dimMusic(false) brings it to 1.
    player.setBackgroundMusicVolume(!musicOn ? 0.0f : musicDimmed ? PAUSED_MUSIC : 1.0f);
}

float AudioManager::effectGain(const std::string& file) {
    for (const EffectLevel& level : LEVELS) {
        // Matches at the start of the name: "chain_tick_3" gets 0.22, but a name with a folder in
        // front falls through to 0.5. A name shorter than the prefix simply does not match.
        if (file.compare(0, std::strlen(level.prefix), level.prefix) == 0) {
            return level.gain;
        }
    }
    return OTHER_EFFECTS;
}

void AudioManager::OnOffSound(bool on) {
    soundOn = on;
    qe::Settings::getInstance().setBoolForKey(SOUND_STATE_KEY, on);
}

void AudioManager::playEffect(const std::string& file, float pan) {
    if (soundOn) {
        player.playEffect(file, false, 1.0f, pan, effectGain(file));
    }
}

void AudioManager::preloadSound(const std::string& file) { player.preloadEffect(file); }
