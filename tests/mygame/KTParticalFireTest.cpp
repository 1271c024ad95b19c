/*
 * Checks a particle trail that hangs under a moving owner, drops particles at a given rate and
 * wobbles up and down as it does so. Each test builds a trail with trail(), starts it with kick()
 * and then steps it. Calling update() on the trail moves time for the trail alone, while tick()
 * steps the particles too. The dropped particles live in the owner's parent, not under the trail,
 * and so are reached through the trail's particle list.
 */
#include "mygame/effects/KTParticalFire.h"

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "mygame/effects/NormalEmitter.h"

namespace {

using fxtest::EffectsTest;
using fxtest::tick;

class KTParticalFireTest : public EffectsTest {
protected:
    /// A trail inside an owner (standing in for a fire ball) at (x, y) in the layer.
    KTParticalFire* trail(float x, float y, float rotation = 0.0f) {
        // Each call replaces the owner, so the field refers to the trail made last.
        owner = qe::Node::create();
        layer->addChild(owner);
        owner->setPosition(x, y);
        owner->setRotation(rotation);
        auto* fire = new KTParticalFire();
        fire->createPartical();
        owner->addChild(fire);
        return fire;
    }

    // Only the rate and the phase vary. The expected values below rest on the fixed settings:
    // wobble frequency 15.707107 and height 8, size 54, scatter 5, speed 24 and a lifetime of 0.5
    // s.
    static void kick(KTParticalFire* fire, int rate, float phase = 0.0f) {
        fire->kick(phase, 15.707107f, 8.0f, 0.0f, rate, 54.0f, 5.0f, fxtest::TEST_PARTICLE, 24.0f, 0.5f, 18.0f);
    }

    // The list may also hold particles that are switched off, so its size alone does not tell how
    // many are showing.
    static int visibleParticles(const KTParticalFire* fire) {
        int n = 0;
        for (const NormalEmitter* p : fire->getListParticle()) {
            n += p->isVisible() ? 1 : 0;
        }
        return n;
    }

    qe::Node* owner = nullptr;
};

// The rate does not divide 60 evenly, so drops fall on some frames and not on others: 33 drops in
// 60 frames leave 27 frames in which nothing may change.
TEST_F(KTParticalFireTest, ARateOf33DropsOn33Of60FramesAndWobblesOnlyThen) {
    KTParticalFire* fire = trail(200.0f, 300.0f);
    kick(fire, 33);
    // Counted over a second of frames away from the kick's first drop.
    for (int i = 0; i < 10; ++i) {
        fire->update(1.0f / 60);
    }
    int dropFrames = 0;
    for (int i = 0; i < 60; ++i) {
        const float before = fire->getWobbleTime();
        const int visibleBefore = visibleParticles(fire);
        // The trail is stepped directly and its particles do not age, so the visible count can
        // only rise and the difference is exactly what this frame dropped.
        fire->update(1.0f / 60);
        const int dropped = visibleParticles(fire) - visibleBefore;
        const bool wobbled = fire->getWobbleTime() != before;
        EXPECT_LE(dropped, 1) << "frame " << i;
        EXPECT_EQ(wobbled, dropped == 1) << "the wobble moves only on frames that drop, frame " << i;
        if (wobbled) {
            ++dropFrames;
            // The height follows from the wobble time alone: 8 * cos(frequency * time), which
            // stays between -8 and 8.
            EXPECT_NEAR(fire->getPositionY(), 8.0f * std::cos(15.707107f * fire->getWobbleTime()), 1e-4);
        }
    }
    EXPECT_EQ(dropFrames, 33);
}

// The time left over in a frame is not lost. The next particle would be due at 7/33 = 0.212 s,
// just beyond this frame of 0.2 s.
TEST_F(KTParticalFireTest, ALongFrameDropsEveryDueParticleAtOnce) {
    KTParticalFire* fire = trail(200.0f, 300.0f);
    kick(fire, 33);
    fire->update(0.2f);
    // Due at 0, 1/33, ... 6/33 s: seven particles in one frame.
    EXPECT_EQ(visibleParticles(fire), 7);
}

TEST_F(KTParticalFireTest, BlackMeansARandomColourForEachParticle) {
    struct Case {
        qe::Color3B colour;
        bool random;
    };
    // The last colour is one step away from black and must still be taken as a fixed colour, so
    // only an exact (0, 0, 0) asks for random ones.
    const Case cases[] = {{qe::Color3B(0, 0, 0), true}, {qe::Color3B(240, 72, 16), false}, {qe::Color3B(0, 0, 1), false}};
    for (const Case& c : cases) {
        KTParticalFire* fire = trail(200.0f, 300.0f);
        fire->setColor(c.colour);
        EXPECT_EQ(fire->isRandomColour(), c.random);
        kick(fire, 33);
        // Particles are due at 0, 1/33 and so on up to 9/33 = 0.273 s, so one long frame brings
        // about ten; the check below leaves room for one less.
        fire->update(0.3f);
        std::set<std::tuple<int, int, int>> colours;
        for (const NormalEmitter* p : fire->getListParticle()) {
            if (p->isVisible()) {
                colours.insert({p->getColor().r, p->getColor().g, p->getColor().b});
            }
        }
        ASSERT_GE(visibleParticles(fire), 9);
        if (c.random) {
            // Two random colours may happen to be equal, so a few less than the number of
            // particles is accepted.
            EXPECT_GE(colours.size(), 8u);
        } else {
            ASSERT_EQ(colours.size(), 1u);
            EXPECT_EQ(*colours.begin(), std::make_tuple(int(c.colour.r), int(c.colour.g), int(c.colour.b)));
        }
    }
}

// Repeats the draws of one drop by hand: direction, speed and scale, then three colour parts, then
// the two offsets. The turned owner makes a missing rotation show up in the position.
TEST_F(KTParticalFireTest, DropsDrawInOrderAndLandInTheOwnersParentAtTheWorldPoint) {
    KTParticalFire* fire = trail(150.0f, 250.0f, -30.0f);
    fire->setColor(qe::Color3B(0, 0, 0));
    kick(fire, 33, 0.25f);

    LogUtils::setStart(99);
    float r[3];
    for (float& v : r) {
        v = LogUtils::rand_0_1();
    }
    int colour[3];
    for (int& c : colour) {
        // The colour parts are taken from the raw generator, not from the unit fraction. They are
        // drawn at this point because black was set; changing the order shifts the offsets below.
        c = LogUtils::rand() % 256;
    }
    // A unit draw is stretched to -1 to 1 and scaled by the scatter of 5: a draw of 0.75 gives
    // 2.5.
    const float localX = (2 * LogUtils::rand_0_1() - 1) * 5.0f;
    const float localY = (2 * LogUtils::rand_0_1() - 1) * 5.0f;

    LogUtils::setStart(99);
    // A frame of 0.01 s is shorter than the 1/33 s between drops, so only the particle due at time
    // 0 appears.
    fire->update(0.01f);
    ASSERT_EQ(visibleParticles(fire), 1);
    const NormalEmitter* p = nullptr;
    for (const NormalEmitter* candidate : fire->getListParticle()) {
        if (candidate->isVisible()) {
            p = candidate;
        }
    }
    EXPECT_EQ(p->getParent(), layer) << "particles stay behind in the ball's layer";

    const double direction = double(r[0] * 6.2831855f);
    // Speeds lie between 24 and just under 48.
    const double speed = double((r[1] + 1.0f) * 24.0f);
    EXPECT_NEAR(p->getVelocityX(), speed * std::cos(direction), 1e-3);
    EXPECT_NEAR(p->getVelocityY(), speed * std::sin(direction), 1e-3);
    // 54 / 32 is 1.6875, and the draw takes off less than 0.5.
    EXPECT_NEAR(p->getScaleX(), 54.0f / 32.0f - r[2] * 0.5f, 1e-5);
    EXPECT_EQ(p->getColor(), qe::Color3B(uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2])));

    // The drop comes before this frame's wobble moves the trail off the ball's centre.
    const qe::Vec2 expected = owner->convertToWorldSpace(qe::Vec2(localX, localY));
    // The particle's position in the layer is compared directly with the owner's world point,
    // which relies on layer and world coordinates being the same here.
    EXPECT_NEAR(p->getPositionX(), expected.x, 1e-3);
    EXPECT_NEAR(p->getPositionY(), expected.y, 1e-3);
}

TEST_F(KTParticalFireTest, DegenerateSettingsKeepTheTrailFiniteAndBounded) {
    struct Case {
        const char* name;
        float frequency;
        int rate;
        float lifetime;
        // Bounds the whole list, switched-off particles included, so it limits what the trail
        // creates and not just what is visible.
        int mostParticles;
    };
    // Half a second of frames; a rate of 33 drops 17 particles in that time.
    const Case cases[] = {
        {"no wobble", 0.0f, 33, 0.5f, 17},
        {"no rate", 15.707107f, 0, 0.5f, 1},
        {"negative rate", 15.707107f, -5, 0.5f, 1},
        {"no lifetime", 15.707107f, 33, 0.0f, 17},
    };
    for (const Case& c : cases) {
        KTParticalFire* fire = trail(200.0f, 300.0f);
        fire->kick(0.0f, c.frequency, 8.0f, 0.0f, c.rate, 54.0f, 5.0f, fxtest::TEST_PARTICLE, 24.0f, c.lifetime, 18.0f);
        for (int i = 0; i < 30; ++i) {
            tick(1.0f / 60);
            // Dividing by a zero frequency, rate or lifetime would give infinity or NaN, and such
            // a value would spread from here to every later position.
            ASSERT_TRUE(fxtest::isFinite(fire->getPositionY())) << c.name << ", frame " << i;
            for (const NormalEmitter* p : fire->getListParticle()) {
                ASSERT_TRUE(fxtest::isFinite(p->getPositionX()) && fxtest::isFinite(p->getPositionY()) &&
                            fxtest::isFinite(p->getScaleX()))
                    << c.name << ", frame " << i;
            }
        }
        EXPECT_LE(int(fire->getListParticle().size()), c.mostParticles) << c.name;
        // Even with a rate of zero or below, the first particle due at the start is dropped.
        EXPECT_GE(int(fire->getListParticle().size()), 1) << c.name;
    }
}

}  // namespace
