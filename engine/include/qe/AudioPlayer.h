#pragma once

#include <map>
#include <string>

namespace qe {

/// The simple audio player: one background music stream and any number of short effects.
/// A missing or broken sound file plays nothing and never stops the game (logged once).
/// Every effect started and every music call appears in the trace.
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

    void preloadEffect(const std::string& file);
    /// Starts an effect; returns its id (0 when nothing plays). The same effect may play several
    /// times at once. pitch is accepted for compatibility (only 1.0 is supported), pan in
    /// -1..1, gain 0..1.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();
    bool isEffectPreloaded(const std::string& file) const;

private:
    AudioPlayer() = default;
    void* loadEffect(const std::string& file);

    bool m_open = false;
    bool m_muted = false;
    float m_musicVolume = 1.0f;
    std::string m_musicFile;
    void* m_music = nullptr;
    std::map<std::string, void*> m_musicCache;
    std::map<std::string, void*> m_effects;
    unsigned m_nextId = 1;
};

}  // namespace qe
