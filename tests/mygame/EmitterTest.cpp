#include "mygame/effects/Emitter.h"

#include <cmath>

#include <gtest/gtest.h>

#include "EffectsTestSupport.h"

namespace {

using fxtest::EffectsTest;

class EmitterTest : public EffectsTest {
protected:
    /// A particle in the layer at (x, y), as a burst sets it up (kicked with the given delay).
    Emitter* particle(float x, float y, float vx, float vy, float scale, float minimum, float delay = 0.0f) {
        Emitter* e = Emitter::createSprite(fxtest::glowFrame(fxtest::TEST_PARTICLE));
        layer->addChild(e);
        e->setPosition(x, y);
        e->setPositionVelocity(vx, vy, 0.0f, 0.0f);
        e->setScale(scale);
        e->setColorVelocity(0.0f, 0.0f, 0.0f, -720.0f);
        e->kick(delay);
        e->setScaleVelocity(-3.0f, minimum);
        return e;
    }

    static bool allFinite(const Emitter* e) {
        return fxtest::isFinite(e->getPositionX()) && fxtest::isFinite(e->getPositionY()) &&
               fxtest::isFinite(e->getVelocityX()) && fxtest::isFinite(e->getVelocityY()) &&
               fxtest::isFinite(e->getAccelerationX()) && fxtest::isFinite(e->getAccelerationY()) &&
               fxtest::isFinite(e->getCurrentScale());
    }
};

// --- delay and normal modes -------------------------------------------------------------------

TEST_F(EmitterTest, DelayStepMovesAtHalfSpeedThenNormalStepsAtFullSpeed) {
    Emitter* e = particle(0.0f, 0.0f, 100.0f, 40.0f, 2.0f, 0.68f, 0.0f);
    const float dt = 1.0f / 60;
    const float h = dt * Emitter::scaleTime;

    e->update(dt);
    EXPECT_EQ(e->getUpdateMode(), Emitter::MODE_NORMAL);
    EXPECT_NEAR(e->getPositionX(), 100.0f * h / 2, 1e-4);
    EXPECT_NEAR(e->getPositionY(), 40.0f * h / 2, 1e-4);
    EXPECT_NEAR(e->getScaleX(), 2.0f - 3.0f * h, 1e-5);

    e->update(dt);
    EXPECT_NEAR(e->getPositionX(), 100.0f * h * 1.5f, 1e-4);
    EXPECT_NEAR(e->getPositionY(), 40.0f * h * 1.5f, 1e-4);
}

TEST_F(EmitterTest, DelayLastsItsTimeInBurstTime) {
    // 0.1 s of delay at the burst's time factor is 0.1 / 1.35 s of frames.
    Emitter* e = particle(0.0f, 0.0f, 100.0f, 0.0f, 2.0f, 0.68f, 0.1f);
    e->update(0.05f);
    EXPECT_EQ(e->getUpdateMode(), Emitter::MODE_DELAY);
    e->update(0.03f);
    EXPECT_EQ(e->getUpdateMode(), Emitter::MODE_NORMAL);
}

TEST_F(EmitterTest, TwinkleIsATriangleWaveBetweenHalfAndFullOpacity) {
    Emitter* e = particle(0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.68f, 0.0f);
    // Steps of 0.1 s of burst time move the phase by 72 from 127.5: 55.5, then -16.5 which
    // wraps to 238.5, then 166.5.
    const float dt = 0.1f / Emitter::scaleTime;
    const int expected[] = {183, 144, 216};
    for (int opacity : expected) {
        e->update(dt);
        EXPECT_NEAR(int(e->getOpacity()), opacity, 1);
    }
}

TEST_F(EmitterTest, NormalModeSwitchesOffOnceBelowItsMinimumScale) {
    Emitter* e = particle(0.0f, 0.0f, 50.0f, 0.0f, 1.0f, 0.68f, 0.0f);
    const float dt = 1.0f / 60;
    int updates = 0;
    while (e->isVisible() && updates < 100) {
        e->update(dt);
        ++updates;
    }
    // 3 × 1.35 per second takes the scale from 1.0 below 0.68 in the 5th step; the 6th sees it.
    EXPECT_EQ(updates, 6);
    EXPECT_FALSE(e->isUpdateScheduled());
    EXPECT_LT(e->getCurrentScale(), 0.68f);
}

// --- fall and land ----------------------------------------------------------------------------

TEST_F(EmitterTest, FallsUnderGravityAndComesToRestOnItsFloor) {
    Emitter* e = particle(270.0f, 300.0f, 0.0f, 0.0f, 1.5f, 1.0f);
    e->setLandData(100.0f);
    e->setUpdateFallLand();
    ASSERT_EQ(e->getUpdateMode(), Emitter::MODE_FALL_LAND);
    const float dt = 1.0f / 60;
    float restY = 0.0f;
    bool landed = false;
    for (int i = 0; i < 300 && e->isVisible(); ++i) {
        e->update(dt);
        if (!landed && e->getRotation() > 0.0f) {
            landed = true;
            restY = e->getPositionY();
        }
        if (landed && e->isVisible()) {
            EXPECT_EQ(e->getPositionY(), restY) << "a particle on the floor lies still";
        }
    }
    ASSERT_TRUE(landed);
    // 200 units at 800 units/s² take about 0.7 s; the last step before landing is under 12 units.
    EXPECT_LT(restY, 100.0f);
    EXPECT_GT(restY, 100.0f - 12.0f);
    EXPECT_FALSE(e->isVisible());
    EXPECT_FALSE(e->isUpdateScheduled());
    EXPECT_EQ(e->getRotation(), 0.0f) << "a landed particle leaves its rotation at 0 for reuse";
}

TEST_F(EmitterTest, LandedParticlesSpinAndOnlySlideOnPastTheFloorsEnds) {
    struct Case {
        float worldX;
        bool slides;
    };
    const Case cases[] = {{20.0f, true}, {54.0f, false}, {270.0f, false}, {486.0f, false}, {500.0f, true}};
    for (const Case& c : cases) {
        // Already under its floor: landed from the first step.
        Emitter* e = particle(c.worldX, 50.0f, 30.0f, -200.0f, 1.5f, 1.0f);
        e->setLandData(100.0f);
        e->setUpdateFallLand();
        e->update(1.0f / 60);
        EXPECT_NEAR(e->getRotation(), 6.0f, 1e-4) << "x " << c.worldX;
        EXPECT_EQ(e->getPositionX() != c.worldX, c.slides) << "x " << c.worldX;
        int updates = 1;
        while (e->isVisible() && updates < 100) {
            e->update(1.0f / 60);
            ++updates;
        }
        // 6 degrees a frame passes 100 on the 17th frame.
        EXPECT_EQ(updates, 17) << "x " << c.worldX;
        EXPECT_EQ(e->getRotation(), 0.0f);
    }
}

TEST_F(EmitterTest, AReusedParticleFallsFromWhereItWasPlacedNotFromWhereItLastLanded) {
    Emitter* e = particle(270.0f, 500.0f, 0.0f, -600.0f, 1.5f, 1.0f);
    e->setLandData(200.0f);
    e->setUpdateFallLand();
    for (int i = 0; i < 200 && e->isVisible(); ++i) {
        e->update(1.0f / 60);
    }
    ASSERT_FALSE(e->isVisible());
    ASSERT_LT(e->getPositionY(), 200.0f);

    // Second life: placed where it started, with a floor above where it lay.
    e->setVisible(true);
    e->setPosition(270.0f, 500.0f);
    e->setPositionVelocity(0.0f, 0.0f, 0.0f, 0.0f);
    e->kick(0.0f);
    e->setLandData(300.0f);
    e->setUpdateFallLand();
    e->update(1.0f / 60);
    e->update(1.0f / 60);
    EXPECT_EQ(e->getRotation(), 0.0f) << "it is still in the air";
    EXPECT_LT(e->getPositionY(), 500.0f) << "it falls";
}

// --- black hole -------------------------------------------------------------------------------

TEST_F(EmitterTest, TheHolesPullIsLimitedPerAxisAndTheSpeedTo300) {
    const qe::Vec3 hole(200.0f, 300.0f, 68000.0f);
    // 10 units from the hole the pull is far beyond the limit: the larger axis gets 800.
    Emitter* near = particle(194.0f, 292.0f, 0.0f, 0.0f, 2.0f, 0.68f);
    near->setBlackHoleData(&hole);
    near->setUpdateBlackHole();
    near->update(0.02f);
    EXPECT_NEAR(near->getAccelerationX(), 600.0f, 1e-2);
    EXPECT_NEAR(near->getAccelerationY(), 800.0f, 1e-2);

    // Far away and fast: the speed is brought down to 300 (no jitter that far out).
    Emitter* fast = particle(-2800.0f, 300.0f, 1000.0f, 500.0f, 2.0f, 0.68f);
    fast->setBlackHoleData(&hole);
    fast->setUpdateBlackHole();
    fast->update(0.02f);
    EXPECT_NEAR(std::hypot(fast->getVelocityX(), fast->getVelocityY()), 300.0f, 1e-2);
}

TEST_F(EmitterTest, ParticlesFadeAsTheyReachTheHoleWithoutChangingTheirOrbit) {
    const qe::Vec3 hole(270.0f, 800.0f, 68000.0f);
    // Distance from the hole -> share of the twinkle's opacity left.
    const struct {
        float distance;
        float share;
    } cases[] = {{300.0f, 1.0f}, {110.0f, 1.0f}, {55.0f, 0.52f}, {5.5f, 0.088f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Emitter* e = particle(hole.x - c.distance, hole.y, 0.0f, 40.0f, 2.0f, 0.68f);
        e->setBlackHoleData(&hole);
        e->setUpdateBlackHole();
        const float h = 0.02f * Emitter::scaleTime;
        const float twinkle = 255.0f - std::fabs(e->getOpacityVelocity() * h);
        e->update(0.02f);
        EXPECT_NEAR(float(e->getOpacity()), twinkle * c.share, 1.5f);
        // The move is the orbit's own: a fade never feeds back into the physics.
        EXPECT_FLOAT_EQ(e->getPositionY(), hole.y + 40.0f * h);
        EXPECT_GT(e->getAccelerationX(), 0.0f);
    }
}

TEST_F(EmitterTest, AParticleExactlyOnTheHoleStaysFinite) {
    struct Case {
        const char* name;
        float offsetX;
        float vx;
        float vy;
    };
    const Case cases[] = {
        {"at rest on the hole", 0.0f, 0.0f, 0.0f},
        {"passing through the hole", 0.0f, 120.0f, -80.0f},
        {"a hair beside the hole", 1e-20f, 0.0f, 0.0f},
    };
    // At the origin, so that a hair's breadth is representable.
    const qe::Vec3 hole(0.0f, 0.0f, 68000.0f);
    for (const Case& c : cases) {
        Emitter* e = particle(hole.x + c.offsetX, hole.y, c.vx, c.vy, 2.0f, 0.68f);
        e->setBlackHoleData(&hole);
        e->setUpdateBlackHole();
        for (int i = 0; i < 600 && e->isVisible(); ++i) {
            e->update(1.0f / 60);
            ASSERT_TRUE(allFinite(e)) << c.name << ", frame " << i;
        }
    }
}

TEST_F(EmitterTest, AParticleRestingOnTheHoleVanishesThere) {
    const qe::Vec3 hole(270.0f, 800.0f, 68000.0f);
    Emitter* e = particle(hole.x, hole.y, 0.0f, 0.0f, 2.0f, 0.68f);
    e->setBlackHoleData(&hole);
    e->setUpdateBlackHole();
    for (int i = 0; i < 60 && e->isVisible(); ++i) {
        e->update(1.0f / 60);
    }
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->getPositionX(), hole.x);
    EXPECT_EQ(e->getPositionY(), hole.y);
}

TEST_F(EmitterTest, ALongFrameInTheHoleIsCutInto005Steps) {
    const qe::Vec3 hole(270.0f, 800.0f, 68000.0f);
    Emitter* whole = particle(170.0f, 760.0f, 0.0f, 150.0f, 2.0f, 0.68f);
    Emitter* pieces = particle(170.0f, 760.0f, 0.0f, 150.0f, 2.0f, 0.68f);
    for (Emitter* e : {whole, pieces}) {
        e->setBlackHoleData(&hole);
        e->setUpdateBlackHole();
    }
    // 0.2 s of hole time in one frame, and the same in four frames of 0.05 s each.
    whole->update(0.2f / Emitter::scaleTime);
    for (int i = 0; i < 4; ++i) {
        pieces->update(0.05f / Emitter::scaleTime);
    }
    EXPECT_NEAR(whole->getPositionX(), pieces->getPositionX(), 0.05f);
    EXPECT_NEAR(whole->getPositionY(), pieces->getPositionY(), 0.05f);
    EXPECT_NEAR(whole->getVelocityX(), pieces->getVelocityX(), 0.5f);
}

}  // namespace
