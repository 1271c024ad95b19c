#include "mygame/shell/AudioManager.h"

#include "qe/AudioPlayer.h"
#include "qe/Settings.h"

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
    player.setBackgroundMusicVolume(on ? 1.0f : 0.0f);
}

void AudioManager::OnOffSound(bool on) {
    soundOn = on;
    qe::Settings::getInstance().setBoolForKey(SOUND_STATE_KEY, on);
}

void AudioManager::playEffect(const std::string& file) {
    if (soundOn) {
        player.playEffect(file, false, 1.0f, 0.0f, 1.0f);
    }
}

void AudioManager::preloadSound(const std::string& file) { player.preloadEffect(file); }
