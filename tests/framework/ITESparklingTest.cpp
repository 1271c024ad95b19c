/*
 * Checks the sparkle effect: when it starts a twinkle, where in its area it puts it, and how a
 * twinkle lives and ends. The effect's update starts twinkles from a pool, while each twinkle ages
 * only through its own update. The tests call the two separately, so a twinkle stays in use until
 * a test ages it past its life. Expected values are found by seeding LogUtils, making the same
 * draws in the same order, then seeding again before the effect runs, so the order of draws is
 * part of what is tested.
 */
#include "framework/ITESparkling.h"

#include <cmath>

#include <gmock/gmock.h>

#include "KitTestSupport.h"
#include "framework/ITESparklingEmitter.h"
#include "mygame/shell/LogUtils.h"
#include "qe/BlendFunc.h"
#include "qe/Sprite.h"

using testing::ElementsAre;
using testing::FloatNear;
using namespace kittest;

namespace {

class SparklingTest : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        // Only the frame pointer is kept; the list makeFrames returns is gone after this
        // statement.
        frame = makeFrames("sparkling_test", makeSheet(32, 32, 1, 1, {WHITE}), 1, 1)[0];
        sparkles = new ITESparkling();
        sparkles->retain();
        sparkles->setSpriteFrame(frame);
    }
    void TearDown() override { sparkles->release(); }

    qe::SpriteFrame* frame = nullptr;
    ITESparkling* sparkles = nullptr;
};

TEST_F(SparklingTest, ProbabilityIsTwinklesPerSecond) {
    LogUtils::setStart(4242);
    sparkles->createAreaSquare(240, 180);
    sparkles->setProbability(1.5f);
    // Only the effect is updated, so no twinkle ever ends: the pool counts the starts.
    for (int frameNo = 0; frameNo < 6000; ++frameNo) {
        sparkles->update(1.0f / 60);
    }
    // 1.5 a second over 1/60 s is 0.025 per update, or about 150 starts in 6000 updates; the
    // tolerance allows roughly 114 to 186.
    const double share = static_cast<double>(sparkles->getEmitters().size()) / 6000.0;
    EXPECT_NEAR(share, 0.025, 0.006);
}

TEST_F(SparklingTest, SquareDrawsProbabilityLifeXYColourSizeSpinInThatOrder) {
    const qe::Color3B colours[6] = {{255, 0, 0}, {0, 255, 160}, {0, 128, 255},
                                    {0, 255, 0}, {255, 255, 0}, {255, 0, 128}};
    sparkles->createAreaSquare(240, 180);
    // 1e6 / 60 is far above 1, so the probability test passes on every update.
    sparkles->setProbability(1e6f);
    for (int32_t seed : {1, 99, 31337, 2024}) {
        LogUtils::setStart(seed);
        // Takes the place of the probability test's draw. The result is not needed, but without
        // this call the values after it would be one draw out.
        LogUtils::rand_0_1();
        const float life = LogUtils::rand_0_1() + 0.5f;
        const float u = LogUtils::rand_abs1();
        const float v = LogUtils::rand_abs1();
        const int n = LogUtils::rand() % 6;
        const float size = LogUtils::rand_0_1() + 0.5f;
        const float spin = LogUtils::rand_abs1();

        LogUtils::setStart(seed);
        // Twinkles from earlier seeds were never aged and are still in use, so each seed must add
        // a new one at the back.
        const std::size_t before = sparkles->getEmitters().size();
        sparkles->update(1.0f / 60);
        ASSERT_EQ(sparkles->getEmitters().size(), before + 1);
        ITESparklingEmitter* twinkle = sparkles->getEmitters().back();
        EXPECT_EQ(twinkle->getPosition(), qe::Vec2(u * 240, v * 180)) << "seed " << seed;
        EXPECT_EQ(twinkle->getColor(), colours[n]) << "seed " << seed;
        EXPECT_FLOAT_EQ(twinkle->getHalfLife(), life / 2) << "seed " << seed;
        EXPECT_FLOAT_EQ(twinkle->getSizeFactor(), size) << "seed " << seed;
        EXPECT_FLOAT_EQ(twinkle->getSpin(), spin) << "seed " << seed;
        EXPECT_TRUE(twinkle->isVisible());
    }
}

TEST_F(SparklingTest, CircleStaysInsideItsRadius) {
    sparkles->createAreaCircle(50);
    sparkles->setProbability(1e6f);
    LogUtils::setStart(5);
    // These two calls skip the draws for the probability test and the life, which come before the
    // position.
    LogUtils::rand_0_1();
    LogUtils::rand_0_1();
    const float u = LogUtils::rand_abs1();
    const float v = LogUtils::rand_abs1();
    LogUtils::setStart(5);
    sparkles->update(0.016f);
    // x limits y to the chord at that place: with x = 30 the root is sqrt(2500 - 900) = 40.
    const float x = u * 50;
    EXPECT_EQ(sparkles->getEmitters().back()->getPosition(), qe::Vec2(x, v * std::sqrt(2500 - x * x)));

    for (int i = 0; i < 300; ++i) {
        sparkles->update(0.016f);
    }
    for (ITESparklingEmitter* twinkle : sparkles->getEmitters()) {
        EXPECT_LE(twinkle->getPosition().length(), 50.001f);
    }
}

TEST_F(SparklingTest, FreeTwinkleIsReusedAndThePoolOnlyGrows) {
    sparkles->createAreaSquare(100, 100);
    ITESparklingEmitter* first = sparkles->getEmitter(frame, 0.5f);
    ITESparklingEmitter* second = sparkles->getEmitter(frame, 1.5f);
    ASSERT_NE(first, second);
    // 0.6 s is past the life of 0.5 s, so the first twinkle is free again while the second stays
    // in use.
    first->update(0.6f);
    EXPECT_FALSE(first->isVisible());

    sparkles->setProbability(1e6f);
    LogUtils::setStart(77);
    sparkles->update(0.016f);
    EXPECT_THAT(sparkles->getEmitters(), ElementsAre(first, second));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isUpdateScheduled());
    EXPECT_NE(first->getPosition(), qe::Vec2(0, 0));

    // Both twinkles are in use again, so the pool has to make a third.
    sparkles->update(0.016f);
    EXPECT_EQ(sparkles->getEmitters().size(), 3u);
}

TEST_F(SparklingTest, NewTwinkleGlowsAdditivelyWithABrightCore) {
    ITESparklingEmitter* twinkle = sparkles->getEmitter(frame, 1.0f);
    EXPECT_EQ(twinkle->getParent(), sparkles);
    EXPECT_EQ(twinkle->getBlendFunc(), qe::BlendFunc::ADDITIVE);
    ASSERT_EQ(twinkle->getChildrenCount(), 1u);
    auto* core = static_cast<qe::Sprite*>(twinkle->getChildren()[0]);
    EXPECT_TRUE(core->isFrameDisplayed(frame));
    // Half of the 32 × 32 frame each way, so the core sits in the middle of the twinkle.
    EXPECT_EQ(core->getPosition(), qe::Vec2(16, 16));
    EXPECT_FLOAT_EQ(core->getScale(), 0.45f);
}

TEST_F(SparklingTest, TwinkleSwellsAndShrinksSpinningFastestWhenSmall) {
    ITESparklingEmitter* twinkle = sparkles->getEmitter(frame, 1.0f);
    twinkle->turnOn(2.0f, 0.5f);

    twinkle->update(0.001f);
    EXPECT_NEAR(twinkle->getScale(), 0.0f, 0.01f);
    const float rotation = twinkle->getRotation();
    twinkle->update(0.001f);
    // The speed is the turn over one tiny step: 320 × 0.5 = 160 a second near the start, against
    // 65 × 0.5 = 32.5 at mid-life.
    EXPECT_NEAR((twinkle->getRotation() - rotation) / 0.001f, 320 * 0.5f, 2.0f);

    // 0.001 + 0.001 + 0.498 = 0.5 s, half of the 1 s life. The scale peaks at 255 / 256 of the
    // size factor 2, about 1.992.
    twinkle->update(0.498f);  // mid-life
    EXPECT_NEAR(twinkle->getScale(), 2.0f * 255 / 256, 1e-4f);
    EXPECT_EQ(twinkle->getOpacity(), 255);
    const float midRotation = twinkle->getRotation();
    twinkle->update(0.0001f);
    EXPECT_NEAR((twinkle->getRotation() - midRotation) / 0.0001f, 65 * 0.5f, 1.0f);

    // Reaches 0.9999 s, just short of the end: the twinkle is tiny but still in use. The next
    // update passes 1 s, which hides it and stops its updates.
    twinkle->update(0.4998f);
    EXPECT_NEAR(twinkle->getScale(), 0.0f, 0.01f);
    EXPECT_TRUE(twinkle->isVisible());
    twinkle->update(0.01f);
    EXPECT_FALSE(twinkle->isVisible());
    EXPECT_FALSE(twinkle->isUpdateScheduled());
}

TEST_F(SparklingTest, PolygonPicksFanTrianglesByArea) {
    std::vector<qe::Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    sparkles->createAreaPolygon(&square);
    // The weights are running totals of area shares: each of the square's two triangles has 50 of
    // 100, which gives 0.5 and then 1.
    EXPECT_THAT(sparkles->getTriangleWeights(), ElementsAre(FloatNear(0.5f, 1e-6f), FloatNear(1.0f, 1e-6f)));
    // The arguments are the two sides that leave the fan's first point, and the area is half their
    // cross product: 3 × 4 / 2 = 6.
    EXPECT_FLOAT_EQ(sparkles->getTriangleS({3, 0}, {0, 4}), 6.0f);

    std::vector<qe::Vec2> kite{{0, 0}, {30, 0}, {30, 10}, {0, 30}};
    sparkles->createAreaPolygon(&kite);
    // The areas are 150 and 450 of 600, so the totals are 0.25 and 1.
    EXPECT_THAT(sparkles->getTriangleWeights(), ElementsAre(FloatNear(150.f / 600, 1e-5f), FloatNear(1.0f, 1e-6f)));

    // A point on the line from point 0 to the next one: its fan triangle is flat and takes no
    // share, and the others keep theirs.
    std::vector<qe::Vec2> flatFirst{{0, 0}, {1, 1}, {2, 2}, {0, 2}};
    EXPECT_EQ(sparkles->getTriangleS({1, 1}, {2, 2}), 0.0f);
    sparkles->createAreaPolygon(&flatFirst);
    EXPECT_THAT(sparkles->getTriangleWeights(), ElementsAre(0.0f, FloatNear(1.0f, 1e-6f)));

    sparkles->createAreaPolygon(&kite);
    // No probability test: a twinkle on every update, each inside the polygon's triangles.
    LogUtils::setStart(8);
    for (int i = 0; i < 40; ++i) {
        sparkles->update(0.016f);
    }
    EXPECT_EQ(sparkles->getEmitters().size(), 40u);
    for (ITESparklingEmitter* twinkle : sparkles->getEmitters()) {
        const qe::Vec2 p = twinkle->getPosition();
        // The four limits below are the kite's four edges; as it is convex, a point that meets
        // them all lies inside.
        EXPECT_GE(p.x, -1e-4f);
        EXPECT_GE(p.y, -1e-4f);
        EXPECT_LE(p.x, 30.0001f);
        // Below the edges (30, 10)-(0, 30) and (30, 0)-(30, 10).
        EXPECT_LE(p.y, 30 - p.x * 20 / 30 + 1e-3f);
    }
}

}  // namespace
