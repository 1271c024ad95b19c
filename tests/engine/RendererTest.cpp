/*
 * Builds small scenes, renders them with grabFrame() and checks the result by reading pixels or
 * counting draw calls. Probes and counts describe the frame rendered last, so the scene has to be
 * complete before the grab. Positions have y running upwards from the bottom left, while texture
 * rows and texture rectangles count from the top. Parameterised suites run the same steps over
 * tables for blending, batching and geometry submitted straight to the renderer.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "HeadlessEngine.h"
#include "qe/BlendFunc.h"
#include "qe/Director.h"
#include "qe/DrawNode.h"
#include "qe/Node.h"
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
const qe::Color4B kBlue{0, 0, 255, 255};
const qe::Color4B kWhite{255, 255, 255, 255};

qe::Sprite* addSprite(qe::Scene* scene, qe::Texture2D* texture, float x, float y) {
    qe::Sprite* sprite = qe::Sprite::createWithTexture(texture);
    sprite->setPosition(x, y);
    scene->addChild(sprite);
    return sprite;
}

// Call this after grabFrame(); before that it would still tell of an earlier frame.
int drawCallsOfLastFrame() {
    return qe::Director::getInstance().getRenderer()->getDrawCallsLastFrame();
}

}  // namespace

TEST(Renderer, SpriteCoversItsRectangleAndNothingElse) {
    qe::Scene* scene = qetest::freshScene();
    addSprite(scene, qetest::makeTexture(20, 20, kRed), 100, 200);  // covers 90..110, 190..210

    const qe::platform::Image frame = qetest::grabFrame();
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 200), kRed));
    // Two probes just inside opposite corners, then three a few pixels outside: y = 213 is 3 above
    // the top edge at 210, x = 86 is 4 left of the edge at 90. The gaps keep rounding at the edges
    // out of the result.
    EXPECT_TRUE(colorNear(pixelAt(frame, 91, 191), kRed));
    EXPECT_TRUE(colorNear(pixelAt(frame, 108, 208), kRed));
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 213), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(frame, 86, 200), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 187), kBlack));
}

// Texture rows run from the top: the top of the picture must be drawn at the top.
TEST(Renderer, PictureIsUprightAndRectanglesCountFromTheTopLeft) {
    qe::Scene* scene = qetest::freshScene();
    // Four cells of different colours, so a mirrored or upside-down picture shows a wrong colour
    // at some probe. Row 0 is the top one, hence y < 20 is the upper half.
    qe::Texture2D* sheet = qetest::makeTexture(40, 40, [](int x, int y) {
        if (y < 20) {
            return x < 20 ? kRed : kGreen;
        }
        return x < 20 ? kBlue : kWhite;
    });
    addSprite(scene, sheet, 100, 100);
    qe::Sprite* cell = qe::Sprite::createWithTexture(sheet, qe::Rect(20, 0, 20, 20));
    cell->setPosition(300, 100);
    scene->addChild(cell);

    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_TRUE(colorNear(pixelAt(frame, 90, 110), kRed));     // top-left
    EXPECT_TRUE(colorNear(pixelAt(frame, 110, 110), kGreen));  // top-right
    EXPECT_TRUE(colorNear(pixelAt(frame, 90, 90), kBlue));     // bottom-left
    EXPECT_TRUE(colorNear(pixelAt(frame, 110, 90), kWhite));   // bottom-right
    EXPECT_TRUE(colorNear(pixelAt(frame, 300, 100), kGreen));  // the top-right cell alone
}

struct BlendCase {
    const char* name;
    qe::Color3B tint;
    uint8_t opacity;
    qe::BlendFunc blend;
    qe::Color4B expected;  // over a (100, 100, 100) background
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// BlendCase. Without it a failing case would be printed as raw bytes, a pointer among them.
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class RendererBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(RendererBlend, TintOpacityAndBlendingCombineWithTheBackground) {
    const BlendCase& c = GetParam();
    qe::Scene* scene = qetest::freshScene();
    qe::Sprite* background =
        addSprite(scene, qetest::makeTexture(4, 4, {100, 100, 100, 255}), 270, 480);
    // 4 x 140 = 560 and 4 x 250 = 1000, slightly more than the 540 x 960 frame, so the grey
    // reaches past its borders.
    background->setScale(140.0f, 250.0f);
    qe::Sprite* top = addSprite(scene, qetest::makeTexture(40, 40, kWhite), 270, 480);
    top->setColor(c.tint);
    top->setOpacity(c.opacity);
    top->setBlendFunc(c.blend);

    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_TRUE(colorNear(pixelAt(frame, 270, 480), c.expected));
    EXPECT_TRUE(colorNear(pixelAt(frame, 270, 530), {100, 100, 100, 255}));
}

// ALPHA weighs the source by opacity / 255 and the background by the rest: HalfOpacity gives 128 +
// 49.8, about 178, and the blue of TintAndOpacity 64 + 74.9, about 139. ADDITIVE keeps the whole
// background: 128 + 100 = 228 for AdditiveHalf, while 255 + 100 is clamped to 255. The names
// become parts of test names, so they must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererBlend,
    ::testing::Values(
        BlendCase{"Plain", {255, 255, 255}, 255, qe::BlendFunc::ALPHA, {255, 255, 255, 255}},
        BlendCase{"Tint", {255, 0, 0}, 255, qe::BlendFunc::ALPHA, {255, 0, 0, 255}},
        BlendCase{"HalfOpacity", {255, 255, 255}, 128, qe::BlendFunc::ALPHA, {178, 178, 178, 255}},
        BlendCase{"TintAndOpacity", {0, 0, 255}, 64, qe::BlendFunc::ALPHA, {75, 75, 139, 255}},
        BlendCase{"Additive", {100, 50, 0}, 255, qe::BlendFunc::ADDITIVE, {200, 150, 100, 255}},
        BlendCase{
            "AdditiveHalf", {255, 255, 255}, 128, qe::BlendFunc::ADDITIVE, {228, 228, 228, 255}},
        BlendCase{"AdditiveSaturates",
                  {255, 255, 255},
                  255,
                  qe::BlendFunc::ADDITIVE,
                  {255, 255, 255, 255}}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

struct BatchCase {
    const char* name;
    bool alternateTexture;
    bool alternateBlend;
    int expectedDrawCalls;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

class RendererBatching : public ::testing::TestWithParam<BatchCase> {};

TEST_P(RendererBatching, OneDrawCallPerRunOfEqualTextureAndBlending) {
    const BatchCase& c = GetParam();
    qe::Scene* scene = qetest::freshScene();
    qe::Texture2D* a = qetest::makeTexture(8, 8, kRed);
    qe::Texture2D* b = qetest::makeTexture(8, 8, kGreen);
    // The sprites are 8 wide and 30 apart, so none overlaps another. Even so they are drawn in
    // scene order and not regrouped: alternating between two textures makes 12 runs of one sprite,
    // hence 12 calls, not 2.
    for (int i = 0; i < 12; ++i) {
        qe::Sprite* s =
            addSprite(scene, c.alternateTexture && i % 2 == 1 ? b : a, 20.0f + 30 * i, 100);
        if (c.alternateBlend && i % 2 == 1) {
            s->setBlendFunc(qe::BlendFunc::ADDITIVE);
        }
    }
    qetest::grabFrame();
    EXPECT_EQ(drawCallsOfLastFrame(), c.expectedDrawCalls);
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererBatching,
                         ::testing::Values(BatchCase{"SameTextureAndBlend", false, false, 1},
                                           BatchCase{"AlternatingTextures", true, false, 12},
                                           BatchCase{"AlternatingBlending", false, true, 12}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) {
                             return info.param.name;
                         });

// The six sprites switch between the red and the blue half, which changes their rectangle but
// neither texture nor blending, so the batch must not break.
TEST(Renderer, FramesOfOneAtlasBatchTogetherWithSolidShapes) {
    qe::Scene* scene = qetest::freshScene();
    qe::Texture2D* atlas =
        qetest::makeTexture(32, 16, [](int x, int) { return x < 16 ? kRed : kBlue; });
    for (int i = 0; i < 6; ++i) {
        qe::Sprite* s =
            qe::Sprite::createWithTexture(atlas, qe::Rect(i % 2 == 0 ? 0.0f : 16.0f, 0, 16, 16));
        s->setPosition(20.0f + 30 * i, 300);
        scene->addChild(s);
    }
    qetest::grabFrame();
    EXPECT_EQ(drawCallsOfLastFrame(), 1);
}

// Indices are 16-bit: a batch longer than 65536 vertices must be split, not wrapped around
// (long batches are handed to the driver in parts anyway).
TEST(Renderer, VeryLongBatchIsSplitAndDrawsItsLastQuad) {
    qe::Scene* scene = qetest::freshScene();
    qe::Texture2D* white = qetest::makeTexture(4, 4, kWhite);
    constexpr int kCount = 17000;  // 68000 vertices
    // The filler quads lie on top of each other at (10, 10), and the one that matters comes last.
    // Its first vertex is number 16999 x 4 = 67996, which would wrap to 2460 in 16 bits, a corner
    // of a green quad, and (500, 900) would stay black.
    for (int i = 0; i < kCount - 1; ++i) {
        addSprite(scene, white, 10, 10)->setColor({0, 255, 0});
    }
    addSprite(scene, white, 500, 900)->setColor({255, 0, 0});

    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_GE(drawCallsOfLastFrame(), 2);
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 900), kRed));
    EXPECT_TRUE(colorNear(pixelAt(frame, 10, 10), kGreen));
}

// Solid quads and indexed triangles submitted straight to the renderer, in a given order: a
// batch of quads alone draws from indices made once, and triangles that join it bring indices
// of their own, in any order and referring to any of their vertices.
struct Submission {
    bool triangles;
    int x, y;            // centre of a 20 x 20 square
    qe::Color4B colour;  // of the square; of the last one when `copies` > 1
    int copies = 1;      // more than one: as many squares drawn first at (10, 10) in green
};

struct SubmissionCase {
    const char* name;
    std::vector<Submission> submissions;
};

void PrintTo(const SubmissionCase& c, std::ostream* os) {
    *os << c.name;
}

class Submissions : public qe::Node {
public:
    explicit Submissions(std::vector<Submission> list) : m_list(std::move(list)) { init(); }

    // The transform, opacity and tint handed down are ignored: the listed coordinates go to the
    // renderer as they are, so moving this node would not move its squares.
    void draw(qe::Renderer& renderer, const qe::Transform&, uint8_t, const qe::Color3B&) override {
        for (const Submission& s : m_list) {
            // The count includes the final square: copies = 3000 sends 2999 green ones to (10,
            // 10), which just lengthen the batch, and then one with the listed place and colour.
            for (int k = 0; k < s.copies; ++k) {
                const bool last = k == s.copies - 1;
                submit(renderer, s.triangles, last ? s.x : 10, last ? s.y : 10,
                       last ? s.colour : kGreen);
            }
        }
    }

private:
    static void submit(qe::Renderer& renderer, bool triangles, int x, int y, const qe::Color4B& c) {
        const float l = float(x - 10), r = float(x + 10), b = float(y - 10), t = float(y + 10);
        if (!triangles) {
            // The corners go row by row, bottom then top, not round the outline. With a null
            // texture the square is a solid colour.
            qe::Vertex quad[4] = {{l, b, 0, 0, c}, {r, b, 0, 0, c}, {l, t, 0, 0, c}, {r, t, 0, 0, c}};
            renderer.drawQuad(nullptr, quad, qe::BlendFunc::ALPHA);
            return;
        }
        // Corners out of order, a spare vertex first that no index names.
        const qe::Vertex vertices[5] = {
            {0, 0, 0, 0, kBlue}, {r, t, 0, 0, c}, {l, b, 0, 0, c}, {l, t, 0, 0, c}, {r, b, 0, 0, c}};
        // 2, 4, 1 is bottom left, bottom right, top right; 1, 3, 2 is top right, top left, bottom
        // left. Indices count within the five vertices of this call, so they have to be shifted by
        // the vertices already in the batch. Treating the vertices as a quad in order would drag
        // in the blue one at (0, 0).
        const uint16_t indices[6] = {2, 4, 1, 1, 3, 2};
        renderer.drawTriangles(nullptr, vertices, 5, indices, 6, qe::BlendFunc::ALPHA);
    }

    std::vector<Submission> m_list;
};

class RendererSubmissions : public ::testing::TestWithParam<SubmissionCase> {};

TEST_P(RendererSubmissions, QuadsAndTrianglesOfOneBatchDrawWhereTheyWereSent) {
    const SubmissionCase& c = GetParam();
    qe::Scene* scene = qetest::freshScene();
    auto* node = new Submissions(c.submissions);
    node->autorelease();
    scene->addChild(node);

    const qe::platform::Image frame = qetest::grabFrame();
    int squares = 0;
    for (const Submission& s : c.submissions) {
        EXPECT_TRUE(colorNear(pixelAt(frame, s.x, s.y), s.colour)) << s.x << "," << s.y;
        // The centre lies on the diagonal shared by the two triangles, this probe near the bottom
        // right corner, and the next one 3 beyond the right edge at x + 10.
        EXPECT_TRUE(colorNear(pixelAt(frame, s.x + 8, s.y - 8), s.colour)) << s.x << "," << s.y;
        EXPECT_TRUE(colorNear(pixelAt(frame, s.x + 13, s.y), kBlack)) << s.x << "," << s.y;
        squares += s.copies;
    }
    // One texture and one blending: a short frame is one draw call (long ones go out in parts).
    if (squares < 1000) {
        EXPECT_EQ(drawCallsOfLastFrame(), 1);
    }
}

// The two long cases change the kind of geometry after a big batch: 3000 squares of triangles are
// 15000 vertices and 18000 indices, 2100 quads are 8400 vertices. The blue square that follows
// must still land in its own place.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererSubmissions,
    ::testing::Values(
        SubmissionCase{"QuadsAlone", {{false, 100, 100, kRed}, {false, 200, 100, kBlue}}},
        SubmissionCase{"TrianglesBetweenQuads",
                       {{false, 100, 100, kRed}, {true, 200, 100, kBlue}, {false, 300, 100, kWhite}}},
        SubmissionCase{"TrianglesFirst", {{true, 100, 300, kRed}, {false, 200, 300, kBlue}}},
        SubmissionCase{"QuadsAfterAFullBatchOfTriangles",
                       {{true, 100, 500, kRed, 3000}, {false, 200, 500, kBlue}}},
        SubmissionCase{"TrianglesAfterALongRunOfQuads",
                       {{false, 100, 700, kRed, 2100}, {true, 200, 700, kBlue}}}),
    [](const ::testing::TestParamInfo<SubmissionCase>& info) { return info.param.name; });

TEST(Renderer, DrawNodePolygonHasItsFillAndABorderCentredOnTheEdges) {
    qe::Scene* scene = qetest::freshScene();
    qe::DrawNode* node = qe::DrawNode::create();
    const qe::Vec2 square[4] = {{200, 200}, {300, 200}, {300, 300}, {200, 300}};
    // A border 10 wide reaches 5 to either side of its edge. The left edge at x = 200 is therefore
    // green from 195 to 205: 197 and 203 are border, 210 is fill and 190 is background.
    node->drawPolygon(square, 4, qe::Color4F(1, 0, 0, 1), 10.0f, qe::Color4F(0, 1, 0, 1));
    scene->addChild(node);

    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_TRUE(colorNear(pixelAt(frame, 250, 250), kRed));
    EXPECT_TRUE(colorNear(pixelAt(frame, 250, 200), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(frame, 203, 250), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(frame, 197, 250), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(frame, 250, 302), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(frame, 210, 250), kRed));
    EXPECT_TRUE(colorNear(pixelAt(frame, 190, 250), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(frame, 250, 310), kBlack));
}

TEST(Renderer, HiddenNodesAndMissingPicturesDrawNothing) {
    qe::Scene* scene = qetest::freshScene();
    addSprite(scene, qetest::makeTexture(20, 20, kRed), 100, 100)->setVisible(false);
    qe::Sprite* missing = qe::Sprite::create("no/such/picture.png");
    ASSERT_NE(missing, nullptr);
    missing->setPosition(200, 200);
    scene->addChild(missing);

    const qe::platform::Image frame = qetest::grabFrame();
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 100), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(frame, 200, 200), kBlack));
    // Zero calls is stricter than black pixels: a hidden or empty sprite must not be sent as a
    // quad that happens to show nothing.
    EXPECT_EQ(drawCallsOfLastFrame(), 0);
}
