/*
 * Steps a particle by hand with fixed time slices, so movement, shrinking and fading are checked
 * without a running frame loop. The fixture builds a particle with set speeds, and the tests then
 * call update() themselves and read back its state and whether it is still scheduled.
 */
#include "mygame/effects/NormalEmitter.h"

#include <gtest/gtest.h>

#include "EffectsTestSupport.h"

namespace {

using fxtest::EffectsTest;

class NormalEmitterTest : public EffectsTest {
protected:
    NormalEmitter* particle(float scale, float fade) {
        auto* p = new NormalEmitter();
        p->createSprite(fxtest::glowFrame(fxtest::TEST_PARTICLE));
        layer->addChild(p);
        p->setPosition(100.0f, 100.0f);
        p->setPositionVelocity(30.0f, -12.0f, 0.0f, 0.0f);
        p->setScale(scale);
        // The second value is the minimum scale: a particle at 0.3 is hidden at once, while one
        // starting at 1.0 and losing 0.2 a second takes 3.25 seconds to reach 0.35.
        p->setScaleVelocity(-0.2f, 0.35f);
        p->setColorVelocity(0.0f, 0.0f, 0.0f, fade);
        p->kick(0.0f, false);
        return p;
    }
};

TEST_F(NormalEmitterTest, FadesAtItsSpeedWhateverTheFrameRate) {
    for (int fps : {30, 60, 144}) {
        NormalEmitter* p = particle(1.0f, -100.0f);
        for (int i = 0; i < fps; ++i) {
            p->update(1.0f / float(fps));
        }
        // One second at -100 takes 255 to 155. At 144 frames a second each step is about 0.7 of a
        // level, so rounding every step to whole levels would drift past the tolerance.
        EXPECT_NEAR(int(p->getOpacity()), 155, 1) << fps << " frames per second";
        EXPECT_NEAR(p->getPositionX(), 130.0f, 1e-3);
        EXPECT_NEAR(p->getPositionY(), 88.0f, 1e-3);
        EXPECT_NEAR(p->getScaleX(), 0.8f, 1e-4);
        EXPECT_TRUE(p->isVisible());
    }
}

TEST_F(NormalEmitterTest, HidesForReuseWhenShrunkOrFadedOut) {
    // Born below the minimum scale: hidden on the first update, before moving.
    NormalEmitter* small = particle(0.3f, -100.0f);
    small->update(1.0f / 60);
    EXPECT_FALSE(small->isVisible());
    EXPECT_FALSE(small->isUpdateScheduled());
    EXPECT_EQ(small->getPositionX(), 100.0f);

    // Fading 1000 a second: gone after a quarter second, long before it shrinks.
    NormalEmitter* fading = particle(1.0f, -1000.0f);
    int updates = 0;
    // The cap ends the loop if the particle never hides. 255 / 1000 is 0.255 s, or 15.3 frames: 5
    // levels remain after 15 updates and the 16th uses them up.
    while (fading->isVisible() && updates < 100) {
        fading->update(1.0f / 60);
        ++updates;
    }
    EXPECT_EQ(updates, 16);
    EXPECT_FALSE(fading->isUpdateScheduled());
}

}  // namespace
