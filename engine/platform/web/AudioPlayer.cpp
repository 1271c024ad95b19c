#include "qe/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "qe/FileUtils.h"
#include "qe/LateResources.h"
#include "qe/Log.h"
#include "qe/Trace.h"

// Web Audio behind the engine's simple audio player (AudioPlayer.js). Sounds are decoded by the
// browser from the game's files, asynchronously; whether an effect counts as started (and is
// traced) depends only on its file being there, as on a machine without a device, so traces do
// not depend on how fast the browser decodes. The mix follows the desktop's: sources 12 dB
// down, starts of one file within a frame as one voice (at most +3 dB), a limiter on the output.
// The page resumes the audio context on the first touch, click or key (browsers keep it
// suspended until then); the music starts then.

extern "C" {
int qe_audio_open(int muted, double sourceLevel, double makeupGain, double ceiling);
void qe_audio_close();
void qe_audio_mute(int muted);
int qe_audio_load(const char* path);
int qe_audio_play(int sound, const char* file, int loop, double level, double pan);
void qe_audio_set_level(int voice, double level);
void qe_audio_stop_all();
void qe_audio_music_play(int sound, int loop, double volume);
void qe_audio_music_stop();
void qe_audio_music_volume(double volume);
int qe_audio_music_playing();
}

namespace qe {

namespace {

constexpr int MIXING_CHANNELS = 32;
constexpr float SOURCE_LEVEL = 0.25f;
constexpr float MAKEUP_GAIN = 2.0f;
constexpr float CEILING = 0.891f;  // -1 dBFS
constexpr float JOINED_DB_PER_DOUBLING = 1.5f;
constexpr float JOINED_MAX_DB = 3.0f;

int soundId(void* sound) { return int(reinterpret_cast<intptr_t>(sound)); }
void* soundOf(int id) { return reinterpret_cast<void*>(intptr_t(id)); }

// The page ships every sound as MP3, which every current browser decodes: a .wav or .ogg the
// game asks for is read from the MP3 of the same name (traces keep the name asked for).
std::string pageFileOf(const std::string& file) {
    const std::size_t dot = file.find_last_of('.');
    if (dot != std::string::npos && (file.compare(dot, 4, ".wav") == 0 || file.compare(dot, 4, ".ogg") == 0)) {
        return file.substr(0, dot) + ".mp3";
    }
    return file;
}

// The browser's decoder for a file of the resources; nullptr when it is missing, or still on
// its way to the page (then `arriving` is set, and the caller remembers nothing of it: it is
// asked for again later).
void* loadSound(const std::string& file, bool& arriving) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(pageFileOf(file));
    arriving = !path.empty() && LateResources::getInstance().isArriving(path);
    return soundOf(path.empty() || arriving ? 0 : qe_audio_load(path.c_str()));
}

}  // namespace

AudioPlayer& AudioPlayer::getInstance() {
    static AudioPlayer player;
    return player;
}

bool AudioPlayer::open(bool muted) {
    m_muted = muted;
    if (m_open) {
        qe_audio_mute(muted ? 1 : 0);
        return true;
    }
    forgetReports();
    if (!qe_audio_open(muted ? 1 : 0, SOURCE_LEVEL, MAKEUP_GAIN, CEILING)) {
        log("audio: this browser has no Web Audio; the game runs silent");
        return false;
    }
    m_open = true;
    m_frameVoices.reserve(MIXING_CHANNELS);
    return true;
}

void AudioPlayer::close() {
    m_frameVoices.clear();
    m_effects.clear();
    m_musicCache.clear();
    m_effectExists.clear();
    m_music = nullptr;
    m_musicFile.clear();
    if (m_open) {
        qe_audio_close();
        m_open = false;
    }
}

void AudioPlayer::preloadBackgroundMusic(const std::string& file) {
    Trace::getInstance().emit("music",
                              {{"action", Trace::str("preload")}, {"file", Trace::str(file)}});
    if (m_open && m_musicCache.count(file) == 0) {
        bool arriving = false;
        void* sound = loadSound(file, arriving);
        if (!arriving) {
            m_musicCache[file] = sound;
        }
    }
}

void AudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    Trace::getInstance().emit("music",
                              {{"action", Trace::str("play")}, {"file", Trace::str(file)}});
    m_musicFade = 1.0f;
    m_musicFile = file;
    m_music = nullptr;
    if (!m_open) {
        return;
    }
    if (m_musicCache.count(file) == 0) {
        bool arriving = false;
        void* sound = loadSound(file, arriving);
        if (!arriving) {
            m_musicCache[file] = sound;
        }
    }
    m_music = m_musicCache.count(file) != 0 ? m_musicCache[file] : nullptr;
    if (m_music == nullptr) {
        qe_audio_music_stop();
        return;
    }
    qe_audio_music_play(soundId(m_music), loop ? 1 : 0, m_musicVolume);
}

void AudioPlayer::stopBackgroundMusic(bool release) {
    Trace::getInstance().emit("music",
                              {{"action", Trace::str("stop")}, {"file", Trace::str(m_musicFile)}});
    if (!m_open) {
        return;
    }
    qe_audio_music_stop();
    if (release && !m_musicFile.empty()) {
        // The browser keeps decoded sounds by file; forgetting the name is enough here.
        m_musicCache.erase(m_musicFile);
        m_music = nullptr;
    }
}

bool AudioPlayer::isBackgroundMusicPlaying() const {
    return m_open && qe_audio_music_playing() != 0;
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    Trace::getInstance().emit(
        "music", {{"action", Trace::str("volume")}, {"volume", Trace::num(double(m_musicVolume))}});
    if (m_open) {
        qe_audio_music_volume(m_musicVolume * m_musicFade);
    }
}

void AudioPlayer::setBackgroundMusicFade(float level) {
    m_musicFade = std::clamp(level, 0.0f, 1.0f);
    if (m_open) {
        qe_audio_music_volume(m_musicVolume * m_musicFade);
    }
}

void* AudioPlayer::loadEffect(const std::string& file) {
    auto found = m_effects.find(file);
    if (found != m_effects.end()) {
        return found->second;
    }
    bool arriving = false;
    void* sound = loadSound(file, arriving);
    if (arriving) {
        return nullptr;
    }
    if (sound == nullptr) {
        reportOnce(file, "cannot find the sound");
    }
    m_effects[file] = sound;
    return sound;
}

void AudioPlayer::preloadEffect(const std::string& file) {
    if (m_open) {
        loadEffect(file);
    }
}

unsigned AudioPlayer::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                 float gain) {
    if (!m_open) {
        return startWithoutDevice(file);
    }
    void* sound = loadEffect(file);
    if (sound == nullptr) {
        return 0;
    }
    if (!joinFrameVoice(loop, sound, gain)) {
        const int voice = qe_audio_play(soundId(sound), file.c_str(), loop ? 1 : 0,
                                        effectLevel(gain, 1) / 1000.0, std::clamp(pan, -1.0f, 1.0f));
        m_frameVoices.push_back(FrameVoice{voice, sound, loop, 1, gain});
    }
    if (Trace::getInstance().isOpen()) {
        Trace::getInstance().emit("sound", {{"file", Trace::str(file)}});
    }
    return m_nextId++;
}

bool AudioPlayer::joinFrameVoice(bool loop, void* sound, float gain) {
    const auto found = std::find_if(m_frameVoices.begin(), m_frameVoices.end(),
                                    [&](const FrameVoice& v) { return v.sound == sound && v.loop == loop; });
    if (found == m_frameVoices.end()) {
        return false;
    }
    FrameVoice& voice = *found;
    ++voice.starts;
    voice.gain = std::max(voice.gain, gain);
    // A voice still waiting for its sound to be decoded joins all the same.
    qe_audio_set_level(voice.channel, effectLevel(voice.gain, voice.starts) / 1000.0);
    return true;
}

// In thousandths of the file's own level (before the mix's headroom, which the page applies).
int AudioPlayer::effectLevel(float gain, int starts) const {
    const float boostDb =
        std::min(JOINED_MAX_DB, JOINED_DB_PER_DOUBLING * std::log2(float(std::max(1, starts))));
    const float level = std::clamp(gain, 0.0f, 1.0f) * std::pow(10.0f, boostDb / 20.0f);
    return int(std::lround(level * 1000.0f));
}

void AudioPlayer::endFrame() { m_frameVoices.clear(); }

void AudioPlayer::stopAllEffects() {
    m_frameVoices.clear();
    if (m_open) {
        qe_audio_stop_all();
    }
}

bool AudioPlayer::isEffectPreloaded(const std::string& file) const {
    const auto found = m_effects.find(file);
    return found != m_effects.end() && found->second != nullptr;
}

}  // namespace qe
