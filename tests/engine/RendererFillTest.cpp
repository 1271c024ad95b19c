// What the renderer leaves out to shade fewer pixels (the clear under opaque pictures, the
// transparent parts of outlined frames) never shows, and its fill counter measures it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "HeadlessEngine.h"
#include "qe/BlendFunc.h"
#include "qe/ClippingNode.h"
#include "qe/Director.h"
#include "qe/DrawNode.h"
#include "qe/FrameOutlines.h"
#include "qe/Renderer.h"
#include "qe/Scene.h"
#include "qe/Sprite.h"
#include "qe/Texture2D.h"

using qetest::colorNear;
using qetest::pixelAt;

namespace {

const qe::Color4B kBlack{0, 0, 0, 255};
const qe::Color4B kRed{255, 0, 0, 255};
const qe::Color4B kGreen{0, 255, 0, 255};

qe::Renderer::Fill lastFill() { return qe::Director::getInstance().getRenderer()->getFillLastFrame(); }

// A picture of w × h design units at (x, y) (its bottom-left corner) from a small texture.
qe::Sprite* block(qe::Texture2D* texture, float x, float y, float w, float h) {
    qe::Sprite* s = qe::Sprite::createWithTexture(texture);
    s->setAnchorPoint({0, 0});
    s->setPosition(x, y);
    s->setScale(w / float(texture->getPixelsWide()), h / float(texture->getPixelsHigh()));
    return s;
}

// An opaque picture whose colour changes across it, so that pixels tell where they sampled.
qe::Texture2D* gradient() {
    return qetest::makeTexture(64, 64, [](int x, int y) {
        return qe::Color4B(uint8_t(x * 4), uint8_t(y * 4), uint8_t(128 + x), 255);
    });
}

// 32 × 32: a soft disc of radius 9 around (16, 16), fully transparent beyond it.
qe::Texture2D* disc() {
    return qetest::makeTexture(32, 32, [](int x, int y) {
        const float dx = float(x) + 0.5f - 16.0f;
        const float dy = float(y) + 0.5f - 16.0f;
        const float d2 = dx * dx + dy * dy;
        if (d2 >= 81.0f) {
            return qe::Color4B(255, 255, 255, 0);
        }
        return qe::Color4B(uint8_t(255 - x * 4), uint8_t(y * 8), 200, uint8_t(255 - d2 * 3));
    });
}

// The disc's visible texels (6..25 on both axes) with their one-texel reach, cut at the corners.
std::shared_ptr<const qe::FrameOutlines> discOutline() {
    return qe::FrameOutlines::parse("disc 0 0 32 32 9.5 5.5 22.5 5.5 26.5 9.5 26.5 22.5 22.5 26.5 9.5 26.5 "
                                    "5.5 22.5 5.5 9.5\n")
        .at("disc");
}

int differingPixels(const qe::platform::Image& a, const qe::platform::Image& b, int* largest) {
    int n = 0;
    *largest = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c) {
            d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        }
        n += d > 0;
        *largest = std::max(*largest, d);
    }
    return n;
}

struct TrimCase {
    const char* name;
    qe::BlendFunc blend;
    bool flipped;
    float rotation;
    float scale;
};

class TrimmedSprite : public testing::TestWithParam<TrimCase> {};

}  // namespace

TEST(RendererFill, CountsClearOpaqueAndBlendedPixelsInsideTheScreen) {
    qe::Scene* scene = qetest::freshScene();
    qetest::grabFrame();
    EXPECT_DOUBLE_EQ(lastFill().clear, 1.0) << "nothing drawn: the whole screen is cleared";
    EXPECT_DOUBLE_EQ(lastFill().total(), 1.0);

    // An opaque backdrop first (no clear under it), a blended quad half off the screen.
    scene->addChild(block(gradient(), 0, 0, 540, 960));
    scene->addChild(block(qetest::makeTexture(4, 4, qe::Color4B(0, 0, 255, 128)), 405, 0, 270, 480));
    qetest::grabFrame();
    const qe::Renderer::Fill fill = lastFill();
    EXPECT_DOUBLE_EQ(fill.clear, 0.0);
    EXPECT_NEAR(fill.opaque, 1.0, 1e-6);
    EXPECT_NEAR(fill.blended, 0.125, 1e-6);  // 135 × 480 of 540 × 960
    EXPECT_DOUBLE_EQ(fill.stencil, 0.0);
}

// Wherever a pixel is first touched by something that does not replace it, it is cleared
// first; the pixels and their alpha are those of a frame cleared whole.
TEST(RendererFill, ClearingPieceByPieceShowsTheClearColourWhereNothingReplacesIt) {
    qe::Scene* scene = qetest::freshScene();
    // A blended picture drawn before the backdrop, partly outside it; the backdrop covers the
    // lower half; a turned opaque picture (no credit for covering) and bare screen above.
    scene->addChild(block(qetest::makeTexture(4, 4, qe::Color4B(0, 255, 0, 128)), 100, 400, 100, 200));
    scene->addChild(block(qetest::makeTexture(4, 4, kRed), 0, 0, 540, 480));
    qe::Sprite* turned = block(qetest::makeTexture(4, 4, kGreen), 300, 700, 100, 100);
    turned->setRotation(30.0f);
    scene->addChild(turned);

    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_TRUE(colorNear(pixelAt(frame, 150, 450), kRed)) << "covered by the backdrop drawn later";
    EXPECT_TRUE(colorNear(pixelAt(frame, 150, 550), qe::Color4B(0, 128, 0, 255))) << "blended over the clear";
    EXPECT_TRUE(colorNear(pixelAt(frame, 20, 900), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(frame, 530, 490), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(frame, 350, 760), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(frame, 300, 790), kBlack)) << "beside the turned picture";
    EXPECT_LT(lastFill().clear, 0.6);
}

// An opaque picture whose edges run through pixel centres or between them: the pixels along
// them come out as under a whole clear (made by a fully transparent picture over the whole
// screen drawn first, which touches every pixel and changes none).
TEST(RendererFill, EdgesOfAReplacingPictureMatchAWholeClear) {
    qe::platform::Image frames[2];
    for (int k = 0; k < 2; ++k) {
        qe::Scene* scene = qetest::freshScene();
        if (k == 1) {
            scene->addChild(block(qetest::makeTexture(4, 4, qe::Color4B(255, 255, 255, 0)), 0, 0, 540, 960));
        }
        qe::Texture2D* texture = qetest::makeTexture(8, 8, [](int x, int y) {
            return qe::Color4B(uint8_t(200 - x * 9), uint8_t(40 + y * 20), 90, 255);
        });
        scene->addChild(block(texture, 100.5f, 0.25f, 300.0f, 480.5f));
        scene->addChild(block(texture, -7.5f, 600.0f, 20.75f, 100.0f));
        frames[k] = qetest::grabFrame();
        if (k == 0) {
            EXPECT_LT(lastFill().clear, 0.9);
        } else {
            EXPECT_DOUBLE_EQ(lastFill().clear, 1.0);
        }
    }
    int largest = 0;
    EXPECT_EQ(differingPixels(frames[0], frames[1], &largest), 0);
}

// A plain white picture tinted opaque over the whole screen is cleared in its colour instead of
// drawn: the pixels are those of a picture of that colour drawn there, what was drawn before
// is gone and what comes after shows. One that leaves a column free is drawn.
TEST(RendererFill, OneOpaqueColourOverTheWholeScreenIsAClearOfTheSamePixels) {
    const qe::Color4B colour{12, 200, 77, 255};
    qe::platform::Image frames[2];
    qe::Renderer::Fill fills[2];
    for (int k = 0; k < 2; ++k) {
        qe::Scene* scene = qetest::freshScene();
        scene->addChild(block(qetest::makeTexture(4, 4, kRed), 100, 100, 50, 50));
        qe::Sprite* backdrop = block(qetest::makeTexture(4, 4, k == 0 ? qe::Color4B(255, 255, 255, 255) : colour),
                                     0, 0, 540, 960);
        if (k == 0) {
            backdrop->setColor(qe::Color3B(colour.r, colour.g, colour.b));
        }
        scene->addChild(backdrop);
        scene->addChild(block(qetest::makeTexture(4, 4, kGreen), 300, 300, 50, 50));
        frames[k] = qetest::grabFrame();
        fills[k] = lastFill();
    }
    int largest = 0;
    EXPECT_EQ(differingPixels(frames[0], frames[1], &largest), 0) << "largest difference " << largest;
    EXPECT_EQ(pixelAt(frames[0], 120, 120), colour);
    EXPECT_EQ(pixelAt(frames[0], 320, 320), kGreen);
    EXPECT_NEAR(fills[0].clear - fills[1].clear, 1.0, 1e-6);
    EXPECT_NEAR(fills[1].opaque - fills[0].opaque, 1.0, 1e-6);

    qe::Scene* scene = qetest::freshScene();
    qe::Sprite* narrow = block(qetest::makeTexture(4, 4, qe::Color4B(255, 255, 255, 255)), 0, 0, 539, 960);
    narrow->setColor(qe::Color3B(colour.r, colour.g, colour.b));
    scene->addChild(narrow);
    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_EQ(pixelAt(frame, 100, 100), colour);
    EXPECT_EQ(pixelAt(frame, 539, 100), kBlack);
    EXPECT_NEAR(lastFill().opaque, 539.0 / 540.0, 1e-6);
}

TEST_P(TrimmedSprite, DrawsTheSamePixelsAsTheWholeQuadWithFewerShaded) {
    const TrimCase& c = GetParam();
    qe::Scene* scene = qetest::freshScene();
    scene->addChild(block(gradient(), 0, 0, 540, 960));
    qe::Texture2D* texture = disc();
    qe::Sprite* sprite = qe::Sprite::createWithTexture(texture);
    sprite->setPosition(201.3f, 333.7f);
    sprite->setScale(c.scale);
    sprite->setRotation(c.rotation);
    sprite->setFlippedX(c.flipped);
    sprite->setBlendFunc(c.blend);
    sprite->setColor(qe::Color3B(255, 220, 180));
    sprite->setOpacity(230);
    scene->addChild(sprite);

    const qe::platform::Image whole = qetest::grabFrame();
    const double wholeFill = lastFill().blended;
    texture->setOutlines(discOutline());
    sprite->setTextureRect(sprite->getTextureRect());  // finds the outline
    const qe::platform::Image trimmed = qetest::grabFrame();
    const double trimmedFill = lastFill().blended;

    int largest = 0;
    const int differing = differingPixels(whole, trimmed, &largest);
    EXPECT_LE(differing, 20);
    EXPECT_LE(largest, 2);
    const double quad = 32.0 * 32.0 * c.scale * c.scale / (540.0 * 960.0);
    const double octagon = (21.0 * 21.0 - 2.0 * 16.0) * c.scale * c.scale / (540.0 * 960.0);
    EXPECT_NEAR(wholeFill, quad, 1e-6);
    EXPECT_NEAR(trimmedFill, octagon, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimmedSprite,
                         testing::Values(TrimCase{"Blended", qe::BlendFunc::ALPHA, false, 0.0f, 1.0f},
                                         TrimCase{"Additive", qe::BlendFunc::ADDITIVE, false, 0.0f, 1.0f},
                                         TrimCase{"FlippedTurnedEnlarged", qe::BlendFunc::ALPHA, true, 37.0f, 3.7f},
                                         TrimCase{"Shrunk", qe::BlendFunc::ADDITIVE, false, -12.0f, 0.45f}),
                         [](const testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

// A stencil without an alpha threshold counts its transparent texels too, so an outlined
// stencil picture marks its whole quad; with a threshold only what shows counts.
TEST(RendererFill, OutlinedStencilMarksItsWholeQuadUnlessItHasAnAlphaThreshold) {
    for (const float threshold : {1.0f, 0.0f}) {
        qe::Scene* scene = qetest::freshScene();
        qe::Texture2D* texture = disc();
        texture->setOutlines(discOutline());
        qe::Sprite* stencil = qe::Sprite::createWithTexture(texture);
        stencil->setPosition(270, 480);
        stencil->setScale(4.0f);  // the quad spans 206..334 x 416..544; (210, 420) is outside the outline
        qe::ClippingNode* clip = qe::ClippingNode::create(stencil);
        clip->setAlphaThreshold(threshold);
        clip->addChild(block(qetest::makeTexture(4, 4, kRed), 0, 0, 540, 960));
        scene->addChild(clip);

        const qe::platform::Image frame = qetest::grabFrame();
        const qe::Color4B corner = pixelAt(frame, 210, 420);
        EXPECT_TRUE(colorNear(corner, threshold >= 1.0f ? kRed : kBlack)) << "threshold " << threshold;
        EXPECT_TRUE(colorNear(pixelAt(frame, 270, 480), kRed));
    }
}

// Solid shapes (and plain white pictures) between frames of a picture with a white texel draw
// from that texel: one batch
// whichever comes first, and the same pixels as from the renderer's own white texture.
TEST(RendererFill, SolidShapesJoinTheBatchOfAPictureWithAWhiteTexel) {
    for (const bool solidFirst : {false, true}) {
        qe::Scene* scene = qetest::freshScene();
        // Red on the left half, white on the right but for a transparent corner (opaque
        // pictures are drawn unblended, in batches of their own).
        qe::Texture2D* atlas = qetest::makeTexture(32, 16, [](int x, int y) {
            return x < 16 ? kRed : qe::Color4B(255, 255, 255, x == 31 && y == 15 ? 0 : 255);
        });
        auto addShape = [&](float y) {
            qe::DrawNode* node = qe::DrawNode::create();
            node->drawSolidRect({50, y}, {150, y + 40}, qe::Color4F(0.2f, 0.6f, 1.0f, 0.5f));
            node->drawSegment({300, y}, {450, y + 30}, 6.0f, qe::Color4F(1.0f, 0.8f, 0.0f, 1.0f));
            scene->addChild(node);
            // A plain white picture, tinted and faded, is a solid colour too.
            qe::Sprite* dim = block(qetest::makeTexture(16, 16, qe::Color4B(255, 255, 255, 255)), 200, y, 200, 60);
            dim->setColor(qe::Color3B(0, 0, 0));
            dim->setOpacity(100);
            scene->addChild(dim);
        };
        if (solidFirst) {
            addShape(100);
        }
        for (int i = 0; i < 3; ++i) {
            qe::Sprite* s = qe::Sprite::createWithTexture(atlas, qe::Rect(0, 0, 16, 16));
            s->setPosition(100.0f + 60 * i, 300);
            scene->addChild(s);
            addShape(400.0f + 100 * i);
        }
        const qe::platform::Image apart = qetest::grabFrame();
        EXPECT_EQ(qe::Director::getInstance().getRenderer()->getDrawCallsLastFrame(), 6 + (solidFirst ? 1 : 0));

        atlas->setOutlines(qe::FrameOutlines::parse("atlas white 24 8\n").at("atlas"));
        const qe::platform::Image joined = qetest::grabFrame();
        EXPECT_EQ(qe::Director::getInstance().getRenderer()->getDrawCallsLastFrame(), 1) << "solid first " << solidFirst;
        int largest = 0;
        EXPECT_EQ(differingPixels(apart, joined, &largest), 0) << "solid first " << solidFirst;
    }
}
