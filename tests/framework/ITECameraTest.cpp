/*
 * Checks the camera's shake: how long it runs, how its random walk is drawn and limited, and where
 * it leaves the screen's layers. The tests start a shake with setVibrate and call update by hand,
 * so they choose each time step themselves. Random numbers come from the shared LogUtils
 * generator, so a test that predicts offsets has to seed it first.
 */
#include "framework/ITECamera.h"

#include <cmath>

#include <gmock/gmock.h>

#include "HeadlessEngine.h"
#include "KitTestSupport.h"
#include "framework/ITELayer.h"
#include "mygame/shell/LogUtils.h"
#include "qe/Layer.h"

using namespace kittest;

namespace {

class CameraTest : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        // A fixed seed makes the walk repeat from run to run; the check for a non-zero offset
        // further down relies on that.
        LogUtils::setStart(12345);
        screen = new RecordingScreen();
        runScreen(screen);
        camera = screen->getCamera();
    }

    void expectLayersAt(float x, float y) {
        for (int i = 0; i < IScenePattern::LAYER_COUNT; ++i) {
            EXPECT_EQ(screen->getLayer(i)->getPosition(), qe::Vec2(x, y)) << "layer " << i;
        }
    }

    RecordingScreen* screen = nullptr;
    ITECamera* camera = nullptr;
};

TEST_F(CameraTest, HalfSecondShakeRunsThirtyOneStepsOfSixteenMilliseconds) {
    camera->setVibrate(0.5f);
    // 31 × 0.016 s = 0.496 s, which leaves 0.004 s of the half second; the 32nd step takes it to
    // -0.012 s and ends the shake.
    for (int step = 1; step <= 31; ++step) {
        camera->update(0.016f);
        ASSERT_EQ(camera->getState(), ITECamera::STATE_VIBRATE) << "step " << step;
    }
    EXPECT_NEAR(camera->getRemaining(), 0.004f, 1e-4f);

    camera->update(0.016f);
    EXPECT_EQ(camera->getState(), ITECamera::STATE_NORMAL);
    expectLayersAt(0, 0);
    // Normal again: further updates leave the layers alone.
    camera->update(0.016f);
    expectLayersAt(0, 0);
}

TEST_F(CameraTest, RemainingOfExactlyZeroShakesOnceMore) {
    camera->setVibrate(0.25f);
    // 0.25 is exact as a float, so the remainder is exactly zero here. Only a remainder below zero
    // ends the shake.
    camera->update(0.25f);
    EXPECT_EQ(camera->getState(), ITECamera::STATE_VIBRATE);
    camera->update(0.0f);
    EXPECT_EQ(camera->getState(), ITECamera::STATE_VIBRATE);
    camera->update(0.001f);
    EXPECT_EQ(camera->getState(), ITECamera::STATE_NORMAL);
}

TEST_F(CameraTest, EachStepDrawsXThenYAndClampsToTheAmplitude) {
    // The walk the camera should take, replayed from the same seed: two draws a step, x first.
    LogUtils::setStart(777);
    std::vector<float> draws;
    for (int i = 0; i < 800; ++i) {
        draws.push_back(LogUtils::rand_abs1());
    }
    LogUtils::setStart(777);

    // 100 s outlasts the 400 × 0.016 = 6.4 s below. Starting the shake must not draw a number, or
    // the replay would be out of step.
    camera->setVibrate(100.0f);
    float x = 0.0f;
    float y = 0.0f;
    bool clampedSomewhere = false;
    for (int step = 0; step < 400; ++step) {
        // The next step starts from the clamped value: from 6, a draw of 0.5 gives 10, cut to 8,
        // and a draw of -0.25 then leads back to 6.
        x = std::fmax(-8.0f, std::fmin(8.0f, x + draws[2 * step] * 8.0f));
        y = std::fmax(-8.0f, std::fmin(8.0f, y + draws[2 * step + 1] * 8.0f));
        camera->update(0.016f);
        ASSERT_EQ(camera->getOffset(), qe::Vec2(x, y)) << "step " << step;
        clampedSomewhere = clampedSomewhere || std::fabs(x) == 8.0f || std::fabs(y) == 8.0f;
        for (int i = 0; i < IScenePattern::LAYER_COUNT; ++i) {
            const qe::Vec2 p = screen->getLayer(i)->getPosition();
            ASSERT_LE(std::fabs(p.x), 8.0f);
            ASSERT_LE(std::fabs(p.y), 8.0f);
        }
    }
    // A walk that never reached 8 would pass the loop without trying the clamp.
    EXPECT_TRUE(clampedSomewhere);
}

TEST_F(CameraTest, SecondShakeCarriesOnFromTheCurrentOffset) {
    camera->setVibrate(0.05f);
    camera->update(0.016f);
    camera->update(0.016f);
    const qe::Vec2 offset = camera->getOffset();
    ASSERT_NE(offset, qe::Vec2(0, 0));

    // 0.018 s of the first shake is left; the new length replaces it and is not added to it.
    camera->setVibrate(0.5f);
    EXPECT_EQ(camera->getOffset(), offset);
    EXPECT_EQ(screen->getLayer(0)->getPosition(), offset);
    EXPECT_NEAR(camera->getRemaining(), 0.5f, 1e-6f);

    // The end of a shake puts the layers at rest but keeps the offset for the next one.
    camera->update(1.0f);
    expectLayersAt(0, 0);
    EXPECT_EQ(camera->getOffset(), offset);
}

TEST_F(CameraTest, ShakesAroundTheRestingPositionAndNeverMovesTheTouchLayer) {
    camera->setPosition(20, -10);
    expectLayersAt(20, -10);
    // Read after setPosition, so the loop tests the shake alone.
    const qe::Vec2 touchLayerAt = screen->getTouchLayer()->getPosition();

    camera->setVibrate(1.0f);
    for (int i = 0; i < 30; ++i) {
        camera->update(0.016f);
        const qe::Vec2 p = screen->getLayer(5)->getPosition();
        ASSERT_EQ(p, qe::Vec2(20, -10) + camera->getOffset());
        ASSERT_EQ(screen->getTouchLayer()->getPosition(), touchLayerAt);
    }
    camera->setNormal();
    expectLayersAt(20, -10);
}

}  // namespace
