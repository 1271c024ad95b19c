#pragma once

#include <cstddef>

#include <cstdint>
#include <string>
#include <vector>

#include "qe/Color.h"
#include "qe/Rect.h"
#include "qe/Ref.h"
#include "qe/Size.h"
#include "qe/Transform.h"
#include "qe/Vec2.h"

namespace qe {

class Action;
class Renderer;
class Scene;

/// A node of the scene graph.
///
/// Position is the node's anchor point in its parent's coordinates; the anchor is given as a
/// fraction of the content size (0.5, 0.5 = centre; a plain node defaults to (0, 0), sprites
/// and labels to the centre). Rotation is in degrees, positive = clockwise. Children are drawn
/// in local z-order, ties in the order they were added; children with a negative z-order are
/// drawn before the node itself.
///
/// Ownership: a parent retains its children. Removing a child with clean-up (the default)
/// stops its actions and its per-frame update and removes its event listeners, recursively.
/// The tree may be changed from inside updates, actions, call-backs and event handlers: the
/// engine never walks a list that such a change can invalidate.
class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // --- tree --------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    Node* getParent() const { return m_parent; }
    const std::vector<Node*>& getChildren() const { return m_children; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getChildByTag(int tag) const;
    /// Changes whenever any node anywhere gains or loses a child or moves in its siblings'
    /// z-order, so what is computed from a tree's shape can be kept until it changes.
    static uint64_t getShapeVersion();
    /// Sets the local z-order; the node moves to its place among its siblings at once (ties
    /// still in the order the nodes were added).
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    // --- geometry ----------------------------------------------------------------------------
    void setPosition(const Vec2& p);
    void setPosition(float x, float y);
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x);
    void setPositionY(float y);
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchor; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    /// Uniform scale.
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    /// The x scale (meaningful when the scale is uniform).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return m_rotation; }

    /// The node's content rectangle transformed into its parent's coordinates (axis-aligned
    /// bounds of the transformed corners).
    Rect getBoundingBox() const;
    const Transform& getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpace(const Vec2& world) const;

    // --- appearance --------------------------------------------------------------------------
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    /// When on, the node's opacity (colour) multiplies into its children's. Off by default.
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool on) { m_cascadeColor = on; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // --- per-frame update --------------------------------------------------------------------
    /// Switches on the per-frame call of update(dt) (scaled by the scheduler's time scale).
    /// Updates and actions run whether or not the node is in the running scene.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt);

    // --- actions -----------------------------------------------------------------------------
    /// Starts the action on this node; the node keeps it until it is done or stopped.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t getNumberOfRunningActions() const;

    // --- life in the running scene ----------------------------------------------------------
    /// True while the node is part of the running scene.
    bool isRunning() const { return m_running; }

    /// A paused node's updates and actions, and those of everything under it, wait until it is
    /// resumed (a pause dialog freezes a game behind it this way). Drawing and input go on.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    /// True when this node or one of its ancestors is paused.
    bool isPausedInTree() const { return m_paused || m_pausedAbove; }
    virtual void onEnter();
    virtual void onExit();
    /// Stops actions and updates and removes listeners of this node and its descendants.
    virtual void cleanup();

    // --- drawing -----------------------------------------------------------------------------
    /// Draws this node and its children; parentOpacity/parentColor carry cascading values.
    virtual void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity,
                       const Color3B& parentColor);
    /// Draws the node's own content with the given node-to-world transform.
    virtual void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity,
                      const Color3B& color);

protected:
    /// Walks the children in draw order (sorting them first if needed). Used by visit.
    void visitChildren(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity,
                       const Color3B& color, bool includeSelf);
    void sortChildrenIfNeeded();
    void setTransformDirty() { m_transformDirty = true; }

private:
    void insertChild(Node* child, int localZOrder);
    /// Hands this node's paused-in-tree state down to the descendants that differ from it.
    void passPausedDown();
    void setPausedAbove(bool pausedAbove);
    void detachChild(std::size_t index, bool cleanup);

    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    uint64_t m_orderOfArrival = 0;
    bool m_childrenNeedSort = false;
    int m_localZOrder = 0;
    int m_tag = -1;
    std::string m_name;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    mutable Transform m_transform;
    mutable bool m_transformDirty = true;

    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color = Color3B::WHITE;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_running = false;
    bool m_paused = false;
    // Whether an ancestor is paused, kept up to date on every pause and change of parent, so
    // the scheduler's test of each node every frame does not walk up the tree.
    bool m_pausedAbove = false;

    // Draw-order position in the running scene, written by the event dispatcher's walk.
    uint32_t m_eventStamp = 0;
    int m_eventOrder = 0;

    // Where the scheduler keeps this node's per-frame update: an index into its list of
    // updates (or of updates switched on during the current walk), -1 when switched off.
    int m_updateSlot = -1;
    bool m_updateSlotInAdded = false;

    friend class Director;
    friend class EventDispatcher;
    friend class Scheduler;
};

}  // namespace qe
