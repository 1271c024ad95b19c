/*
 * Keeps a tree of reference-counted nodes with geometry, draw order, and running and paused
 * states. Adding a child retains it, sorts it in and enters it if the parent is running; removing
 * it runs exit, optional cleanup and a release, in that order. Geometry setters mark a cached
 * transform dirty, and the next read rebuilds it. Drawing walks the sorted children recursively,
 * combining transform, opacity and colour on the way down. Updates, actions and event listeners
 * live in shared managers, so a node has to be withdrawn from them before it goes.
 */
#include "qe/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "qe/Action.h"
#include "qe/ActionManager.h"
#include "qe/EventDispatcher.h"
#include "qe/Log.h"
#include "qe/Scheduler.h"
#include "qe/PortableMath.h"

namespace qe {

namespace {

// Children keep their insertion stamp so that equal z-orders draw in the order they were added.
uint64_t g_nextArrival = 1;
// One counter for all trees, raised when children are inserted or removed, so a reader can detect
// a change by comparing it with a remembered value.
uint64_t g_shapeVersion = 0;

// Adding 127 rounds the division to nearest, and 255 acts as one: 200 with 255 stays 200, and 128
// with 128 gives 64.
uint8_t multiply(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u); }

}  // namespace

Node* Node::create() {
    auto* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // Nothing may keep pointing at a node that is gone.
    EventDispatcher::getInstance().removeEventListenersForNode(this);
    Scheduler::getInstance().unscheduleUpdate(this);
    ActionManager::getInstance().removeAllActionsFromTarget(this);
    // A node the event dispatcher numbered changes the shape as it goes, even without children:
    // the next node may be given its address.
    if (!m_children.empty() || m_eventStamp != 0) {
        ++g_shapeVersion;
    }
    // A child retained elsewhere outlives this node, so its parent pointer and inherited pause are
    // cleared before the release.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->setPausedAbove(false);
        child->release();
    }
    m_children.clear();
}

bool Node::init() { return true; }

// --- tree --------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child != nullptr ? child->m_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    assert(child != nullptr && "addChild with a null child");
    assert(child->m_parent == nullptr && "child already has a parent");
    assert(child != this && "a node cannot be its own child");
    // Asserts vanish when NDEBUG is defined, so the same conditions are tested again here and the
    // call leaves the tree unchanged.
    if (child == nullptr || child->m_parent != nullptr || child == this) {
        log("node: addChild refused (%s)", child == nullptr ? "no child" : child == this ? "itself" : "already has a parent");
        return;
    }
    // This reference belongs to the parent. It is given back on removal or in the parent's
    // destructor.
    child->retain();
    child->m_parent = this;
    child->setPausedAbove(isPausedInTree());
    // The stamp has to be set before insertChild, which sorts by it.
    child->m_orderOfArrival = g_nextArrival++;
    insertChild(child, localZOrder);
    // The child enters once it is linked and sorted. Under a parent that is not running it waits
    // for the parent's onEnter.
    if (m_running) {
        child->onEnter();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child != nullptr) {
        child->m_tag = tag;
    }
    addChild(child, localZOrder);
}

uint64_t Node::getShapeVersion() { return g_shapeVersion; }

// Shared by addChild and setLocalZOrder, so it leaves the reference count alone. With z-orders 0,
// 0, 1 in the list, a newly added child of z-order 0 lands at index 2.
void Node::insertChild(Node* child, int localZOrder) {
    ++g_shapeVersion;
    child->m_localZOrder = localZOrder;
    // Children stay sorted by (z-order, arrival); a new child goes after every equal one.
    auto pos = std::upper_bound(m_children.begin(), m_children.end(), child,
                                [](const Node* a, const Node* b) {
                                    if (a->m_localZOrder != b->m_localZOrder) {
                                        return a->m_localZOrder < b->m_localZOrder;
                                    }
                                    return a->m_orderOfArrival < b->m_orderOfArrival;
                                });
    m_children.insert(pos, child);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        detachChild(std::size_t(it - m_children.begin()), cleanup);
    }
}

// The child leaves the list before its callbacks run, yet keeps its parent pointer through them,
// so an onExit can still reach the parent but cannot add the child elsewhere. The release comes
// last because it may delete the child.
void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = m_children[index];
    m_children.erase(m_children.begin() + std::ptrdiff_t(index));
    ++g_shapeVersion;
    if (child->m_running) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    child->m_parent = nullptr;
    child->setPausedAbove(false);
    child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent != nullptr) {
        m_parent->removeChild(this, cleanup);
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Take the list first: an onExit or a destructor may touch this node's children.
    std::vector<Node*> children;
    children.swap(m_children);
    ++g_shapeVersion;
    // These children are no longer in m_children, so a removeFromParent called from onExit or
    // cleanup finds nothing to detach and cannot release the child a second time.
    for (Node* child : children) {
        if (child->m_running) {
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->m_parent = nullptr;
        child->setPausedAbove(false);
        child->release();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only. When tags repeat, the first in draw order is returned.
    for (Node* child : m_children) {
        if (child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == m_localZOrder) {
        return;
    }
    // Without a parent there is no list to reorder; the stored value is used later by the addChild
    // overload that takes no z-order.
    if (m_parent == nullptr) {
        m_localZOrder = z;
        return;
    }
    // The node is moved within the list without a retain or release, as the parent keeps its
    // reference throughout.
    auto& siblings = m_parent->m_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end()) {
        siblings.erase(it);
    }
    // The arrival stamp is unchanged, so among siblings of equal z-order the node returns to its
    // place by age, not to the end.
    m_parent->insertChild(this, z);
}

void Node::sortChildrenIfNeeded() {
    // Children are kept in draw order on every insertion and z-order change.
    m_childrenNeedSort = false;
}

// --- geometry ----------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    m_position = p;
    m_transformDirty = true;
}

void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }

void Node::setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }

void Node::setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchor = anchor;
    m_transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    m_transformDirty = true;
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    m_transformDirty = true;
}

void Node::setScaleX(float sx) { setScale(sx, m_scaleY); }

void Node::setScaleY(float sy) { setScale(m_scaleX, sy); }

void Node::setRotation(float degreesClockwise) {
    m_rotation = degreesClockwise;
    m_transformDirty = true;
}

const Transform& Node::getNodeToParentTransform() const {
    if (m_transformDirty) {
        // translate(position) · rotate(−rotation) · scale · translate(−anchor × size)
        float cosR = 1.0f;
        float sinR = 0.0f;
        if (m_rotation != 0.0f) {
            const float radians = m_rotation * (3.14159265358979323846f / 180.0f);
            cosR = PortableMath::cos(radians);
            sinR = PortableMath::sin(radians);
        }
        Transform& t = m_transform;
        // The signs make positive angles clockwise with y up: at 90 degrees, local +x points along
        // the parent's −y.
        t.a = cosR * m_scaleX;
        t.b = -sinR * m_scaleX;
        t.c = sinR * m_scaleY;
        t.d = cosR * m_scaleY;
        // The anchor is a fraction of the content size, and the translation puts that point on
        // m_position. For size 100 × 50, anchor (0.5, 0.5), scale 2, no rotation and position
        // (200, 100), ax is 50 and ay is 25, so the local origin lands at (100, 50).
        const float ax = m_anchor.x * m_contentSize.width;
        const float ay = m_anchor.y * m_contentSize.height;
        t.tx = m_position.x - (t.a * ax + t.c * ay);
        t.ty = m_position.y - (t.b * ax + t.d * ay);
        m_transformDirty = false;
    }
    return m_transform;
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last. The product is not cached, and the cost grows with depth.
    for (const Node* p = m_parent; p != nullptr; p = p->m_parent) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Transform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }

// The box is in the parent's space. All four corners are needed because rotation or negative scale
// can make any of them the lowest: a 100 × 50 node with anchor (0, 0) at the origin, turned 90
// degrees, spans about x 0 to 50 and y −100 to 0.
Rect Node::getBoundingBox() const {
    const Transform& t = getNodeToParentTransform();
    const Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(m_contentSize.width, 0)),
                             t.apply(Vec2(0, m_contentSize.height)),
                             t.apply(Vec2(m_contentSize.width, m_contentSize.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- per-frame update --------------------------------------------------------------------------

void Node::scheduleUpdate() { Scheduler::getInstance().scheduleUpdate(this); }

void Node::unscheduleUpdate() { Scheduler::getInstance().unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return Scheduler::getInstance().isUpdateScheduled(this); }

void Node::update(float) {}

// --- actions -----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action != nullptr) {
        ActionManager::getInstance().addAction(action, this);
    }
    return action;
}

void Node::stopAllActions() { ActionManager::getInstance().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // The target check keeps one node from stopping an action that runs on another.
    if (action != nullptr && action->getTarget() == this) {
        ActionManager::getInstance().removeAction(action);
    }
}

std::size_t Node::getNumberOfRunningActions() const {
    return ActionManager::getInstance().getNumberOfRunningActionsInTarget(this);
}

// --- life in the running scene ----------------------------------------------------------------

// onEnter, onExit and cleanup walk a copy of the children: an override may change the tree.
void Node::onEnter() {
    // Set before the children enter, so a child added from one of their onEnter calls is entered
    // by addChild at once. The m_running test below skips children that have already entered.
    m_running = true;
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this && !child->m_running) {
            child->onEnter();
        }
    }
}

void Node::onExit() {
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this && child->m_running) {
            child->onExit();
        }
    }
    // Cleared last, the reverse of onEnter: the children have left while this node still counts as
    // running.
    m_running = false;
}

// Withdraws the whole subtree from the shared managers but leaves tree links and the running state
// alone. Removal without cleanup skips this, so actions and listeners stay registered.
void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    EventDispatcher::getInstance().removeEventListenersForNode(this);
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this) {
            child->cleanup();
        }
    }
}

// --- drawing -----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // An invisible node hides its whole subtree, as the children are reached only from here.
    if (!m_visible) {
        return;
    }
    const Transform nodeToWorld = parentToWorld * getNodeToParentTransform();
    const uint8_t opacity = multiply(m_opacity, parentOpacity);
    const Color3B color(multiply(m_color.r, parentColor.r), multiply(m_color.g, parentColor.g),
                        multiply(m_color.b, parentColor.b));
    visitChildren(renderer, nodeToWorld, opacity, color, true);
}

void Node::visitChildren(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity,
                         const Color3B& color, bool includeSelf) {
    // opacity and color are this node's displayed values; children inherit them only when
    // cascading is on.
    const uint8_t childOpacity = m_cascadeOpacity ? opacity : uint8_t(255);
    const Color3B childColor = m_cascadeColor ? color : Color3B::WHITE;
    std::size_t i = 0;
    // The count is read once, so drawing code must not add or remove children of this node during
    // the walk.
    const std::size_t n = m_children.size();
    // The list is sorted, so children with negative z-order come first and are drawn behind this
    // node; the second loop continues with the rest in front.
    for (; i < n && m_children[i]->m_localZOrder < 0; ++i) {
        m_children[i]->visit(renderer, nodeToWorld, childOpacity, childColor);
    }
    if (includeSelf) {
        draw(renderer, nodeToWorld, opacity, color);
    }
    for (; i < n; ++i) {
        m_children[i]->visit(renderer, nodeToWorld, childOpacity, childColor);
    }
}

void Node::draw(Renderer&, const Transform&, uint8_t, const Color3B&) {}

void Node::setPaused(bool paused) {
    if (paused == m_paused) {
        return;
    }
    // Only the node's own flag changes. The state inherited from the parent is kept apart in
    // m_pausedAbove, so neither overwrites the other.
    m_paused = paused;
    passPausedDown();
}

void Node::setPausedAbove(bool pausedAbove) {
    if (pausedAbove == m_pausedAbove) {
        return;
    }
    m_pausedAbove = pausedAbove;
    passPausedDown();
}

void Node::passPausedDown() {
    // A child whose state already matches has a matching subtree: the walk stops there.
    const bool inTree = isPausedInTree();
    for (Node* child : m_children) {
        child->setPausedAbove(inTree);
    }
}

}  // namespace qe
