#pragma once

#include <vector>

#include "framework/SpriteFrameList.h"
#include "qe/Node.h"

namespace qe {
class Sprite;
}

/// A non-negative integer drawn with one sprite per decimal digit, centred on the node.
///
/// Digit sprites are only ever added, when the number grows a digit; after that, setting a
/// value only changes frames, so a score counting up every frame makes no nodes. A shorter
/// value leaves the higher digits as they were (the game only lets numbers grow).
class ITENumber : public qe::Node {
public:
    /// Autoreleased; spacing 0, no digits yet.
    ITENumber();

    /// frames[k] shows digit k (ten frames, not owned); every digit is as wide as digit 0.
    void createNumber(SpriteFrameList* digitFrames, float spacing);
    void setValue(int value);
    /// A number that also counts down (a clock): a shorter value hides the digits it no longer
    /// has and the rest are centred again. Off by default.
    void setShrinks(bool on) { m_shrinks = on; }
    int getValue() const { return m_value; }
    void setNumberForValue();

    const std::vector<qe::Sprite*>& getDigitSprites() const { return m_digitSprites; }
    float getDigitWidth() const { return m_digitWidth; }

private:
    int m_value = 0;
    int m_workValue = 0;
    int m_digit = 0;
    float m_spacing = 0.0f;
    float m_digitWidth = 0.0f;
    /// Index 0 is the units digit. The sprites are children of this node.
    std::vector<qe::Sprite*> m_digitSprites;
    SpriteFrameList* m_digitFrames = nullptr;
    bool m_shrinks = false;
    std::size_t m_shown = 0;

    void centreDigits(std::size_t n);
};
