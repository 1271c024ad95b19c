#include "qe/AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "SharedLibrary.h"
#include "qe/FileUtils.h"
#include "qe/Log.h"
#include "qe/Trace.h"

// SDL2_mixer behind the engine's simple audio player. Effects are decoded once into chunks and
// kept by name; music is streamed. Everything the game asks for is traced the same way whether
// or not a device could be opened, so traces do not depend on the machine's sound hardware.

namespace qe {

namespace {

constexpr int FREQUENCY = 44100;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int CHUNK_SAMPLES = 1024;
// Several effects, some of them the same, overlap during chains and super items.
constexpr int MIXING_CHANNELS = 32;

// Headroom. Every source is mixed 12 dB below its own level, so the 16-bit sum saturates only
// if more than four full-scale sources meet in phase; the limiter on the output then raises the
// sum by 6 dB. The mix plays 6 dB below the files' own level, and where sounds pile up (fever
// over the music, two booms, a thunder strike) the limiter turns them down instead of clipping.
constexpr float SOURCE_LEVEL = 0.25f;
constexpr float MAKEUP_GAIN = 2.0f;
constexpr float CEILING = 0.891f;  // -1 dBFS

// A voice that gathers several starts of one frame is a little louder, never much: the starts
// stand for "this moment is loud", not for a sum of copies.
constexpr float JOINED_DB_PER_DOUBLING = 1.5f;
constexpr float JOINED_MAX_DB = 3.0f;

// SDL2_mixer is loaded when a sound device first opens, together with the codecs and sound
// servers' libraries it links (fluidsynth, jack, glib, ...): a muted or headless run, which
// opens none, never loads them. Every call below is made while a device is open.
#define QE_MIXER_FUNCTIONS(X) \
    X(Init) \
    X(Quit) \
    X(OpenAudio) \
    X(CloseAudio) \
    X(AllocateChannels) \
    X(QuerySpec) \
    X(SetPostMix) \
    X(Volume) \
    X(VolumeMusic) \
    X(HaltChannel) \
    X(HaltMusic) \
    X(FreeChunk) \
    X(FreeMusic) \
    X(LoadMUS) \
    X(LoadWAV) \
    X(PlayMusic) \
    X(PlayingMusic) \
    X(Playing) \
    X(GetChunk) \
    X(PlayChannel) \
    X(GroupOldest) \
    X(SetPanning)

struct Mixer {
#define QE_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    QE_MIXER_FUNCTIONS(QE_MIXER_POINTER)
#undef QE_MIXER_POINTER
};

Mixer g_mixer;

const Mixer& mixer() { return g_mixer; }

bool loadMixer() {
    static bool loaded = [] {
        static platform::SharedLibrary library(QUINTAVO_SDL2_MIXER_SONAME);
        bool ok = library.open();
#define QE_MIXER_BIND(name) ok = ok && library.bind(g_mixer.name, "Mix_" #name);
        QE_MIXER_FUNCTIONS(QE_MIXER_BIND)
#undef QE_MIXER_BIND
        return ok;
    }();
    return loaded;
}

int mixerVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * SOURCE_LEVEL * MIX_MAX_VOLUME));
}

// The mixer's post-mix hook: the limiter runs on the mixed output, on the audio thread.
void limitOutput(void* limiter, Uint8* stream, int bytes) {
    OutputLimiter* l = static_cast<OutputLimiter*>(limiter);
    const std::size_t frameBytes = sizeof(int16_t) * std::size_t(l->channels());
    l->process(reinterpret_cast<int16_t*>(stream), std::size_t(bytes) / frameBytes);
}

Mix_Chunk* chunk(void* p) {
    return static_cast<Mix_Chunk*>(p);
}
Mix_Music* music(void* p) {
    return static_cast<Mix_Music*>(p);
}

}  // namespace

AudioPlayer& AudioPlayer::getInstance() {
    static AudioPlayer player;
    return player;
}

bool AudioPlayer::open(bool muted) {
    m_muted = muted;
    if (m_open) {
        mixer().Volume(-1, muted ? 0 : mixerVolume(1.0f));
        mixer().VolumeMusic(muted ? 0 : mixerVolume(m_musicVolume * m_musicFade));
        return true;
    }
    forgetReports();
    if (!loadMixer()) {
        log("audio: no sound library; the game runs silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); the game runs silent", SDL_GetError());
        return false;
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((mixer().Init(wanted) & wanted) != wanted) {
        log("audio: some decoders are missing (%s)", SDL_GetError());
    }
    if (mixer().OpenAudio(FREQUENCY, MIX_DEFAULT_FORMAT, OUTPUT_CHANNELS, CHUNK_SAMPLES) != 0) {
        log("audio: cannot open the audio device (%s); the game runs silent", SDL_GetError());
        mixer().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer().AllocateChannels(MIXING_CHANNELS);
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    mixer().QuerySpec(&frequency, &format, &channels);
    if (format == AUDIO_S16SYS) {
        m_limiter = std::make_unique<OutputLimiter>(channels, frequency, MAKEUP_GAIN, CEILING);
        mixer().SetPostMix(limitOutput, m_limiter.get());
    } else {
        log("audio: the device took another sample format; the mix plays without its limiter");
    }
    mixer().Volume(-1, muted ? 0 : mixerVolume(1.0f));
    mixer().VolumeMusic(muted ? 0 : mixerVolume(m_musicVolume * m_musicFade));
    m_open = true;
    m_frameVoices.reserve(MIXING_CHANNELS);
    return true;
}

void AudioPlayer::close() {
    m_frameVoices.clear();
    if (!m_open) {
        m_effects.clear();
        m_musicCache.clear();
        m_music = nullptr;
        m_musicFile.clear();
        return;
    }
    mixer().HaltChannel(-1);
    mixer().HaltMusic();
    for (auto& [name, data] : m_effects) {
        if (data != nullptr) {
            mixer().FreeChunk(chunk(data));
        }
    }
    for (auto& [name, data] : m_musicCache) {
        if (data != nullptr) {
            mixer().FreeMusic(music(data));
        }
    }
    m_effects.clear();
    m_musicCache.clear();
    m_music = nullptr;
    m_musicFile.clear();
    mixer().SetPostMix(nullptr, nullptr);
    mixer().CloseAudio();
    reportLimiter();
    m_limiter.reset();
    mixer().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
}

void AudioPlayer::reportLimiter() const {
    // For balancing the mix: how much of the run the limiter spent turning the output down.
    if (m_limiter == nullptr || SDL_getenv("QUINTAVO_MIX_REPORT") == nullptr) {
        return;
    }
    const auto frames = static_cast<unsigned long long>(m_limiter->framesProcessed());
    const auto limited = static_cast<unsigned long long>(m_limiter->limitedFrames());
    log("audio: the limiter reduced the gain on %llu of %llu frames (%.2f %%)", limited, frames,
        frames > 0 ? 100.0 * double(limited) / double(frames) : 0.0);
}

void AudioPlayer::preloadBackgroundMusic(const std::string& file) {
    Trace::getInstance().emit("music",
                              {{"action", Trace::str("preload")}, {"file", Trace::str(file)}});
    if (!m_open || m_musicCache.count(file) != 0) {
        return;
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    Mix_Music* loaded = path.empty() ? nullptr : mixer().LoadMUS(path.c_str());
    if (loaded == nullptr) {
        reportOnce(file, path.empty() ? "cannot find the music" : "cannot decode the music");
    }
    m_musicCache[file] = loaded;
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
        const std::string path = FileUtils::getInstance().fullPathForFilename(file);
        Mix_Music* loaded = path.empty() ? nullptr : mixer().LoadMUS(path.c_str());
        if (loaded == nullptr) {
            reportOnce(file, path.empty() ? "cannot find the music" : "cannot decode the music");
        }
        m_musicCache[file] = loaded;
    }
    m_music = m_musicCache[file];
    if (m_music == nullptr) {
        mixer().HaltMusic();
        return;
    }
    if (mixer().PlayMusic(music(m_music), loop ? -1 : 0) != 0) {
        reportOnce(file, "cannot play the music");
    }
    mixer().VolumeMusic(m_muted ? 0 : mixerVolume(m_musicVolume * m_musicFade));
}

void AudioPlayer::stopBackgroundMusic(bool release) {
    Trace::getInstance().emit("music",
                              {{"action", Trace::str("stop")}, {"file", Trace::str(m_musicFile)}});
    if (!m_open) {
        return;
    }
    mixer().HaltMusic();
    if (release && !m_musicFile.empty()) {
        auto found = m_musicCache.find(m_musicFile);
        if (found != m_musicCache.end()) {
            if (found->second != nullptr) {
                mixer().FreeMusic(music(found->second));
            }
            m_musicCache.erase(found);
        }
        m_music = nullptr;
    }
}

bool AudioPlayer::isBackgroundMusicPlaying() const {
    return m_open && mixer().PlayingMusic() != 0;
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    Trace::getInstance().emit(
        "music", {{"action", Trace::str("volume")}, {"volume", Trace::num(double(m_musicVolume))}});
    if (m_open && !m_muted) {
        mixer().VolumeMusic(mixerVolume(m_musicVolume * m_musicFade));
    }
}

void AudioPlayer::setBackgroundMusicFade(float level) {
    m_musicFade = std::clamp(level, 0.0f, 1.0f);
    if (m_open && !m_muted) {
        mixer().VolumeMusic(mixerVolume(m_musicVolume * m_musicFade));
    }
}

void* AudioPlayer::loadEffect(const std::string& file) {
    auto found = m_effects.find(file);
    if (found != m_effects.end()) {
        return found->second;
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    Mix_Chunk* loaded = path.empty() ? nullptr : mixer().LoadWAV(path.c_str());
    if (loaded == nullptr) {
        reportOnce(file, path.empty() ? "cannot find the sound" : "cannot decode the sound");
    }
    m_effects[file] = loaded;
    return loaded;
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
    Mix_Chunk* sound = chunk(loadEffect(file));
    if (sound == nullptr) {
        return 0;
    }
    // A start that joins this frame's voice is heard in it, so it is traced as started too.
    if (!joinFrameVoice(loop, sound, gain)) {
        const int channel = startVoice(sound, loop);
        if (channel < 0) {
            return 0;
        }
        mixer().Volume(channel, effectLevel(gain, 1));
        const float p = std::clamp(pan, -1.0f, 1.0f);
        const Uint8 left = Uint8(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
        const Uint8 right = Uint8(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
        mixer().SetPanning(channel, left, right);
        m_frameVoices.push_back(FrameVoice{channel, sound, loop, 1, gain});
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
    // The voice may have ended already, or its channel gone to another effect.
    if (mixer().Playing(voice.channel) == 0 || mixer().GetChunk(voice.channel) != sound) {
        m_frameVoices.erase(found);
        return false;
    }
    ++voice.starts;
    voice.gain = std::max(voice.gain, gain);
    mixer().Volume(voice.channel, effectLevel(voice.gain, voice.starts));
    return true;
}

int AudioPlayer::startVoice(void* sound, bool loop) {
    const int channel = mixer().PlayChannel(-1, chunk(sound), loop ? -1 : 0);
    if (channel >= 0) {
        return channel;
    }
    // All channels busy: the oldest effect makes room, so every effect asked for starts
    // (and the trace does not depend on how fast the device drains).
    const int oldest = mixer().GroupOldest(-1);
    if (oldest < 0) {
        return -1;
    }
    mixer().HaltChannel(oldest);
    return mixer().PlayChannel(oldest, chunk(sound), loop ? -1 : 0);
}

int AudioPlayer::effectLevel(float gain, int starts) const {
    if (m_muted) {
        return 0;
    }
    const float boostDb =
        std::min(JOINED_MAX_DB, JOINED_DB_PER_DOUBLING * std::log2(float(std::max(1, starts))));
    const float level = std::clamp(gain, 0.0f, 1.0f) * std::pow(10.0f, boostDb / 20.0f);
    return int(std::lround(level * SOURCE_LEVEL * MIX_MAX_VOLUME));
}

void AudioPlayer::endFrame() { m_frameVoices.clear(); }

void AudioPlayer::stopAllEffects() {
    m_frameVoices.clear();
    if (m_open) {
        mixer().HaltChannel(-1);
    }
}

bool AudioPlayer::isEffectPreloaded(const std::string& file) const {
    const auto found = m_effects.find(file);
    return found != m_effects.end() && found->second != nullptr;
}

}  // namespace qe
