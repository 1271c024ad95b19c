/*
 * Checks the scene graph's node: its geometry, drawing order, inherited colour and opacity, tags
 * and running state. Geometry is tested through bounding boxes and conversions between node and
 * world space. For drawing, a node subclass writes each draw call to a shared DrawLog while
 * drawTree visits a tree with a renderer that has not been started, so order and inherited values
 * are read from the log and not from pixels.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "qe/Label.h"
#include "qe/Layer.h"
#include "qe/Renderer.h"
#include "qe/Sprite.h"

namespace qe::test {
namespace {

using NodeTest = EngineTest;

// Turns computed with sines and cosines leave small rounding errors, so the rectangles are
// compared within a tolerance.
void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

TEST_F(NodeTest, DefaultAnchorsAndSizes) {
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Sprite::create()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Label::createWithTTF("", "fonts/none.ttf", 10)->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Scene::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Layer::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Scene::create()->getContentSize(), Director::getInstance().getWinSize());
    EXPECT_EQ(Layer::create()->getContentSize(), Director::getInstance().getWinSize());
}

// The position places the anchor, and scale and rotation act about it. Scaled by (2, 0.5) about
// its centre, the node becomes 80 by 10 around (100, 50), so its box starts at (100 - 40, 50 - 5)
// = (60, 45). A quarter turn about the centre swaps the sides to 20 by 40 and starts the box at
// (90, 30).
TEST_F(NodeTest, BoundingBoxUnderAnchorScaleAndRotation) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float sx, sy, rotation;
        Rect box;
    };
    // A 40 × 20 node at (100, 50).
    const Case cases[] = {
        {"plain", {0, 0}, 1, 1, 0, Rect(100, 50, 40, 20)},
        {"centred", {0.5f, 0.5f}, 1, 1, 0, Rect(80, 40, 40, 20)},
        {"scaled about the anchor", {0.5f, 0.5f}, 2, 0.5f, 0, Rect(60, 45, 80, 10)},
        {"mirrored", {0, 0}, -1, 1, 0, Rect(60, 50, 40, 20)},
        // Clockwise: the long side turns to point down from the anchor.
        {"quarter turn clockwise", {0, 0}, 1, 1, 90, Rect(100, 10, 20, 40)},
        {"quarter turn about the centre", {0.5f, 0.5f}, 1, 1, 90, Rect(90, 30, 20, 40)},
        {"half turn", {0, 0}, 1, 1, 180, Rect(60, 30, 40, 20)},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, which would otherwise show only the line inside the
        // shared helper.
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setPosition(100, 50);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        expectRectNear(n->getBoundingBox(), c.box);
    }
}

TEST_F(NodeTest, ClockwiseRotationTurnsTheXAxisDownwards) {
    Node* n = Node::create();
    n->setRotation(90);
    const Vec2 p = n->getNodeToParentTransform().apply(Vec2(1, 0));
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, -1.0f, 1e-6f);
}

TEST_F(NodeTest, WorldSpaceComposesTheAncestors) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setRotation(90);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setContentSize(Size(4, 4));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->addChild(child);
    // The child's centre: 10 units along the parent's x axis, which points down, doubled.
    const Vec2 centre = child->convertToWorldSpace(Vec2(2, 2));
    // The point (2, 2) is the child's anchor, so in the parent it is (10, 0). Doubled that is (20,
    // 0), turned clockwise (0, -20), and moved by (100, 100) it becomes (100, 80).
    EXPECT_NEAR(centre.x, 100.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 80.0f, 1e-4f);
    const Vec2 back = child->convertToNodeSpace(centre);
    EXPECT_NEAR(back.x, 2.0f, 1e-4f);
    EXPECT_NEAR(back.y, 2.0f, 1e-4f);
}

// The box is read after each setter on purpose: a transform cached by one read must not be served
// after the next change.
TEST_F(NodeTest, CachedTransformFollowsEveryChange) {
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    EXPECT_EQ(n->getBoundingBox(), Rect(0, 0, 10, 10));
    n->setPositionX(5);
    EXPECT_EQ(n->getBoundingBox(), Rect(5, 0, 10, 10));
    n->setScaleY(2);
    EXPECT_EQ(n->getBoundingBox(), Rect(5, 0, 10, 20));
    n->setAnchorPoint(Vec2(1, 0));
    // With the anchor on the right edge the box starts at 5 - 10 = -5.
    EXPECT_EQ(n->getBoundingBox(), Rect(-5, 0, 10, 20));
    n->setContentSize(Size(2, 2));
    // The new width moves the box too: x is 5 - 2 = 3, and the height is 2 * 2 = 4 under the y
    // scale still in force.
    EXPECT_EQ(n->getBoundingBox(), Rect(3, 0, 2, 4));
}

// Records the order of draw calls and the opacity and colour each node was drawn with.
struct DrawLog {
    std::vector<std::string> order;
    std::vector<uint8_t> opacities;
    std::vector<Color3B> colors;
};

// Writes its name and the values it is drawn with to a log it does not own, so the log must
// outlive the drawing. Several nodes share one log, which is what makes their order comparable.
class LoggingNode : public Node {
public:
    LoggingNode(DrawLog* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    static LoggingNode* create(DrawLog* log, const std::string& name) {
        auto* n = new LoggingNode(log, name);
        n->init();
        // The node goes to the autorelease pool, so a test that adds it to a parent has nothing to
        // release itself.
        n->autorelease();
        return n;
    }
    // The opacity and colour arrive already combined with those of the ancestors that cascade, so
    // logging the arguments is enough to test the cascade.
    void draw(Renderer&, const Transform&, uint8_t opacity, const Color3B& color) override {
        m_log->order.push_back(m_name);
        m_log->opacities.push_back(opacity);
        m_log->colors.push_back(color);
    }

private:
    DrawLog* m_log;
    std::string m_name;
};

void drawTree(Node* root) {
    Renderer renderer;  // not started: it takes the submissions and draws nothing
    // Full opacity and white are neutral starting values, so whatever else is logged comes from
    // the tree itself.
    root->visit(renderer, Transform::identity(), 255, Color3B::WHITE);
}

TEST_F(NodeTest, ChildrenDrawByZOrderThenInsertionWithNegativeZBeforeTheParent) {
    DrawLog log;
    Node* root = LoggingNode::create(&log, "root");
    root->addChild(LoggingNode::create(&log, "a0"), 0);
    root->addChild(LoggingNode::create(&log, "b2"), 2);
    root->addChild(LoggingNode::create(&log, "c-1"), -1);
    root->addChild(LoggingNode::create(&log, "d0"), 0);
    root->addChild(LoggingNode::create(&log, "e-1"), -1);
    // At z-order 1 this node would come between d0 and b2. Neither it nor its child may appear,
    // though only the parent is made invisible.
    Node* hidden = LoggingNode::create(&log, "hidden");
    hidden->addChild(LoggingNode::create(&log, "under hidden"));
    hidden->setVisible(false);
    root->addChild(hidden, 1);
    drawTree(root);
    // Both children at -1 come before root, in the order they were added, and those at 0 and above
    // come after it.
    EXPECT_EQ(log.order, (std::vector<std::string>{"c-1", "e-1", "root", "a0", "d0", "b2"}));
}

TEST_F(NodeTest, ChangingZOrderReordersAtOnceAndTiesKeepInsertionOrder) {
    DrawLog log;
    Node* root = Node::create();
    Node* a = LoggingNode::create(&log, "a");
    Node* b = LoggingNode::create(&log, "b");
    Node* c = LoggingNode::create(&log, "c");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    a->setLocalZOrder(5);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, c, a}));
    c->setLocalZOrder(5);
    a->setLocalZOrder(5);
    // Before this the order was b, c, a. Merely keeping that order for equal values would leave c
    // ahead of a; the tie goes to a because it was added first, and setting a to 5 again does not
    // move it.
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, a, c}));
    drawTree(root);
    EXPECT_EQ(log.order, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    DrawLog log;
    Node* root = LoggingNode::create(&log, "root");
    root->setOpacity(128);
    root->setColor(Color3B(255, 0, 128));
    Node* child = LoggingNode::create(&log, "child");
    child->setOpacity(128);
    root->addChild(child);
    drawTree(root);
    ASSERT_EQ(log.order.size(), 2u);
    // Without the cascade the child keeps its own 128 and white, whatever its parent has.
    EXPECT_EQ(log.opacities[1], 128);
    EXPECT_EQ(log.colors[1], Color3B::WHITE);

    root->setCascadeOpacityEnabled(true);
    root->setCascadeColorEnabled(true);
    // Without a fresh log, index 1 would still read the values of the first pass.
    log = DrawLog();
    drawTree(root);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64. The white child takes
    // the parent's colour unchanged in the same way.
    EXPECT_EQ(log.opacities[1], 64);
    EXPECT_EQ(log.colors[1], Color3B(255, 0, 128));
}

TEST_F(NodeTest, TagsAndRemoval) {
    Node* root = Node::create();
    Node* tagged = Node::create();
    root->addChild(Node::create());
    // The second argument is the z-order and the third the tag that getChildByTag searches for.
    root->addChild(tagged, 3, 42);
    EXPECT_EQ(root->getChildByTag(42), tagged);
    EXPECT_EQ(tagged->getLocalZOrder(), 3);
    EXPECT_EQ(tagged->getParent(), root);
    tagged->removeFromParent();
    EXPECT_EQ(root->getChildByTag(42), nullptr);
    // The untagged child is still there, so removal took out just the one node.
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeTest, EnteringAndLeavingTheRunningSceneReachesDescendants) {
    Scene* scene = runningScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // A subtree built apart from the scene is not running; adding its top node starts the
    // descendants as well.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    // Removal drops the parent's hold on the node. The extra reference keeps it and its child
    // alive for the check below, and the release at the end balances it.
    parent->retain();
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    parent->release();
}

}  // namespace
}  // namespace qe::test
