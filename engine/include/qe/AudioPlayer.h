#pragma once

#include <map>
#include <vector>
#include <memory>
#include <string>
#include <utility>

#include "qe/OutputLimiter.h"

namespace qe {

/// The simple audio player: one background music stream and any number of short effects.
/// A missing or broken sound file plays nothing and never stops the game (logged once).
/// Every effect started and every music call appears in the trace.
///
/// The mix leaves headroom: music and effects are mixed well below full scale and a limiter on
/// the output brings the sum up to the level of the mix, turning it down where the loudest
/// moments would pass the ceiling, so the output never clips.
class AudioPlayer {
public:
    static AudioPlayer& getInstance();

    /// Opens the audio device (the host calls it at start-up). Returns false with no device;
    /// the player then stays silent but keeps working.
    bool open(bool muted);
    void close();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop);
    /// Stops the music; the decoded data stays loaded unless release is set.
    void stopBackgroundMusic(bool release = false);
    bool isBackgroundMusicPlaying() const;
    /// 0..1; kept for music started later.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    /// A fader (0..1) on the music under its volume, for fading the music out with the
    /// picture: set as often as each frame, so it is not traced, and back at 1 whenever music
    /// starts to play.
    void setBackgroundMusicFade(float level);
    float getBackgroundMusicFade() const { return m_musicFade; }

    void preloadEffect(const std::string& file);
    /// Starts an effect; returns its id (0 when nothing plays). pitch is accepted for
    /// compatibility (only 1.0 is supported), pan in -1..1, gain 0..1.
    ///
    /// Starts of the same file (and loop flag) within one frame play as one voice, which would
    /// otherwise add up in phase and clip: the first start's voice, at the highest gain asked
    /// for, a little louder the more starts it gathers (+1.5 dB per doubling, at most +3 dB).
    /// Each start is still traced and gets its own id. Starts in different frames overlap as
    /// separate voices.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    /// Called by the director at the end of each frame: later starts begin new voices.
    void endFrame();
    void stopAllEffects();
    bool isEffectPreloaded(const std::string& file) const;

private:
    AudioPlayer() = default;
    void* loadEffect(const std::string& file);
    bool joinFrameVoice(bool loop, void* sound, float gain);
    int startVoice(void* sound, bool loop);
    int effectLevel(float gain, int starts) const;
    /// Without a device nothing can be decoded: an effect whose file exists counts as started
    /// (its trace line written), so the trace is the one a machine with sound would write.
    /// 0 when the file is missing.
    unsigned startWithoutDevice(const std::string& file);
    /// Logs a missing or broken sound, once per file and run.
    static void reportOnce(const std::string& file, const char* what);
    /// A device opened again reports each file anew.
    static void forgetReports();
    /// With QUINTAVO_MIX_REPORT in the environment, logs the share of frames the limiter
    /// turned down (at close).
    void reportLimiter() const;

    // The voice each file started this frame, so further starts join it. A file is decoded
    // once, so its sound stands for it; the list is searched, never grown past its reserve in
    // play, so starting a sound allocates nothing.
    struct FrameVoice {
        int channel = -1;
        void* sound = nullptr;
        bool loop = false;
        int starts = 0;
        float gain = 0.0f;
    };

    bool m_open = false;
    bool m_muted = false;
    float m_musicVolume = 1.0f;
    float m_musicFade = 1.0f;
    std::string m_musicFile;
    void* m_music = nullptr;
    std::map<std::string, void*> m_musicCache;
    std::map<std::string, void*> m_effects;
    // Without a device: whether each effect's file exists, looked up once.
    std::map<std::string, bool> m_effectExists;
    std::vector<FrameVoice> m_frameVoices;
    std::unique_ptr<OutputLimiter> m_limiter;  // runs on the audio thread while open
    unsigned m_nextId = 1;
};

}  // namespace qe
