#pragma once

#include "mygame/effects/ParticleSprite.h"

namespace qe {
class SpriteFrame;
}

/// One particle of a fire trail: drifts, fades and shrinks, then hides itself for reuse.
/// Its opacity speed is the fade per second.
class NormalEmitter : public ParticleSprite {
public:
    /// Shows the frame (an empty sprite without one) and hands the sprite to the autorelease
    /// pool.
    void createSprite(qe::SpriteFrame* frame);
    /// Switches the per-frame update on (the trail passes 0 and false).
    void kick(float time, bool flag);

    void update(float dt) override;

private:
    float currentOpacity = 255.0f;
};
