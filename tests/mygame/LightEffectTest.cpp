/*
 * Checks an effect made of two rays that turn in opposite directions while each shrinks and grows
 * in its own rhythm. Most tests use one generated glow frame from the fixture and read both rays
 * through the effect. The pulse test calls update() itself to count exact steps, while the turning
 * and picture tests let the engine run the frames.
 */
#include "mygame/effects/LightEffect.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "framework/KTAniSprite.h"
#include "framework/SpriteUtils.h"
#include "qe/BlendFunc.h"

namespace {

using fxtest::EffectsTest;

class LightEffectTest : public EffectsTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since it prepares what the fixture builds on, such as the
        // layer used by light().
        EffectsTest::SetUp();
        frames.push_back(fxtest::glowFrame("fxtest_ray64", 64));
    }

    LightEffect* light(SpriteFrameList* list) {
        auto* effect = new LightEffect();
        effect->createLight(list);
        layer->addChild(effect);
        return effect;
    }

    SpriteFrameList frames;
};

// A step scales a ray by 0.9985 or undoes that. The first ray needs 120 updates for a full pulse
// and the second 140, so the two drift apart.
TEST_F(LightEffectTest, EachRayBreathesDownAndBackOverItsOwnFrameCount) {
    LightEffect* effect = light(&frames);
    const float dt = 1.0f / 60;
    // The counter counts before it is read: the first 59 updates shrink, the 60th grows.
    for (int i = 0; i < 59; ++i) {
        effect->update(dt);
    }
    EXPECT_NEAR(effect->getFirstRay()->getScaleX(), std::pow(0.9985f, 59.0f), 1e-4) << "about 0.914 at the smallest";
    for (int i = 59; i < 69; ++i) {
        effect->update(dt);
    }
    // The second ray is at its smallest ten updates later than the first, at about 0.902.
    EXPECT_NEAR(effect->getSecondRay()->getScaleX(), std::pow(0.9985f, 69.0f), 1e-4);
    for (int i = 69; i < 120; ++i) {
        effect->update(dt);
    }
    EXPECT_NEAR(effect->getFirstRay()->getScaleX(), 1.0f, 1e-4);
    for (int i = 120; i < 140; ++i) {
        effect->update(dt);
    }
    EXPECT_NEAR(effect->getSecondRay()->getScaleX(), 1.0f, 1e-4);
    // 140 updates are one full pulse of 120 and 20 more shrinking steps, about 0.970.
    EXPECT_NEAR(effect->getFirstRay()->getScaleX(), std::pow(0.9985f, 20.0f), 1e-4) << "already in its next pulse";
}

TEST_F(LightEffectTest, TheRaysTurnInOppositeDirectionsAtTheirOwnSpeeds) {
    LightEffect* effect = light(&frames);
    qetest::runFrames(60);
    // Over 60 frames this comes to 0.3 degrees a frame for the first ray and 0.25 the other way
    // for the second.
    EXPECT_NEAR(effect->getFirstRay()->getRotation(), 18.0f, 1e-3);
    EXPECT_NEAR(effect->getSecondRay()->getRotation(), -15.0f, 1e-3);
}

TEST_F(LightEffectTest, HalfAdditiveBlendingAndTintReachBothRays) {
    LightEffect* effect = light(&frames);
    effect->setHalfBlendAdd();
    // The tint is set after the blending, so the checks also show that it leaves the blend
    // function, opacity and scale alone.
    effect->setColor(qe::Color3B(32, 160, 255));
    for (KTAniSprite* ray : {effect->getFirstRay(), effect->getSecondRay()}) {
        EXPECT_EQ(ray->getBlendFunc(), qe::BlendFunc::ADDITIVE);
        EXPECT_EQ(ray->getOpacity(), 100);
        EXPECT_FLOAT_EQ(ray->getScaleX(), 1.2f);
        EXPECT_EQ(ray->getColor(), qe::Color3B(32, 160, 255));
        EXPECT_EQ(ray->getPosition(), qe::Vec2(0.0f, 0.0f));
    }
}

TEST_F(LightEffectTest, PicturesOfTheRays) {
    // The loaded list belongs to the caller; the unique_ptr deletes it when the test ends.
    std::unique_ptr<SpriteFrameList> items(SpriteUtils::loadResourceData("itemNew.png", 0, 0, 1024, 1024, 8, 8, 64, "item%d"));
    ASSERT_EQ(items->size(), 64u);
    // The rays use the last of the 64 frames, so the size check above must stop the test before
    // back() is called on an empty list.
    SpriteFrameList ray = {items->back()};
    // Behind a super item, tinted with the item's colour.
    LightEffect* board = light(&ray);
    board->setPosition(150.0f, 300.0f);
    board->setColor(qe::Color3B(240, 72, 16));
    // At the black hole in fever mode, blue.
    LightEffect* fever = light(&ray);
    fever->setPosition(270.0f, 800.0f);
    fever->setColor(qe::Color3B(32, 160, 255));
    // On the menu, half additive and larger.
    LightEffect* menu = light(&ray);
    menu->setPosition(380.0f, 480.0f);
    menu->setHalfBlendAdd();
    qetest::runFrames(45);
    EXPECT_GT(fxtest::drawAndCountLit("light_rays"), 1000);
}

TEST_F(LightEffectTest, WithoutAFrameTheRaysAreEmptyAndGoWithTheEffect) {
    SpriteFrameList empty;
    LightEffect* effect = light(&empty);
    KTAniSprite* ray = effect->getFirstRay();
    // The extra reference keeps the ray alive after the effect is gone; without it the count could
    // not be read afterwards.
    ray->retain();
    // Releases still waiting in the pool would otherwise be counted as holders below.
    qe::AutoreleasePool::getInstance().clear();
    effect->update(1.0f / 60);
    effect->removeFromParent();
    EXPECT_EQ(ray->getReferenceCount(), 1u) << "only this test still holds the ray";
    // Gives back the reference taken above, which is the last one.
    ray->release();
}

}  // namespace
