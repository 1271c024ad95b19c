#pragma once

#include "mygame/effects/ParticleSprite.h"
#include "qe/Vec2.h"

namespace qe {
class SpriteFrame;
}

/// One glowing particle of a burst (KTParticalEffect): a sprite with its own physics and
/// twinkle, moved by its per-frame update. Positions are in the burst's own coordinates.
///
/// Modes: normal (fly and shrink until below the minimum scale), delay (fly at half speed
/// until the delay runs out), black hole (orbit the burst's hole, shrink and vanish) and fall
/// (drop onto a floor line, spin and switch off).
///
/// Its opacity speed is the twinkle's pace.
class Emitter : public ParticleSprite {
public:
    /// Time factor of the normal, delay and early black-hole modes.
    static constexpr float scaleTime = 1.35f;

    enum UpdateMode { MODE_NORMAL = 0, MODE_DELAY = 1, MODE_BLACK_HOLE = 2, MODE_FALL_LAND = 3 };

    /// A new particle showing the frame (an empty sprite without one), autoreleased.
    static Emitter* createSprite(qe::SpriteFrame* frame);

    /// Also records the sprite's present scale as the current scale.
    void setScaleVelocity(float v, float minimum);
    /// Starts the delay mode for delay seconds (of burst time) and the per-frame update.
    void kick(float delay);
    /// The floor (y in the burst's coordinates) and, in world coordinates, the screen's bottom
    /// edge, below which a falling particle has landed wherever it is.
    void setLandData(float y, float bottom = 0.0f);
    /// The hole (x, y, strength) stays owned by the burst; the particle keeps a reference.
    void setBlackHoleData(const qe::Vec3* hole);
    /// Switches to falling, if a floor was handed over.
    void setUpdateFallLand();
    /// Switches to the black hole, if one was handed over.
    void setUpdateBlackHole();
    /// Stops updating and hides; the particle stays a child of its burst for reuse.
    void off();
    void setNodeVisible(bool visible);

    void update(float dt) override;

    int getUpdateMode() const { return updateMode; }
    int getPassCount() const { return passCount; }
    bool hasLandData() const { return hasLand; }
    bool hasBlackHoleData() const { return hasBlackHole; }
    float getLandHeight() const { return landHeight; }
    /// The pull factor of the last black-hole step (after the limit).
    double getPull() const { return pull; }

private:
    void stepNormal(float dt);
    void stepDelay(float dt);
    void updateBlackHole(float dt);
    /// One black-hole step; false once the particle has switched off.
    bool stepBlackHole(float h);
    /// The opacity dimmed the nearer the particle is to the hole and the more often it passed it.
    uint8_t fadeOnArrival(uint8_t opacity) const;
    void stepFall(float dt);
    void twinkle(float dt);
    /// Advances the twinkle's phase by dt and returns the opacity it gives.
    uint8_t twinkleOpacity(float dt);
    void moveFull(float dt);
    void applyScale(float dt);

    float delayTime = 0.0f;
    const qe::Vec3* blackHole = nullptr;
    float landHeight = 0.0f;
    float screenBottom = 0.0f;
    bool hasBlackHole = false;
    bool hasLand = false;
    int updateMode = MODE_NORMAL;
    float dx = 0.0f;
    float dy = 0.0f;
    float d2 = 0.0f;
    // Kept in double: close to the hole the unlimited factor is far beyond a float's range.
    double pull = 0.0;
    int passCount = 0;
    float opacityPhase = 127.5f;
};
