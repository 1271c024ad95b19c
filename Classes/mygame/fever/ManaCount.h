#pragma once

#include "qe/Color.h"
#include "qe/Node.h"

namespace qe {
class ClippingNode;
class Sprite;
class SpriteFrame;
}  // namespace qe

/// The horizontal gauge of mana, the clock and experience: a base picture and a bar over it
/// whose visible length shows a value, normally 0 to 1.
///
/// The bar is revealed from the gauge's left edge by a clipping stencil anchored there and
/// stretched horizontally by the shown value. The shown value slides to the target at a fixed
/// rate; the bar can blink between its own colours and red. The owner adds the gauge to a
/// parent and switches its per-frame update on.
class ManaCount : public qe::Node {
public:
    /// Autoreleased; not flashing, flash colour black, no pictures until create.
    ManaCount();

    /// Builds the gauge, full (shown and target 1.0); rate in value units per second.
    void create(qe::SpriteFrame* barFrame, qe::SpriteFrame* baseFrame, qe::SpriteFrame* stencilFrame, float rate);
    void setScaleTime(float rate);
    /// The target; immediate jumps there, otherwise the bar slides in the per-frame update.
    /// Values are not clamped: below 0 shows empty, above 1 full.
    void setValue(float value, bool immediate);
    /// The target, not what is drawn now.
    float getValue();
    /// The bar shows this picture from now on.
    void setManaFrame(qe::SpriteFrame* frame);
    /// Blinking on or off; on keeps the bar's colour for the first half-period.
    void setFlash(bool on, float period);
    bool isFlash();
    void clipManaByValue();

    void update(float dt) override;

    float getShownValue() const { return m_shown; }
    float getRate() const { return m_rate; }
    qe::Sprite* getBar() const { return m_bar; }
    qe::Sprite* getBase() const { return m_base; }
    qe::Sprite* getStencil() const { return m_stencil; }
    qe::ClippingNode* getClip() const { return m_clip; }

private:
    float m_rate = 0.0f;
    qe::Sprite* m_base = nullptr;
    qe::Sprite* m_bar = nullptr;
    qe::ClippingNode* m_clip = nullptr;
    qe::Sprite* m_stencil = nullptr;
    float m_shown = 1.0f;
    float m_value = 1.0f;
    bool m_flashing = false;
    qe::Color3B m_flashColour = qe::Color3B::BLACK;
    float m_flashPeriod = 0.0f;
    float m_flashTimer = 0.0f;
    float m_flashPhase = 1.0f;
};
