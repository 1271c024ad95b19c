#pragma once

#include <vector>

#include "qe/Color.h"
#include "qe/Node.h"

/// Darkens what the screen shows beside the design area (the letterbox bars, drawn in the
/// clear colour) as much as the shades it watches darken the screen: each frame the bars take
/// the bar colour times what light the watched nodes (black pictures over everything: a
/// dialog's backdrop, a curtain) let through. A shade that is gone, hidden or inside a hidden
/// node lets everything through. The screen that adds it keeps it alive; when the last shade
/// goes, the bars are back at their colour.
class KTBarShade : public qe::Node {
public:
    /// Autoreleased, its per-frame update on.
    static KTBarShade* create();
    ~KTBarShade() override;

    /// The bars' colour when nothing darkens them; also sets the director's clear colour.
    static void setBarColour(const qe::Color4F& colour);
    static qe::Color4F getBarColour();

    /// Watched (and kept alive) as long as this shade lives; it darkens the bars only while it
    /// is on the running screen.
    void watch(qe::Node* shade);
    /// The share of light (0 to 1) the watched nodes let through now.
    float lightThrough() const;
    void update(float dt) override;

private:
    KTBarShade() = default;
    void apply();

    std::vector<qe::Node*> m_shades;
};
