/*
 * Draws its children through a mask made by another node, the stencil. The stencil is held by a
 * reference outside the child list, so entering, exiting and cleanup are passed on to it
 * explicitly. When drawn, the stencil goes first, then the children, between the renderer's begin
 * and end calls; without a stencil the children are drawn unclipped.
 */
#include "qe/ClippingNode.h"

#include "qe/Renderer.h"

namespace qe {

namespace {
// Adding 127 rounds to the nearest value: 100 and 2 give 327 / 255 = 1, where plain division gives
// 0. 255 leaves the other factor unchanged.
uint8_t multiply(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u); }
}  // namespace

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    node->init();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
    if (m_stencil != nullptr) {
        m_stencil->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) {
        return;
    }
    if (stencil != nullptr) {
        stencil->retain();
        if (isRunning()) {
            stencil->onEnter();
        }
    }
    Node* old = m_stencil;
    m_stencil = stencil;
    if (old != nullptr) {
        if (old->isRunning()) {
            old->onExit();
        }
        old->cleanup();
        old->release();
    }
}

// The stencil is not a child, so it takes part in the node's life by hand.
void ClippingNode::onEnter() {
    Node::onEnter();
    // A stencil set while the node is running was already entered by setStencil(), and must not be
    // entered twice.
    if (m_stencil != nullptr && !m_stencil->isRunning()) {
        m_stencil->onEnter();
    }
}

void ClippingNode::onExit() {
    if (m_stencil != nullptr && m_stencil->isRunning()) {
        m_stencil->onExit();
    }
    Node::onExit();
}

void ClippingNode::cleanup() {
    Node::cleanup();
    if (m_stencil != nullptr) {
        m_stencil->cleanup();
    }
}

void ClippingNode::visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!isVisible()) {
        return;
    }
    const Transform nodeToWorld = parentToWorld * getNodeToParentTransform();
    const uint8_t opacity = multiply(getOpacity(), parentOpacity);
    const Color3B& own = getColor();
    const Color3B color(multiply(own.r, parentColor.r), multiply(own.g, parentColor.g),
                        multiply(own.b, parentColor.b));
    if (m_stencil == nullptr) {
        visitChildren(renderer, nodeToWorld, opacity, color, true);
        return;
    }
    renderer.beginStencil(m_alphaThreshold);
    // The stencil follows the node's transform but not its opacity or colour, so fading the node
    // does not alter the mask.
    m_stencil->visit(renderer, nodeToWorld, 255, Color3B::WHITE);
    renderer.beginClippedContent(m_inverted);
    visitChildren(renderer, nodeToWorld, opacity, color, true);
    renderer.endClip();
}

}  // namespace qe
