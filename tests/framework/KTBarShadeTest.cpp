#include "framework/KTBarShade.h"

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "qe/Layer.h"
#include "qe/Sprite.h"

using namespace kittest;

namespace {

const qe::Color4F BARS{0.4f, 0.2f, 0.8f, 1.0f};

void expectBars(float light) {
    const qe::Color4F c = qe::Director::getInstance().getClearColor();
    EXPECT_NEAR(c.r, BARS.r * light, 1e-4f);
    EXPECT_NEAR(c.g, BARS.g * light, 1e-4f);
    EXPECT_NEAR(c.b, BARS.b * light, 1e-4f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

// The bars darken as much as the watched shades darken the screen, each frame, and only while a
// shade shows on the running screen; with the last shade gone they are back at their colour.
TEST(KTBarShade, BarsDarkenWithTheShadesOnTheScreen) {
    qetest::ensureEngine();
    const qe::Color4F saved = KTBarShade::getBarColour();
    KTBarShade::setBarColour(BARS);
    auto* screen = new RecordingScreen();
    runScreen(screen);
    qe::Sprite* backdrop = qe::Sprite::create("none.png");
    qe::Sprite* curtain = qe::Sprite::create("none.png");
    screen->getLayer(5)->addChild(backdrop);
    screen->getLayer(5)->addChild(curtain);
    backdrop->setOpacity(192);
    curtain->setOpacity(0);
    {
        KTBarShade* shade = KTBarShade::create();
        shade->retain();
        screen->addChild(shade);
        shade->watch(backdrop);
        shade->watch(curtain);
        expectBars(1.0f - 192.0f / 255.0f);

        // Two shades let through the product of their lights.
        curtain->setOpacity(51);
        runFrame();
        expectBars((1.0f - 192.0f / 255.0f) * (1.0f - 0.2f));

        // Hidden, or inside a hidden node, a shade darkens nothing.
        backdrop->setVisible(false);
        screen->getLayer(5)->setVisible(false);
        runFrame();
        expectBars(1.0f);
        screen->getLayer(5)->setVisible(true);
        runFrame();
        expectBars(0.8f);

        // Taken off the screen, it darkens nothing either.
        curtain->removeFromParent();
        runFrame();
        expectBars(1.0f);

        backdrop->setVisible(true);
        runFrame();
        screen->removeChild(shade);
        shade->release();
    }
    expectBars(1.0f);
    KTBarShade::setBarColour(saved);
    qetest::freshScene();
}

}  // namespace
