// Label layout, draw-node shapes and the clipping node's stencil life, apart from how they look
// on screen (the renderer tests check the pixels).
#include <string>

#include "EngineFixture.h"
#include "HeadlessEngine.h"
#include "qe/ActionManager.h"
#include "qe/ClippingNode.h"
#include "qe/DrawNode.h"
#include "qe/Label.h"
#include "qe/MoveBy.h"
#include "qe/RepeatForever.h"
#include "qe/Texture2D.h"

namespace qe::test {
namespace {

class NodeKindsTest : public EngineTest {
protected:
    // The headless engine is brought up before the base set-up; the tests then use the running
    // scene of the one and the grabbed frames of the other.
    void SetUp() override {
        qetest::ensureEngine();
        EngineTest::SetUp();
    }
};

constexpr const char* kFont = "fonts/Marker_Felt.ttf";

// No frame runs between a change and the size check, so createWithTTF and setString must have laid
// out the text by the time they return.
TEST_F(NodeKindsTest, LabelSizeIsKnownAtOnceAndFollowsTheText) {
    Label* label = Label::createWithTTF("Score", kFont, 30);
    const Size one = label->getContentSize();
    EXPECT_GT(one.width, 0.0f);
    EXPECT_GT(one.height, 0.0f);
    ASSERT_NE(label->getTexture(), nullptr);

    label->setString("Score\nScore");
    const Size two = label->getContentSize();
    EXPECT_NEAR(two.width, one.width, 1.0f);
    EXPECT_GT(two.height, 1.8f * one.height);

    label->setString("Score\n");  // a trailing line feed adds an empty line
    EXPECT_NEAR(label->getContentSize().height, two.height, 1.0f);

    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(NodeKindsTest, LabelWithAMissingFontIsEmptyAndLoggedOnce) {
    testing::internal::CaptureStderr();
    Label* a = Label::createWithTTF("x", "fonts/missing-font.ttf", 20);
    Label::createWithTTF("y", "fonts/missing-font.ttf", 20);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a->getContentSize(), Size(0, 0));
    EXPECT_EQ(a->getTexture(), nullptr);
    // find and rfind agree only if the name occurs once or not at all; the next check rules out
    // the second case.
    EXPECT_EQ(log.find("missing-font"), log.rfind("missing-font")) << log;
    EXPECT_NE(log.find("missing-font"), std::string::npos);
}

TEST_F(NodeKindsTest, DrawNodeTriangulatesFillAndBorder) {
    DrawNode* d = DrawNode::create();
    const Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    d->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 0.0f, Color4F());
    // Four corners give 4 - 2 = 2 fill triangles, and a border width of 0 adds none.
    EXPECT_EQ(d->getTriangleCount(), 2u);
    d->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 2.0f, Color4F(0, 0, 1, 1));
    // Counts add up over calls until clear: the first 2 stay, then come 2 for the fill and 4 edges
    // * 2 = 8 for the border, 12 in all.
    EXPECT_EQ(d->getTriangleCount(), 2u + 2u + 8u);  // fill plus one quad per edge
    d->drawPolygon(square, 2, Color4F(1, 0, 0, 1), 2.0f, Color4F(0, 0, 1, 1));  // not a polygon
    EXPECT_EQ(d->getTriangleCount(), 12u);
    d->clear();
    EXPECT_EQ(d->getTriangleCount(), 0u);
}

// A border 20 wide on the edge x = 100 covers 90 to 110, so 95 and 105 are blue and 85 is still
// background. The point (305, 305) lies beyond the ends of both edges that meet there, so it is
// blue only if the corner is filled in. The same pixels must hold for both windings.
TEST_F(NodeKindsTest, DrawNodeBorderIsCentredOnTheEdgesWhicheverTheWinding) {
    const Color4B kRed{255, 0, 0, 255};
    const Color4B kBlue{0, 0, 255, 255};
    const Color4B kBlack{0, 0, 0, 255};
    const Vec2 ccw[4] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    const Vec2 cw[4] = {{100, 300}, {300, 300}, {300, 100}, {100, 100}};
    for (const Vec2* shape : {ccw, cw}) {
        // Each winding gets a scene of its own, so the first drawing cannot hide a mistake in the
        // second.
        Scene* scene = qetest::freshScene();
        DrawNode* d = DrawNode::create();
        d->drawPolygon(shape, 4, Color4F(1, 0, 0, 1), 20.0f, Color4F(0, 0, 1, 1));
        scene->addChild(d);
        const auto image = qetest::grabFrame();
        EXPECT_TRUE(qetest::colorNear(qetest::pixelAt(image, 200, 200), kRed));
        EXPECT_TRUE(qetest::colorNear(qetest::pixelAt(image, 95, 200), kBlue));   // outside half
        EXPECT_TRUE(qetest::colorNear(qetest::pixelAt(image, 105, 200), kBlue));  // inside half
        EXPECT_TRUE(qetest::colorNear(qetest::pixelAt(image, 305, 305), kBlue));  // mitred corner
        EXPECT_TRUE(qetest::colorNear(qetest::pixelAt(image, 85, 200), kBlack));
    }
}

TEST_F(NodeKindsTest, StencilSharesTheClippingNodesLife) {
    Scene* scene = runningScene();
    Node* stencil = Node::create();
    ClippingNode* clip = ClippingNode::create(stencil);
    EXPECT_EQ(clip->getStencil(), stencil);
    // Being set as a stencil does not start the node; it starts when the clipping node enters the
    // running scene.
    EXPECT_FALSE(stencil->isRunning());
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_EQ(stencil->getParent(), nullptr);  // drawn with the clip's transform, not a child
    stencil->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(1, 0))));

    clip->removeFromParent();  // with clean-up: the stencil's action stops too
    // The stencil is not in the child list, so leaving the scene and cleaning up reach it only
    // because the clipping node passes them on. Otherwise the endless action would still be
    // counted below.
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_EQ(ActionManager::getInstance().getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace qe::test
