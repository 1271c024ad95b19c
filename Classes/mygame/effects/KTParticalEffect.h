#pragma once

#include <string>
#include <vector>

#include "qe/Node.h"
#include "qe/Vec2.h"

class Emitter;

namespace qe {
class SpriteFrame;
}

/// The effect's state.
enum PEffectState {
    /// Generating bursts.
    PEFFECT_GENERATE = 0,
    /// Generation over; waiting for the hand-over to the final phase.
    PEFFECT_GENERATED = 1,
    /// Treated exactly like PEFFECT_FINAL.
    PEFFECT_FINAL_EARLY = 2,
    /// Particles falling or in the black hole.
    PEFFECT_FINAL = 3,
};

/// A burst of glowing particles out of an eaten or evolving item.
///
/// After 0.1 s it throws 18 particles per burst, a burst every 0.02 s. Without a floor or a
/// black hole the particles shrink and vanish; with a floor they then fall onto it, spin and
/// switch off; with a black hole they orbit it, shrink and vanish. The effect hides itself and
/// stops updating once its last particle is gone, which returns it to its pool.
///
/// Particles are children of the effect and are reused across bursts and uses. All positions
/// are in the effect's own coordinates.
class KTParticalEffect : public qe::Node {
public:
    /// The full turn used for directions (a little less than 2π).
    static constexpr double PI_2 = 6.28284;
    static constexpr int PARTICLES_PER_BURST = 18;
    /// How long the glide towards a hole drawn elsewhere takes.
    static constexpr float GLIDE_TIME = 0.8f;

    KTParticalEffect();
    ~KTParticalEffect() override;

    /// Hands the effect to the autorelease pool, switches its update on and starts state 0.
    void createPartical();
    /// State 0 also restores one burst (if none is left) and forgets the floor and the hole.
    void setState(int state);
    int getState() const { return state; }
    void setNumberTurnGen(int n) { numberTurnGen = n; }
    /// The sprite-frame name of the particles of the next bursts.
    void setColor(const std::string& particleFrameName);
    using qe::Node::setColor;
    /// The hole (x, y in the parent's coordinates, strength); taken once per use.
    void setBlackHole(const qe::Vec3& hole);
    void setBlackHole(const qe::Vec3* hole);
    /// The same, for a hole drawn elsewhere than where its pull is computed (x, y of `shown`
    /// in the parent's coordinates): the particles' paths stay those round `hole`, but once
    /// they start orbiting the whole effect glides over the difference within GLIDE_TIME, so
    /// they are seen to circle `shown`. Nothing the game computes reads where it is drawn.
    void setBlackHole(const qe::Vec3& hole, const qe::Vec2& shown);
    /// The floor line (y in the parent's coordinates) and the bottom edge of the screen the
    /// game is played on (world y; the board is drawn higher or lower on other shapes);
    /// taken once per use.
    void setLand(float y, float bottom = 0.0f);

    void update(float dt) override;

    /// One burst of 18 particles.
    void gen();
    /// The first hidden particle, reset, or a new one.
    Emitter* getPartical();

    const std::vector<Emitter*>& getListEmitter() const { return listEmitter; }
    const std::string& getParticleName() const { return particleName; }
    int getEmitterCount() const { return emitterCount; }
    int getNumberTurnGen() const { return numberTurnGen; }
    float getTimeToNextBurst() const { return genTimer; }
    bool hasLandData() const { return hasLand; }
    bool hasBlackHoleData() const { return hasBlackHole; }
    /// The hole relative to the effect's position.
    const qe::Vec3& getBlackHole() const { return blackHole; }
    float getLandHeight() const { return landHeight; }
    /// How far the effect glides once its particles orbit (0, 0 when the hole is drawn where
    /// it pulls).
    const qe::Vec2& getHoleShift() const { return holeShift; }
    int countVisibleParticles() const;

private:
    void handOverData();
    void hideWhenEmpty();
    /// Moves the effect along its glide towards the drawn hole.
    void glide(float dt);
    /// getPartical with the frame already looked up (a burst looks it up once).
    Emitter* takePartical(qe::SpriteFrame* frame);

    int state = PEFFECT_GENERATE;
    std::string particleName = "star4";
    int emitterCount = 0;
    bool hasLand = false;
    bool hasBlackHole = false;
    qe::Vec3 blackHole;
    float landHeight = 0.0f;
    float screenBottom = 0.0f;
    qe::Vec2 holeShift;
    qe::Vec2 glideFrom;
    float glideTime = 0.0f;
    int numberTurnGen = 1;
    float genTimer = 0.1f;
    std::vector<Emitter*> listEmitter;
};
