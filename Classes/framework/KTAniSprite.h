#pragma once

#include <memory>
#include <vector>

#include "framework/SpriteFrameList.h"
#include "qe/Sprite.h"

namespace qe {
class SpriteFrame;
}

class AniSpriteCallback;

/// A sprite that plays a sprite-frame list as a frame animation.
///
/// One pass runs through count steps; step s shows frame ids[s] for durations[s] seconds.
/// Time left over at a step boundary is carried into the next step, so a long game frame skips
/// steps (each still reported through onAniChanged) instead of slowing the animation.
///
/// Lists handed in by pointer are kept by pointer: the caller keeps them alive while the
/// animation plays. Lists that an animation call makes itself (uniform durations, default or
/// first-to-last ids) belong to the sprite and are reused by the next call.
class KTAniSprite : public qe::Sprite {
public:
    KTAniSprite();
    /// Cuts the whole grid of the sheet region and shows its first cell (see createAniSprite).
    KTAniSprite(const char* fileName, float x, float y, float w, float h, int columns, int rows);
    ~KTAniSprite() override;

    /// Plays these frames (not owned); shows frame 0 and autoreleases the sprite the first time.
    void createAniSprite(SpriteFrameList* frames);
    /// Cuts every cell of the region into a frame named fileName followed by the cell index
    /// (a cached name is reused), then as above. The frame list belongs to the sprite.
    void createAniSprite(const char* fileName, float x, float y, float w, float h, int columns, int rows);

    bool initWithSpriteFrame(qe::SpriteFrame* frame) override;

    /// Replaces the frames, stops and shows frame 0.
    void setSpriteFrameList(SpriteFrameList* frames);
    void setCallback(AniSpriteCallback* callback);

    // Loops: n > 0 plays n passes and finishes; -1 or 0 plays for ever (the default).
    void animation(float time);
    void animation(float time, int loops);
    void animation(float time, std::vector<int>* frameIds);
    void animation(float time, std::vector<int>* frameIds, int loops);
    void animation(float time, int first, int last);
    void animation(float time, int first, int last, int loops);
    void animation(std::vector<float>* durations);
    void animation(std::vector<float>* durations, int loops);
    void animation(std::vector<float>* durations, std::vector<int>* frameIds);
    void animation(std::vector<float>* durations, std::vector<int>* frameIds, int loops);
    void animation(std::vector<float>* durations, int first, int last);
    void animation(std::vector<float>* durations, int first, int last, int loops);

    /// Restarts the pass from step 0 and switches the per-frame update on.
    void kickAnimation();
    /// Stops where it is; the picture stays and no call-back fires.
    void stop();
    /// Shows step s; the time left is unchanged.
    void setFrame(int step);
    /// Shows step s with its full time.
    void setBreakFrame(int step);
    /// Shows frame index of the list directly, if it is in range; the step is unchanged.
    void setCurrendIdex(int index);

    float getWidth();
    float getHeight();

    void update(float dt) override;

    /// True while the animation plays (Node::isRunning is about the running scene).
    bool isAnimating() const { return m_running; }
    int getCurrentStep() const { return m_currentStep; }
    int getStepCount() const { return m_stepCount; }
    int getLoopsLeft() const { return m_loopsLeft; }
    float getTimeLeft() const { return m_timeLeft; }
    SpriteFrameList* getSpriteFrameList() const { return m_frames; }

private:
    int frameCount() const;
    void makeDefaultIds(int count);
    void makeRangeIds(int first, int last);
    void makeUniformDurations(float time, int count);
    void afterInit(bool ok);

    AniSpriteCallback* m_callback = nullptr;
    SpriteFrameList* m_frames = nullptr;
    std::vector<float>* m_durations = nullptr;
    std::vector<int>* m_frameIds = nullptr;
    int m_loopsLeft = -1;
    bool m_running = false;
    int m_stepCount = 0;
    int m_currentStep = 0;
    float m_timeLeft = 0.0f;

    // Lists the sprite made itself; reused so a restart every second allocates nothing.
    std::vector<float> m_ownDurations;
    std::vector<int> m_ownIds;
    std::unique_ptr<SpriteFrameList> m_ownFrames;
    // Bumped by every restart and stop, so the update notices a call-back that did either.
    unsigned m_generation = 0;
    bool m_handedToPool = false;
};
