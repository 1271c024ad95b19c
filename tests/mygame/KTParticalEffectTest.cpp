/*
 * Steps a particle burst effect tick by tick and checks its state sequence, its random draws, its
 * landing and orbiting phases and its reuse. The helper newEffect puts an effect on the fixture's
 * layer, and use makes the restart calls a pooled effect gets. Ticks then take it from generating
 * to generated and, if a floor or a hole was given, to the final state, until it hides itself.
 * Particle positions and floors are relative to the effect, so tests add ITEM_X or ITEM_Y to
 * return to world coordinates. LogUtils holds one shared random sequence, so tests that depend on
 * its numbers seed it first.
 */
#include "mygame/effects/KTParticalEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "mygame/effects/Emitter.h"

namespace {

using fxtest::EffectsTest;
using fxtest::tick;

constexpr float ITEM_X = 270.0f;
constexpr float ITEM_Y = 400.0f;
// The x and y are world coordinates: for an effect at (270, 400) they become the offset (0, 400),
// while z is kept as given. FLOOR_Y is a world height too and becomes 80 - 400 = -320.
const qe::Vec3 HOLE(270.0f, 800.0f, 68000.0f);
constexpr float FLOOR_Y = 80.0f;

class KTParticalEffectTest : public EffectsTest {
protected:
    // The effect is on the layer but not set going yet; use does that, and may be called again on
    // the same effect once it has hidden itself.
    KTParticalEffect* newEffect() {
        auto* effect = new KTParticalEffect();
        effect->createPartical();
        layer->addChild(effect);
        return effect;
    }

    /// What the pool and an item do with an effect: show it, restart it, place and set it up.
    static void use(KTParticalEffect* effect, int bursts, bool land, bool hole,
                    const char* particle = fxtest::TEST_PARTICLE, qe::Vec2 at = qe::Vec2(ITEM_X, ITEM_Y)) {
        // A finished effect has unscheduled and hidden itself, so a second use needs both of these
        // calls to run and show again.
        effect->scheduleUpdate();
        effect->setVisible(true);
        // Has to come before the floor and the hole are set: entering PEFFECT_GENERATE forgets
        // both, so calling it later would throw them away.
        effect->setState(PEFFECT_GENERATE);
        // Has to come before setLand and setBlackHole, which turn world coordinates into offsets
        // from the position the effect has at that moment.
        effect->setPosition(at);
        effect->setColor(particle);
        effect->setNumberTurnGen(bursts);
        if (hole) {
            effect->setBlackHole(HOLE);
        }
        if (land) {
            effect->setLand(FLOOR_Y);
        }
    }

    /// Ticks until the effect has hidden itself; false if it is still going after the limit.
    static bool runToEnd(KTParticalEffect* effect, float dt = 1.0f / 60, int limit = 60 * 60) {
        // The default limit of 3600 ticks is a minute of effect time at 1/60 s, so an effect that
        // does not end fails its test instead of hanging it.
        for (int i = 0; i < limit && effect->isVisible(); ++i) {
            tick(dt);
        }
        return !effect->isVisible();
    }
};

// --- state sequence ---------------------------------------------------------------------------

TEST_F(KTParticalEffectTest, RunsItsStatesAndHidesItselfWhenTheLastParticleIsGone) {
    struct Case {
        const char* name;
        int bursts;
        bool land;
        bool hole;
        std::vector<int> states;
        int particles;
    };
    // A burst has 18 particles, so three bursts give 54. Without a floor or a hole there is no
    // final phase, and the effect ends straight from PEFFECT_GENERATED.
    const std::vector<Case> cases = {
        {"evolving", 3, false, false, {PEFFECT_GENERATE, PEFFECT_GENERATED}, 54},
        {"falling", 1, true, false, {PEFFECT_GENERATE, PEFFECT_GENERATED, PEFFECT_FINAL}, 18},
        {"black hole", 1, false, true, {PEFFECT_GENERATE, PEFFECT_GENERATED, PEFFECT_FINAL}, 18},
    };
    for (const Case& c : cases) {
        KTParticalEffect* effect = newEffect();
        use(effect, c.bursts, c.land, c.hole);
        // The starting state is noted before the first tick and later states only when they
        // change, so a state held for many frames appears once. A state entered and left within
        // one tick would not be seen.
        std::vector<int> states = {effect->getState()};
        for (int i = 0; i < 60 * 60 && effect->isVisible(); ++i) {
            tick(1.0f / 60);
            if (effect->getState() != states.back()) {
                states.push_back(effect->getState());
            }
        }
        EXPECT_EQ(states, c.states) << c.name;
        EXPECT_FALSE(effect->isVisible()) << c.name;
        EXPECT_FALSE(effect->isUpdateScheduled()) << c.name << ": a finished effect stops updating";
        // Dead particles stay in the list, hidden, to be used again. The count is exact because
        // each case starts with a new effect.
        ASSERT_EQ(int(effect->getListEmitter().size()), c.particles) << c.name;
        for (const Emitter* e : effect->getListEmitter()) {
            EXPECT_FALSE(e->isVisible()) << c.name;
            EXPECT_FALSE(e->isUpdateScheduled()) << c.name;
        }
    }
}

TEST_F(KTParticalEffectTest, FirstBurstAfterATenthOfASecondThenOneBurstPerFrame) {
    KTParticalEffect* effect = newEffect();
    use(effect, 3, false, false);
    // Frames of 0.03 s: 0.09 s is not yet 0.1; afterwards the 0.02 s between bursts is shorter
    // than a frame, so each frame brings one burst.
    const int visibleAfter[] = {0, 0, 0, 18, 36, 54, 54};
    // Traced: three ticks make 0.09 s and show nothing, the fourth reaches 0.12 s and brings 18
    // particles, the fifth and sixth add 18 each, and the seventh adds none because the three
    // bursts are used up.
    for (int expected : visibleAfter) {
        tick(0.03f);
        EXPECT_EQ(effect->countVisibleParticles(), expected);
    }
    EXPECT_EQ(effect->getState(), PEFFECT_GENERATED);
}

// Records the numbers the seed gives, rewinds to the same seed and lets the effect draw them
// itself. A changed order, or one draw more or less, shifts the sequence and breaks the
// comparison.
TEST_F(KTParticalEffectTest, BurstsDrawDirectionSpeedAndScaleInThatOrderThenTheFloors) {
    KTParticalEffect* effect = newEffect();
    use(effect, 1, true, false);

    LogUtils::setStart(777);
    std::vector<float> draws;
    // Three draws for each of the 18 particles: entries 3k, 3k + 1 and 3k + 2 are the direction,
    // speed and scale of particle k.
    for (int i = 0; i < 54; ++i) {
        draws.push_back(LogUtils::rand_0_1());
    }
    // The floors come from a second pass after the whole burst, so they follow the 54 draws
    // instead of being mixed in with them.
    std::vector<float> floors;
    for (int i = 0; i < 18; ++i) {
        floors.push_back(LogUtils::rand_abs1());
    }
    LogUtils::setStart(777);
    // One tick of 0.1 s is just enough for the first burst, so the velocities are read in the tick
    // that made them, before later ticks can change them.
    tick(0.1f);
    ASSERT_EQ(effect->getListEmitter().size(), 18u);

    // Example: a speed draw of 0.5 gives (0.5 + 0.5) * 300 = 300, a scale draw of 0.5 gives (1.8 -
    // 0.25) * 1.5 = 2.325, and a floor draw of 0.5 gives -320 + 10 = -310.
    for (int k = 0; k < 18; ++k) {
        const Emitter* e = effect->getListEmitter()[std::size_t(k)];
        const double angle = draws[std::size_t(3 * k)] * KTParticalEffect::PI_2;
        const double speed = (draws[std::size_t(3 * k + 1)] + 0.5) * 300.0;
        EXPECT_NEAR(e->getVelocityX(), speed * std::cos(angle), 1e-3) << "particle " << k;
        EXPECT_NEAR(e->getVelocityY(), speed * std::sin(angle), 1e-3) << "particle " << k;
        EXPECT_NEAR(e->getScaleX(), (1.8 - draws[std::size_t(3 * k + 2)] * 0.5) * 1.5, 1e-5) << "particle " << k;
        EXPECT_NEAR(e->getLandHeight(), (FLOOR_Y - ITEM_Y) + floors[std::size_t(k)] * 20.0f, 1e-3)
            << "particle " << k;
    }
}

TEST_F(KTParticalEffectTest, FloorAndHoleAreTakenOncePerUseRelativeToTheEffect) {
    KTParticalEffect* effect = newEffect();
    effect->setPosition(100.0f, 200.0f);
    effect->setLand(50.0f);
    effect->setLand(150.0f);
    effect->setBlackHole(qe::Vec3(300.0f, 700.0f, 5.0f));
    effect->setBlackHole(qe::Vec3(0.0f, 0.0f, 9.0f));
    // The first call of each kind wins: 50 - 200 = -150 for the floor, and (300 - 100, 700 - 200)
    // = (200, 500) for the hole. The second calls change nothing.
    EXPECT_EQ(effect->getLandHeight(), -150.0f);
    EXPECT_EQ(effect->getBlackHole().x, 200.0f);
    EXPECT_EQ(effect->getBlackHole().y, 500.0f);
    EXPECT_EQ(effect->getBlackHole().z, 5.0f);

    // Restarting opens the effect for a new floor and hole, so the 150 that was ignored above now
    // counts: 150 - 200 = -50.
    effect->setState(PEFFECT_GENERATE);
    EXPECT_FALSE(effect->hasLandData());
    EXPECT_FALSE(effect->hasBlackHoleData());
    effect->setLand(150.0f);
    EXPECT_EQ(effect->getLandHeight(), -50.0f);
}

// --- final phases -----------------------------------------------------------------------------

TEST_F(KTParticalEffectTest, AFallingBurstComesToRestOnItsFloorBand) {
    KTParticalEffect* effect = newEffect();
    use(effect, 1, true, false);
    // Updated only while a particle is visible, so each entry ends as the height at which that
    // particle was last seen, relative to the effect.
    std::vector<float> lastY(18, 0.0f);
    std::vector<bool> wasOnFloor(18, false);
    for (int i = 0; i < 600 && effect->isVisible(); ++i) {
        tick(1.0f / 60);
        const auto& list = effect->getListEmitter();
        for (std::size_t k = 0; k < list.size(); ++k) {
            const Emitter* e = list[k];
            if (e->isVisible()) {
                lastY[k] = e->getPositionY();
                // A rotation above zero is taken as the sign of having landed. It is remembered
                // because the particle may be hidden by the time the loop ends.
                wasOnFloor[k] = wasOnFloor[k] || e->getRotation() > 0.0f;
            }
        }
    }
    ASSERT_FALSE(effect->isVisible());
    const auto& list = effect->getListEmitter();
    for (std::size_t k = 0; k < list.size(); ++k) {
        EXPECT_TRUE(wasOnFloor[k]) << "particle " << k << " switched off without landing";
        const float worldX = ITEM_X + list[k]->getPositionX();
        // Particles that end farther out to the sides are left out of the height check, though
        // they too must have landed.
        if (worldX >= 54.0f && worldX <= 486.0f) {
            // Floors lie 20 units around 80; a falling particle goes at most 20 units a frame.
            EXPECT_LT(ITEM_Y + lastY[k], FLOOR_Y + 20.0f) << "particle " << k;
            EXPECT_GT(ITEM_Y + lastY[k], FLOOR_Y - 40.0f) << "particle " << k;
        }
    }
}

TEST_F(KTParticalEffectTest, TheOrbitStartsWhenTheFirstParticleDiesAndTakesThatOneAlong) {
    KTParticalEffect* effect = newEffect();
    use(effect, 1, false, true);
    int handOverTicks = 0;
    while (effect->getState() != PEFFECT_FINAL && handOverTicks < 600) {
        // Both values are read before the tick, as the hand-over happens inside it and brings the
        // dead particles back, which would hide that one had died.
        const int visibleBefore = effect->countVisibleParticles();
        const int stateBefore = effect->getState();
        tick(1.0f / 60);
        ++handOverTicks;
        if (effect->getState() == PEFFECT_FINAL) {
            EXPECT_EQ(stateBefore, PEFFECT_GENERATED);
            EXPECT_LT(visibleBefore, 18) << "the first particle had died";
        }
    }
    ASSERT_EQ(effect->getState(), PEFFECT_FINAL);
    EXPECT_EQ(effect->getEmitterCount(), 18);
    // The particles that had already died are visible again here, since the orbit takes the full
    // burst of 18.
    for (const Emitter* e : effect->getListEmitter()) {
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->getUpdateMode(), Emitter::MODE_BLACK_HOLE);
    }
}

TEST_F(KTParticalEffectTest, InTheHoleAccelerationAndSpeedStayWithinTheirLimits) {
    KTParticalEffect* effect = newEffect();
    use(effect, 1, false, true);
    int checked = 0;
    for (int i = 0; i < 60 * 60 && effect->isVisible(); ++i) {
        tick(1.0f / 60);
        for (const Emitter* e : effect->getListEmitter()) {
            if (!e->isVisible() || e->getUpdateMode() != Emitter::MODE_BLACK_HOLE) {
                continue;
            }
            // Example: after 3 passes the limit is 800 + 540 = 1340 on each axis. From the eighth
            // pass on it also depends on the scale: at scale 1.2 the factor is 1, at 0.2 it is 4.
            // The 1.0001 leaves room for rounding.
            const int passes = e->getPassCount();
            const float s = e->getCurrentScale();
            const float late = passes > 7 ? (2.2f - s) * (2.2f - s) : 1.0f;
            const float limit = (800.0f + 180.0f * float(passes)) * late * 1.0001f;
            ASSERT_LE(std::fabs(e->getAccelerationX()), limit) << "frame " << i;
            ASSERT_LE(std::fabs(e->getAccelerationY()), limit) << "frame " << i;
            // Capped at 300; the shake near the hole may add a tenth on each axis.
            ASSERT_LE(std::hypot(e->getVelocityX(), e->getVelocityY()), 300.0f * 1.1f * 1.0001f) << "frame " << i;
            ASSERT_TRUE(std::isfinite(e->getPositionX()) && std::isfinite(e->getPositionY()));
            ++checked;
        }
    }
    EXPECT_FALSE(effect->isVisible()) << "every particle vanished in the hole";
    // Guards against an empty pass: if no particle entered the hole mode, the limits above would
    // not have been tested at all.
    EXPECT_GT(checked, 1000);
}

TEST_F(KTParticalEffectTest, ASeededRunIsReproducible) {
    auto run = [this] {
        LogUtils::setStart(4242);
        KTParticalEffect* effect = newEffect();
        use(effect, 1, false, true);
        tick(1.0f / 60, 150);
        std::vector<float> state;
        for (const Emitter* e : effect->getListEmitter()) {
            state.push_back(e->getPositionX());
            state.push_back(e->getPositionY());
            state.push_back(float(e->getOpacity()));
        }
        // Takes the effect off the layer so that it is no longer ticked in the second run, where
        // its draws would disturb the seeded sequence.
        effect->removeFromParent();
        return state;
    };
    const std::vector<float> first = run();
    EXPECT_EQ(run(), first);
}

// A hole drawn elsewhere than where it pulls (the level emblem of a taller screen) changes where
// the burst is drawn and nothing else: the particles take the same paths and draw the same
// numbers, while the whole burst glides over the difference once they orbit.
TEST_F(KTParticalEffectTest, AHoleDrawnElsewhereMovesOnlyTheDrawing) {
    const qe::Vec2 shift(0.0f, 59.0f);
    auto run = [this, &shift](bool shown, qe::Vec2* at) {
        LogUtils::setStart(4242);
        KTParticalEffect* effect = newEffect();
        use(effect, 1, false, false);
        if (shown) {
            effect->setBlackHole(HOLE, qe::Vec2(HOLE.x, HOLE.y) + shift);
        } else {
            effect->setBlackHole(HOLE);
        }
        tick(1.0f / 60, 150);
        std::vector<float> state;
        for (const Emitter* e : effect->getListEmitter()) {
            state.push_back(e->getPositionX());
            state.push_back(e->getPositionY());
        }
        // One more number from the sequence: it matches between the runs only if both have drawn
        // equally many, even where the positions agree.
        state.push_back(float(LogUtils::rand()));
        *at = effect->getPosition();
        effect->removeFromParent();
        return state;
    };
    qe::Vec2 plain;
    qe::Vec2 glided;
    const std::vector<float> paths = run(false, &plain);
    EXPECT_EQ(run(true, &glided), paths);
    EXPECT_EQ(plain, qe::Vec2(ITEM_X, ITEM_Y));
    EXPECT_EQ(glided, qe::Vec2(ITEM_X, ITEM_Y) + shift) << "the glide is over within 150 frames";
}

// --- pool -------------------------------------------------------------------------------------

TEST_F(KTParticalEffectTest, ReuseCreatesNoParticlesAfterTheFirstUses) {
    KTParticalEffect* effect = newEffect();
    std::vector<std::size_t> children;
    for (int round = 0; round < 60; ++round) {
        // An item evolving, one exploding onto the floor, one exploding in fever mode.
        const int kind = round % 3;
        // Round 0 evolves with three bursts and creates the 54 particles; later rounds need 54 or
        // 18 and find them hidden in the list. Starting with a single burst would make the first
        // count 18.
        use(effect, kind == 0 ? 3 : 1, kind == 1, kind == 2);
        ASSERT_TRUE(runToEnd(effect)) << "round " << round;
        children.push_back(effect->getChildrenCount());
    }
    EXPECT_EQ(children.front(), 54u);
    EXPECT_EQ(children.back(), 54u);
    EXPECT_EQ(*std::max_element(children.begin(), children.end()), 54u);
    EXPECT_EQ(effect->getListEmitter().size(), 54u);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
}

// --- pictures ---------------------------------------------------------------------------------

TEST_F(KTParticalEffectTest, PicturesOfABurstFallingAndOfABurstInTheHole) {
    // The game's own particle pictures have to be loaded before use asks for them by name.
    fxtest::loadGameParticles();
    KTParticalEffect* falling = newEffect();
    use(falling, 1, true, false, "particle_fire");
    qetest::runFrames(24);
    EXPECT_GT(fxtest::drawAndCountLit("burst_falling"), 200);
    qetest::runFrames(30);
    EXPECT_GT(fxtest::drawAndCountLit("burst_on_floor"), 50);
    // The falling burst has to be gone before the next picture, or its pixels would be counted
    // with those of the orbiting ones.
    ASSERT_TRUE(runToEnd(falling));

    KTParticalEffect* orbiting = newEffect();
    use(orbiting, 1, false, true, "particle_water");
    KTParticalEffect* orbiting2 = newEffect();
    use(orbiting2, 1, false, true, "particle_star", qe::Vec2(120.0f, 300.0f));
    qetest::runFrames(90);
    EXPECT_GT(fxtest::drawAndCountLit("burst_black_hole"), 200);
}

}  // namespace
