#pragma once

class KTAniSprite;

/// Receiver of a frame animation's events; each does nothing unless overridden.
class AniSpriteCallback {
public:
    AniSpriteCallback() = default;

    /// A pass started from step 0 (every animation call).
    virtual void onAniStart(KTAniSprite* sprite);
    /// The sprite moved on by one step (also for steps skipped on a long frame).
    virtual void onAniChanged(KTAniSprite* sprite);
    /// The sprite wrapped back to step 0.
    virtual void onAniLoopFinished(KTAniSprite* sprite);
    /// The last pass ran out; the last step's picture stays.
    virtual void onAniFinished(KTAniSprite* sprite);

protected:
    // Receivers are never deleted through this interface.
    ~AniSpriteCallback() = default;
};
