#include <algorithm>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "mygame/screens/Splash.h"
#include "qe/BlendFunc.h"
#include "qe/Sprite.h"

using screens_test::ScreenTest;
using screens_test::runScreen;
using screens_test::worldPosition;

namespace {

class SplashSceneTest : public ScreenTest {
protected:
    Splash* build()
    {
        auto* splash = new Splash();
        splash->createSplash();
        return splash;
    }
};

// The logo pops in from half size, overshoots to 1.3056, dips to 1.216 and rests at 1.28 after
// 0.54 s.
TEST_F(SplashSceneTest, LogoPopsInWithAnOvershoot)
{
    Splash* splash = build();
    EXPECT_FLOAT_EQ(splash->getLogoGroup()->getScale(), 0.5f);
    EXPECT_VEC2_NEAR(splash->getLogoGroup()->getPosition(), 270.0f, 548.0f);
    // Frames of 0.01 s land on the ends of the three steps.
    runScreen(splash, 0.0f);
    float highest = 0.0f;
    float lowestAfterPeak = 10.0f;
    for (int i = 0; i < 50; ++i) {
        qetest::runFrames(1, 0.01f);
        const float s = splash->getLogoGroup()->getScale();
        if (s > highest) {
            highest = s;
            lowestAfterPeak = s;
        }
        lowestAfterPeak = std::min(lowestAfterPeak, s);
    }
    EXPECT_NEAR(highest, 1.3056f, 1e-3);
    EXPECT_NEAR(lowestAfterPeak, 1.216f, 1e-3);
    qetest::runFrames(10, 0.01f);
    EXPECT_FLOAT_EQ(splash->getLogoGroup()->getScale(), 1.28f);
}

// The beam starts at the right edge, so the first update sends it to the left one; a long frame
// past the right edge restarts it there at once.
TEST_F(SplashSceneTest, LightSweepWrapsAtTheEdges)
{
    Splash* splash = build();
    qe::Sprite* light = splash->getLight();
    EXPECT_FLOAT_EQ(light->getPositionX(), 150.0f);
    EXPECT_EQ(light->getBlendFunc(), qe::BlendFunc::ADDITIVE);
    splash->update(1.0f / 60);
    EXPECT_FLOAT_EQ(light->getPositionX(), -150.0f);
    splash->update(0.1f);
    EXPECT_NEAR(light->getPositionX(), -150.0f + 26.25f, 1e-4);
    splash->update(1.0f);
    EXPECT_NEAR(light->getPositionX(), -123.75f + 0.75f * 123.75f + 150.0f, 1e-3);
    splash->update(2.0f);
    EXPECT_FLOAT_EQ(light->getPositionX(), -150.0f);
    runScreen(splash);
}

// A crossing from -150 to 150 takes about 1.49 s.
TEST_F(SplashSceneTest, OneCrossingTakesAboutOneAndAHalfSeconds)
{
    Splash* splash = build();
    splash->update(1.0f / 60);
    int frames = 0;
    float previous = splash->getLight()->getPositionX();
    while (frames < 2000) {
        splash->update(1.0f / 600);
        ++frames;
        const float x = splash->getLight()->getPositionX();
        if (x < previous) {
            break;
        }
        previous = x;
    }
    EXPECT_NEAR(frames / 600.0, 1.49, 0.01);
    runScreen(splash);
}

}  // namespace
