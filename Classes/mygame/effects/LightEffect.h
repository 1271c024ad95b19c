#pragma once

#include "framework/SpriteFrameList.h"
#include "qe/Color.h"
#include "qe/Node.h"

class KTAniSprite;

/// A slowly turning, breathing glow: two copies of one ray picture on the same spot, turning
/// in opposite directions at different speeds, each swelling and shrinking on its own cycle.
///
/// The pulse counts frames, not seconds.
class LightEffect : public qe::Node {
public:
    /// Frames of one pulse of each ray: half of them shrinking, half growing.
    static constexpr int FIRST_PULSE = 120;
    static constexpr int SECOND_PULSE = 140;

    LightEffect();
    ~LightEffect() override;

    /// Makes both rays over the frames (not owned; both show the first frame), hands the effect
    /// to the autorelease pool and starts its per-frame update.
    void createLight(SpriteFrameList* frames);
    /// Tints both rays.
    void setColor(const qe::Color3B& color) override;
    /// Additive blending on both rays.
    void setBlendAdd();
    /// Additive blending, then each ray at opacity 100 and 1.2 times its present scale.
    void setHalfBlendAdd();

    void update(float dt) override;

    KTAniSprite* getFirstRay() const { return firstRay; }
    KTAniSprite* getSecondRay() const { return secondRay; }
    int getFirstCounter() const { return firstCounter; }
    int getSecondCounter() const { return secondCounter; }

private:
    KTAniSprite* firstRay = nullptr;
    KTAniSprite* secondRay = nullptr;
    int firstCounter = 0;
    int secondCounter = 0;
};
