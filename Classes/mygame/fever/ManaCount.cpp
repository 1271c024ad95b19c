/*
 * Slides a gauge's visible length toward a target value and blinks its bar. create has to run
 * first, since the drawing code uses the pictures it makes without checking them. After that
 * setValue and setFlash mostly record what is wanted, and update does the sliding and the colour
 * changes step by step.
 */
#include "mygame/fever/ManaCount.h"

#include <algorithm>

#include "qe/ClippingNode.h"
#include "qe/Sprite.h"

ManaCount::ManaCount() {
    init();
    m_flashing = false;
    m_flashColour = qe::Color3B::BLACK;
    autorelease();
}

void ManaCount::create(qe::SpriteFrame* barFrame, qe::SpriteFrame* baseFrame, qe::SpriteFrame* stencilFrame,
                       float rate) {
    m_rate = rate;

    m_base = qe::Sprite::createWithSpriteFrame(baseFrame);
    addChild(m_base);

    m_clip = qe::ClippingNode::create();
    m_clip->setInverted(false);
    // Only the stencil's non-transparent pixels reveal the bar.
    m_clip->setAlphaThreshold(0.0f);

    m_bar = qe::Sprite::createWithSpriteFrame(barFrame);
    m_clip->addChild(m_bar);

    m_stencil = qe::Sprite::createWithSpriteFrame(stencilFrame);
    m_clip->setStencil(m_stencil);
    // Anchored on the gauge's left edge, so scaling it on x reveals the bar from the left.
    m_stencil->setAnchorPoint(qe::Vec2(0.0f, 0.5f));
    // With a base 200 wide this is x = -100, so a stencil of the same width scaled to 0.5 uncovers
    // -100 to 0.
    m_stencil->setPosition(-m_base->getBoundingBox().size.width / 2, 0.0f);

    addChild(m_clip);

    m_shown = 1.0f;
    m_value = 1.0f;
    m_flashColour = qe::Color3B::RED;
}

void ManaCount::setScaleTime(float rate) { m_rate = rate; }

void ManaCount::setValue(float value, bool immediate) {
    m_value = value;
    if (immediate) {
        m_shown = value;
        clipManaByValue();
    }
}

float ManaCount::getValue() { return m_value; }

void ManaCount::setManaFrame(qe::SpriteFrame* frame) { m_bar->setSpriteFrame(frame); }

void ManaCount::setFlash(bool on, float period) {
    m_flashing = on;
    if (!on) {
        if (m_bar) {
            m_bar->setColor(qe::Color3B::WHITE);
        }
        return;
    }
    m_flashTimer = period;
    m_flashPhase = 1.0f;
    m_flashPeriod = period;
}

bool ManaCount::isFlash() { return m_flashing; }

void ManaCount::clipManaByValue() { m_stencil->setScaleX(m_shown); }

void ManaCount::update(float dt) {
    if (m_flashing) {
        m_flashTimer -= dt;
        if (m_flashTimer <= 0.0f) {
            // The overshoot is dropped and the colour changes at most once a step, so a long frame
            // delays the blink instead of making it flicker.
            m_flashTimer = m_flashPeriod;
            m_flashPhase = m_flashPhase == 0.0f ? 1.0f : 0.0f;
            m_bar->setColor(m_flashPhase != 0.0f ? qe::Color3B::WHITE : m_flashColour);
        }
    }
    if (m_shown > m_value) {
        // Stops exactly at the target: from 1.0 toward 0.98 at rate 0.5, a 0.1 s step would reach
        // 0.95 and is held at 0.98.
        m_shown = std::max(m_shown - m_rate * dt, m_value);
        clipManaByValue();
    } else if (m_shown < m_value) {
        m_shown = std::min(m_shown + m_rate * dt, m_value);
        clipManaByValue();
    }
}
