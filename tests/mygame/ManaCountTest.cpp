#include "mygame/fever/ManaCount.h"

#include <gmock/gmock.h>

#include "../framework/KitTestSupport.h"
#include "qe/ClippingNode.h"
#include "qe/Sprite.h"

using namespace kittest;

namespace {

// A 200 × 20 gauge centred at (270, 480): x 170..370 on screen. The base is blue, the bar white
// (so a red tint shows), and the stencil is the base picture unless a test says otherwise.
class GaugeTest : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        base = makeFrames("gauge_base", makeSheet(200, 20, 1, 1, {BLUE}), 1, 1)[0];
        bar = makeFrames("gauge_bar", makeSheet(200, 20, 1, 1, {WHITE}), 1, 1)[0];
        scene = qetest::freshScene();
    }

    ManaCount* makeGauge(qe::SpriteFrame* stencil, float rate) {
        auto* gauge = new ManaCount();
        gauge->create(bar, base, stencil, rate);
        scene->addChild(gauge);
        gauge->setPosition(270, 480);
        gauge->scheduleUpdate();
        gauge->setFlash(false, 0.02f);
        return gauge;
    }

    /// What the gauge draws along its middle row at the given x positions.
    static std::vector<qe::Color4B> row(std::initializer_list<int> xs) {
        const auto image = qetest::grabFrame();
        std::vector<qe::Color4B> seen;
        for (int x : xs) {
            seen.push_back(qetest::pixelAt(image, x, 480));
        }
        return seen;
    }

    qe::SpriteFrame* base = nullptr;
    qe::SpriteFrame* bar = nullptr;
    qe::Scene* scene = nullptr;
};

const qe::Color4B RED_BAR{255, 0, 0, 255};

TEST_F(GaugeTest, IsBuiltFullWithTheStencilOnTheLeftEdge) {
    ManaCount* gauge = makeGauge(base, 0.36f);
    EXPECT_FLOAT_EQ(gauge->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(gauge->getShownValue(), 1.0f);
    EXPECT_EQ(gauge->getClip()->getStencil(), gauge->getStencil());
    EXPECT_FALSE(gauge->getClip()->isInverted());
    EXPECT_FLOAT_EQ(gauge->getClip()->getAlphaThreshold(), 0.0f);
    EXPECT_EQ(gauge->getStencil()->getAnchorPoint(), qe::Vec2(0, 0.5f));
    EXPECT_EQ(gauge->getStencil()->getPosition(), qe::Vec2(-100, 0));
    // The bar is drawn above the base.
    ASSERT_EQ(gauge->getChildrenCount(), 2u);
    EXPECT_EQ(gauge->getChildren()[0], gauge->getBase());
    EXPECT_EQ(gauge->getChildren()[1], gauge->getClip());

    EXPECT_THAT(row({172, 270, 368}), testing::Each(WHITE));
}

TEST_F(GaugeTest, ImmediateValueRevealsTheBarFromTheLeft) {
    ManaCount* gauge = makeGauge(base, 0.36f);
    struct Case {
        float value;
        std::vector<qe::Color4B> expected;  // at x = 172, 265, 275, 368
    };
    const Case cases[] = {
        {0.5f, {WHITE, WHITE, BLUE, BLUE}},
        {0.25f, {WHITE, BLUE, BLUE, BLUE}},
        {-0.0125f, {BLUE, BLUE, BLUE, BLUE}},
        {0.0f, {BLUE, BLUE, BLUE, BLUE}},
        {1.5f, {WHITE, WHITE, WHITE, WHITE}},
    };
    for (const Case& c : cases) {
        gauge->setValue(c.value, true);
        EXPECT_EQ(row({172, 265, 275, 368}), c.expected) << "value " << c.value;
    }
    // A value above 1 draws no bar past the gauge's own picture.
    EXPECT_EQ(row({375})[0].b, 0);
}

TEST_F(GaugeTest, OnlyOpaqueStencilPixelsRevealTheBar) {
    // A stencil whose right quarter is fully transparent.
    qe::SpriteFrame* holed =
        makeFrames("gauge_holed", makeSheet(200, 20, 4, 1, {WHITE, WHITE, WHITE, {0, 0, 0, 0}}), 1, 1)[0];
    makeGauge(holed, 0.36f);
    EXPECT_EQ(row({172, 315, 325, 368}), (std::vector<qe::Color4B>{WHITE, WHITE, BLUE, BLUE}));
}

TEST_F(GaugeTest, SlidesTowardsTheTargetAtItsRate) {
    ManaCount* gauge = makeGauge(base, 0.25f);
    gauge->setValue(0.5f, false);
    EXPECT_FLOAT_EQ(gauge->getValue(), 0.5f);
    EXPECT_FLOAT_EQ(gauge->getShownValue(), 1.0f);

    // Uneven frames: 1.0 s in, a quarter of the way down; linear.
    for (float dt : {0.1f, 0.3f, 0.05f, 0.25f, 0.3f}) {
        runFrame(dt);
    }
    EXPECT_NEAR(gauge->getShownValue(), 0.75f, 1e-5f);
    EXPECT_NEAR(gauge->getStencil()->getScaleX(), 0.75f, 1e-5f);
    for (float dt : {0.5f, 0.4f, 0.09f}) {  // 1.99 s
        runFrame(dt);
    }
    EXPECT_GT(gauge->getShownValue(), 0.5f);
    runFrame(0.5f);  // never past the target
    EXPECT_FLOAT_EQ(gauge->getShownValue(), 0.5f);
    EXPECT_EQ(row({265, 275}), (std::vector<qe::Color4B>{WHITE, BLUE}));

    // Upwards the same way; a new rate takes effect at once.
    gauge->setScaleTime(1.0f);
    gauge->setValue(0.8f, false);
    runFrame(0.2f);
    EXPECT_NEAR(gauge->getShownValue(), 0.7f, 1e-5f);
    runFrame(0.2f);
    EXPECT_FLOAT_EQ(gauge->getShownValue(), 0.8f);
}

TEST_F(GaugeTest, BlinksRedEveryPeriodAndStopsUntinted) {
    ManaCount* gauge = makeGauge(base, 0.36f);
    gauge->setFlash(true, 0.02f);
    EXPECT_TRUE(gauge->isFlash());

    // Frames of 1/60 s: the colour changes every second frame, starting untinted.
    std::vector<bool> red;
    for (int f = 0; f < 8; ++f) {
        red.push_back(row({270})[0] == RED_BAR);
    }
    EXPECT_THAT(red, testing::ElementsAre(false, true, true, false, false, true, true, false));

    gauge->setFlash(false, 0.02f);
    EXPECT_FALSE(gauge->isFlash());
    EXPECT_EQ(gauge->getBar()->getColor(), qe::Color3B::WHITE);
    EXPECT_EQ(row({270})[0], WHITE);
}

TEST_F(GaugeTest, BarPictureCanBeSwapped) {
    ManaCount* gauge = makeGauge(base, 0.36f);
    qe::SpriteFrame* fever = makeFrames("gauge_fever", makeSheet(200, 20, 1, 1, {GREEN}), 1, 1)[0];
    gauge->setValue(0.5f, true);
    gauge->setManaFrame(fever);
    EXPECT_EQ(row({172, 368}), (std::vector<qe::Color4B>{GREEN, BLUE}));
}

}  // namespace
