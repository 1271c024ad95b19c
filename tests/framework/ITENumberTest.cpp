/*
 * Checks how a number is laid out as a row of digit sprites, and when those sprites are made,
 * reused, moved or hidden. The tests set values and compare the sprite list, which runs from the
 * units upwards, with expected positions and frames. The row is centred on the node's origin, so
 * digit j of n sits at ((n - 1) / 2 - j) × pitch. What happens when a value loses digits depends
 * on setShrinks.
 */
#include "framework/ITENumber.h"

#include <gmock/gmock.h>

#include "KitTestSupport.h"
#include "qe/Sprite.h"

using namespace kittest;

namespace {

// Ten 30-pixel digits on a 300 × 20 sheet; digit k's frame is frames[k].
class NumberTest : public testing::Test {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        sheet = makeSheet(300, 20, 10, 1, {RED, GREEN, BLUE});
        frames = makeFrames("number_digit", sheet, 10, 1);
        number = new ITENumber();
        // The number is autoreleased; this reference keeps it alive if a frame runs, and TearDown
        // gives it back.
        number->retain();
        number->createNumber(&frames, 0);
    }
    void TearDown() override { number->release(); }

    /// x of each digit sprite (units first) and whether each shows the expected digit.
    void expectDigits(const std::vector<float>& xs, const std::vector<int>& digitsUnitsFirst) {
        const auto& sprites = number->getDigitSprites();
        // The sizes must match before the loop indexes xs. A failure here leaves only this helper,
        // and the calling test goes on.
        ASSERT_EQ(sprites.size(), xs.size());
        for (std::size_t j = 0; j < sprites.size(); ++j) {
            EXPECT_EQ(sprites[j]->getPosition(), qe::Vec2(xs[j], 0)) << "digit " << j;
            EXPECT_TRUE(sprites[j]->isFrameDisplayed(frames[static_cast<std::size_t>(digitsUnitsFirst[j])]))
                << "digit " << j;
        }
    }

    qe::Texture2D* sheet = nullptr;
    SpriteFrameList frames;
    ITENumber* number = nullptr;
};

TEST_F(NumberTest, ZeroIsOneCentredSprite) {
    number->setValue(0);
    EXPECT_EQ(number->getValue(), 0);
    expectDigits({0}, {0});
    EXPECT_EQ(number->getChildrenCount(), 1u);
}

TEST_F(NumberTest, DigitsSitSideBySideUnitsOnTheRight) {
    number->setValue(123);
    expectDigits({30, 0, -30}, {3, 2, 1});
}

TEST_F(NumberTest, SpacingWidensThePitch) {
    auto* spaced = new ITENumber();
    spaced->createNumber(&frames, 4);
    // The pitch is 30 + 4 = 34, so two digits sit half of that, 17, either side of the centre.
    spaced->setValue(45);
    ASSERT_EQ(spaced->getDigitSprites().size(), 2u);
    EXPECT_EQ(spaced->getDigitSprites()[0]->getPosition().x, 17);
    EXPECT_EQ(spaced->getDigitSprites()[1]->getPosition().x, -17);
    runFrame();  // the autoreleased number goes
}

TEST_F(NumberTest, SpritesAreMadeOnlyWhenTheNumberGrowsADigit) {
    number->setValue(99);
    expectDigits({15, -15}, {9, 9});
    const auto before = number->getDigitSprites();

    number->setValue(100);
    expectDigits({30, 0, -30}, {0, 0, 1});
    EXPECT_EQ(number->getDigitSprites()[0], before[0]);
    EXPECT_EQ(number->getDigitSprites()[1], before[1]);

    // A copy, so it still holds these sprites for the comparison after the loop has changed the
    // value many times.
    const auto grown = number->getDigitSprites();
    for (int v = 101; v < 1000; v += 7) {
        number->setValue(v);
    }
    number->setValue(101);
    EXPECT_EQ(number->getDigitSprites(), grown);
    expectDigits({30, 0, -30}, {1, 0, 1});
}

TEST_F(NumberTest, ShorterValueLeavesTheHigherDigitsAlone) {
    number->setValue(456);
    // Shrinking is off: only the units digit is redrawn, so the row reads 457 and keeps its
    // three-digit places.
    number->setValue(7);
    expectDigits({30, 0, -30}, {7, 5, 4});
}

TEST_F(NumberTest, ShrinkingNumberHidesTheDigitsItLostAndCentresTheRest) {
    number->setShrinks(true);
    number->setValue(100);
    // The third sprite is hidden but stays in the list; the two left are centred again, half a
    // pitch of 30 either side.
    number->setValue(99);
    const auto& sprites = number->getDigitSprites();
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0]->getPosition(), qe::Vec2(15, 0));
    EXPECT_EQ(sprites[1]->getPosition(), qe::Vec2(-15, 0));
    EXPECT_TRUE(sprites[1]->isVisible());
    EXPECT_FALSE(sprites[2]->isVisible());
    number->setValue(7);
    EXPECT_EQ(sprites[0]->getPosition(), qe::Vec2(0, 0));
    EXPECT_FALSE(sprites[1]->isVisible());
    // Growing again shows the kept sprites: no new ones.
    number->setValue(120);
    ASSERT_EQ(number->getDigitSprites().size(), 3u);
    expectDigits({30, 0, -30}, {0, 2, 1});
    for (qe::Sprite* sprite : number->getDigitSprites()) {
        EXPECT_TRUE(sprite->isVisible());
    }
}

TEST_F(NumberTest, NegativeValueIsDrawnAsZero) {
    number->setValue(-25);
    // Only the drawing stops at zero; the value itself is kept.
    EXPECT_EQ(number->getValue(), -25);
    expectDigits({0}, {0});
}

}  // namespace
