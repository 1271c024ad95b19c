#pragma once

#include "qe/Node.h"

namespace qe {

/// Draws its children only where its stencil node draws (or, inverted, only where it does
/// not). The stencil is drawn with the clipping node's transform but is not a child: it is not
/// visible on screen. With an alpha threshold t < 1, only stencil pixels whose alpha is above t
/// count; with t = 1 (the default) the stencil's whole pictures count.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ClippingNode();
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    Node* m_stencil = nullptr;
    bool m_inverted = false;
    float m_alphaThreshold = 1.0f;
};

}  // namespace qe
