/*
 * Draws an integer by splitting it into decimal digits and giving each its own sprite, units
 * first. createNumber must run before the first setValue, since it supplies the frames and the
 * digit width that the layout uses. Sprites are reused between values, and positions change only
 * when the digit count does.
 */
#include "framework/ITENumber.h"

#include <cstddef>

#include "qe/Sprite.h"
#include "qe/SpriteFrame.h"

ITENumber::ITENumber() {
    init();
    autorelease();
}

void ITENumber::createNumber(SpriteFrameList* digitFrames, float spacing) {
    m_digitFrames = digitFrames;
    m_spacing = spacing;
    m_digitWidth = digitFrames->at(0)->getRect().size.width;
}

void ITENumber::setValue(int value) {
    m_value = value;
    setNumberForValue();
}

void ITENumber::setNumberForValue() {
    // A negative value is drawn as 0: the game never shows one.
    m_workValue = m_value > 0 ? m_value : 0;
    // For 305 the loop yields 5, 0 and 3 for sprites 0, 1 and 2. It tests at the end, so the value
    // 0 still draws one digit.
    std::size_t i = 0;
    do {
        m_digit = m_workValue % 10;
        qe::SpriteFrame* frame = m_digitFrames->at(static_cast<std::size_t>(m_digit));
        if (m_digitSprites.size() < i + 1) {
            qe::Sprite* sprite = qe::Sprite::createWithSpriteFrame(frame);
            m_digitSprites.push_back(sprite);
            addChild(sprite);
            centreDigits(m_digitSprites.size());
        } else {
            m_digitSprites[i]->setSpriteFrame(frame);
        }
        ++i;
        m_workValue /= 10;
    } while (m_workValue > 0);
    if (!m_shrinks || i == m_shown) {
        m_shown = i;
        return;
    }
    m_shown = i;
    // This also shows digits again that a shorter value had hidden.
    for (std::size_t j = 0; j < m_digitSprites.size(); ++j) {
        m_digitSprites[j]->setVisible(j < i);
    }
    centreDigits(i);
}

void ITENumber::centreDigits(std::size_t n) {
    const float pitch = m_digitWidth + m_spacing;
    for (std::size_t j = 0; j < n && j < m_digitSprites.size(); ++j) {
        // With three digits and a pitch of 20, j = 0, 1, 2 give x = 20, 0, -20, so the units digit
        // stands rightmost.
        const float slots = static_cast<float>(n) - 1.0f - 2.0f * static_cast<float>(j);
        m_digitSprites[j]->setPosition(slots * pitch / 2.0f, 0.0f);
    }
}
