#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <ostream>

#include "HeadlessEngine.h"
#include "qe/ClippingNode.h"
#include "qe/Scene.h"
#include "qe/Sprite.h"
#include "qe/Texture2D.h"

using qetest::colorNear;
using qetest::pixelAt;

namespace {

const qe::Color4B kBlack{0, 0, 0, 255};
const qe::Color4B kRed{255, 0, 0, 255};
const qe::Color4B kBlue{0, 0, 255, 255};

// A sprite filling the whole 540 × 960 screen.
qe::Sprite* screenFill(const qe::Color4B& colour) {
    qe::Sprite* s = qe::Sprite::createWithTexture(qetest::makeTexture(4, 4, colour));
    s->setPosition(270, 480);
    s->setScale(140.0f, 250.0f);
    return s;
}

// A w × h stencil picture at (x, y) whose left half is opaque and right half fully transparent.
qe::Sprite* halfOpaqueStencil(float x, float y) {
    qe::Sprite* s = qe::Sprite::createWithTexture(qetest::makeTexture(100, 100, [](int px, int) {
        return px < 50 ? qe::Color4B(255, 255, 255, 255) : qe::Color4B(255, 255, 255, 0);
    }));
    s->setPosition(x, y);
    return s;
}

// A solid stencil covering [x0, x1] × [y0, y1].
qe::Sprite* solidStencil(float x0, float y0, float x1, float y1) {
    qe::Sprite* s = qe::Sprite::createWithTexture(qetest::makeTexture(4, 4, {255, 255, 255, 255}));
    s->setAnchorPoint({0, 0});
    s->setPosition(x0, y0);
    s->setScale((x1 - x0) / 4.0f, (y1 - y0) / 4.0f);
    return s;
}

}  // namespace

struct ClipCase {
    const char* name;
    bool inverted;
    float threshold;
    qe::Color4B opaqueHalf;
    qe::Color4B transparentHalf;
    qe::Color4B outside;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class Clipping : public ::testing::TestWithParam<ClipCase> {};

// The stencil covers 220..320 × 430..530; its left half (x < 270) is opaque.
TEST_P(Clipping, ContentShowsOnlyWhereTheStencilCounts) {
    const ClipCase& c = GetParam();
    qe::Scene* scene = qetest::freshScene();
    qe::ClippingNode* clip = qe::ClippingNode::create(halfOpaqueStencil(270, 480));
    clip->setInverted(c.inverted);
    clip->setAlphaThreshold(c.threshold);
    clip->addChild(screenFill(kRed));
    scene->addChild(clip);

    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_TRUE(colorNear(pixelAt(frame, 235, 480), c.opaqueHalf));
    EXPECT_TRUE(colorNear(pixelAt(frame, 305, 480), c.transparentHalf));
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 100), c.outside));
    EXPECT_TRUE(colorNear(pixelAt(frame, 270, 540), c.outside));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Clipping,
    ::testing::Values(ClipCase{"WholePicture", false, 1.0f, kRed, kRed, kBlack},
                      ClipCase{"ThresholdHalf", false, 0.5f, kRed, kBlack, kBlack},
                      ClipCase{"ThresholdZero", false, 0.0f, kRed, kBlack, kBlack},
                      ClipCase{"InvertedWholePicture", true, 1.0f, kBlack, kBlack, kRed},
                      ClipCase{"InvertedThresholdHalf", true, 0.5f, kBlack, kRed, kRed},
                      ClipCase{"InvertedThresholdZero", true, 0.0f, kBlack, kRed, kRed}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

struct NestedCase {
    const char* name;
    bool innerInverted;
    qe::Color4B bottomLeft;
    qe::Color4B topLeft;
};

void PrintTo(const NestedCase& c, std::ostream* os) {
    *os << c.name;
}

class NestedClipping : public ::testing::TestWithParam<NestedCase> {};

// The outer clip keeps the left half of the screen, the inner one the bottom half (or, inverted,
// the top half); a sprite drawn after the clips must not be clipped at all.
TEST_P(NestedClipping, InnerClipIntersectsTheOuterAndTheStateIsRestoredAfter) {
    const NestedCase& c = GetParam();
    qe::Scene* scene = qetest::freshScene();
    qe::ClippingNode* outer = qe::ClippingNode::create(solidStencil(0, 0, 270, 960));
    qe::ClippingNode* inner = qe::ClippingNode::create(solidStencil(0, 0, 540, 480));
    inner->setInverted(c.innerInverted);
    inner->addChild(screenFill(kRed));
    outer->addChild(inner);
    scene->addChild(outer);
    qe::Sprite* after = qe::Sprite::createWithTexture(qetest::makeTexture(20, 20, kBlue));
    after->setPosition(400, 800);
    scene->addChild(after);

    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 100), c.bottomLeft));
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 800), c.topLeft));
    EXPECT_TRUE(colorNear(pixelAt(frame, 400, 100), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(frame, 450, 800), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(frame, 400, 800), kBlue));
}

INSTANTIATE_TEST_SUITE_P(Cases, NestedClipping,
                         ::testing::Values(NestedCase{"Plain", false, kRed, kBlack},
                                           NestedCase{"InnerInverted", true, kBlack, kRed}),
                         [](const ::testing::TestParamInfo<NestedCase>& info) {
                             return info.param.name;
                         });

// Each clip starts from a clean stencil: a second clip must not see the first one's marks.
TEST(Clipping, SiblingClipsDoNotShareMarks) {
    qe::Scene* scene = qetest::freshScene();
    qe::ClippingNode* first = qe::ClippingNode::create(solidStencil(0, 0, 270, 960));
    first->addChild(screenFill(kRed));
    scene->addChild(first);
    qe::ClippingNode* second = qe::ClippingNode::create(solidStencil(270, 0, 540, 960));
    second->addChild(screenFill(kBlue));
    scene->addChild(second);

    // The first frame finds the stencil unknown; the next starts from a stencil cleared whole
    // after a frame with clips, and the second clip must still clear the first one's marks.
    for (int i = 0; i < 2; ++i) {
        const qe::platform::Image frame = qetest::grabFrame();
        EXPECT_TRUE(colorNear(pixelAt(frame, 100, 500), kRed)) << "frame " << i;
        EXPECT_TRUE(colorNear(pixelAt(frame, 400, 500), kBlue)) << "frame " << i;
    }
}

// A frame after one without clips does not know what the stencil holds (the context's first
// frame, or another user of the stencil in between): its first clip starts from a clear
// stencil, for the bits of the clips inside it too.
TEST(Clipping, TheFirstClipAfterFramesWithoutClipsStartsFromAClearStencil) {
    qetest::freshScene()->addChild(screenFill(kBlack));
    qetest::grabFrame();
    // Every bit set, as someone else drawing with the stencil might leave it.
    glStencilMask(0xFF);
    glClearStencil(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);

    qe::Scene* scene = qetest::freshScene();
    qe::ClippingNode* outer = qe::ClippingNode::create(solidStencil(0, 0, 540, 960));
    qe::ClippingNode* inner = qe::ClippingNode::create(solidStencil(270, 0, 540, 960));
    inner->addChild(screenFill(kBlue));
    outer->addChild(inner);
    scene->addChild(outer);

    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 500), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(frame, 400, 500), kBlue));
}
