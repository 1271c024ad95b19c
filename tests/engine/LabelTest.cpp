/*
 * Checks text in two ways: Label tests draw a scene in the headless engine and count pixels in the
 * grabbed frame, while RenderText tests call the platform's text renderer directly and look at the
 * size and alpha of the image it fills. The pixel checks compare counts with thresholds, not with
 * a stored picture.
 */
#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "Platform.h"
#include "qe/Label.h"
#include "qe/Scene.h"

namespace {

// The path is joined by literal concatenation, so the macro has to expand to a string literal.
// renderText gets this full path, whereas the Label tests pass a path relative to the resources.
const std::string kFont = QUINTAVO_SOURCE_DIR "/Resources/fonts/Marker_Felt.ttf";

struct Count {
    int bright = 0;   // pixels with every channel above 200
    int reddish = 0;  // strong red, weak green and blue
};

// Both ends of each range are included, so a caller passes the box's maximum minus one, and a full
// 540 pixel row is 0 to 539.
Count countPixels(const qe::platform::Image& frame, int x0, int y0, int x1, int y1) {
    Count count;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const qe::Color4B c = qetest::pixelAt(frame, x, y);
            // Each comparison adds 0 or 1. No pixel counts as both, since bright needs green above
            // 200 and reddish needs it below 60; partly covered glyph edges may count as neither.
            count.bright += c.r > 200 && c.g > 200 && c.b > 200;
            count.reddish += c.r > 200 && c.g < 60 && c.b < 60;
        }
    }
    return count;
}

}  // namespace

TEST(Label, TextIsDrawnWhiteInsideItsBoxAndNowhereElse) {
    qe::Scene* scene = qetest::freshScene();
    qe::Label* label = qe::Label::createWithTTF("Quintavo", "fonts/Marker_Felt.ttf", 48);
    ASSERT_NE(label, nullptr);
    label->setPosition(270, 480);
    scene->addChild(label);
    ASSERT_GT(label->getContentSize().width, 100.0f);
    ASSERT_GT(label->getContentSize().height, 30.0f);

    const qe::platform::Image frame = qetest::grabFrame();
    const qe::Rect box = label->getBoundingBox();
    const Count inside = countPixels(frame, int(box.getMinX()), int(box.getMinY()),
                                     int(box.getMaxX()) - 1, int(box.getMaxY()) - 1);
    EXPECT_GT(inside.bright, 200);
    // The glyphs do not fill their box.
    EXPECT_LT(inside.bright, int(box.size.width * box.size.height * 0.8f));
    // These two strips span the full width below and above the label and start a few pixels clear
    // of its box.
    EXPECT_EQ(countPixels(frame, 0, 0, 539, int(box.getMinY()) - 3).bright, 0);
    EXPECT_EQ(countPixels(frame, 0, int(box.getMaxY()) + 2, 539, 959).bright, 0);
}

TEST(Label, ColourTintsTheText) {
    qe::Scene* scene = qetest::freshScene();
    qe::Label* label = qe::Label::createWithTTF("Quintavo", "fonts/Marker_Felt.ttf", 48);
    label->setPosition(270, 480);
    label->setColor({255, 0, 0});
    scene->addChild(label);

    const qe::platform::Image frame = qetest::grabFrame();
    const Count all = countPixels(frame, 0, 380, 539, 580);
    // Tinting white glyphs with (255, 0, 0) removes green and blue, so no pixel can stay bright.
    // The strip reaches 100 pixels to either side of the label's centre at 480.
    EXPECT_EQ(all.bright, 0);
    EXPECT_GT(all.reddish, 200);
}

// Every line feed starts a line, so a trailing one adds an empty last line.
TEST(RenderText, LineFeedsStartLines) {
    qe::platform::Image one, two, trailing, blankMiddle;
    ASSERT_TRUE(qe::platform::renderText(kFont, 30, "Ab", qe::TextHAlignment::Left, one));
    ASSERT_TRUE(qe::platform::renderText(kFont, 30, "Ab\nCd", qe::TextHAlignment::Left, two));
    ASSERT_TRUE(qe::platform::renderText(kFont, 30, "Ab\n", qe::TextHAlignment::Left, trailing));
    ASSERT_TRUE(
        qe::platform::renderText(kFont, 30, "Ab\n\nCd", qe::TextHAlignment::Left, blankMiddle));
    ASSERT_GT(one.height, 0);
    // The height one more line adds. Three lines, the middle one blank, therefore measure
    // one.height + 2 * skip, which is two.height + skip.
    const int skip = two.height - one.height;
    EXPECT_GT(skip, 0);
    EXPECT_EQ(trailing.height, two.height);
    EXPECT_EQ(blankMiddle.height, two.height + skip);
    EXPECT_EQ(trailing.width, one.width);
    // Four bytes per pixel with no padding at the end of a row.
    EXPECT_EQ(two.rgba.size(), std::size_t(two.width) * std::size_t(two.height) * 4);
}

TEST(RenderText, AlignmentPlacesTheShortLine) {
    // The first column that has ink on the short second line, for each alignment.
    const auto firstInkColumn = [](qe::TextHAlignment align) {
        qe::platform::Image image;
        EXPECT_TRUE(qe::platform::renderText(kFont, 30, "WWWWWW\ni", align, image));
        // Columns form the outer loop, so the first hit is the leftmost ink. Starting at half the
        // height leaves out the wide first line, and byte 3 of each pixel is its alpha.
        for (int x = 0; x < image.width; ++x) {
            for (int y = image.height / 2; y < image.height; ++y) {
                if (image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4 +
                               3] > 128) {
                    return x * 100 / image.width;  // percent of the width
                }
            }
        }
        return -1;
    };
    EXPECT_LT(firstInkColumn(qe::TextHAlignment::Left), 15);
    const int centre = firstInkColumn(qe::TextHAlignment::Center);
    EXPECT_GT(centre, 35);
    EXPECT_LT(centre, 60);
    EXPECT_GT(firstInkColumn(qe::TextHAlignment::Right), 75);
}

TEST(RenderText, EmptyTextAndMissingFont) {
    qe::platform::Image image;
    // A width other than zero beforehand shows that empty text resets the image and does not
    // merely leave it alone.
    image.width = 3;
    EXPECT_TRUE(qe::platform::renderText(kFont, 30, "", qe::TextHAlignment::Left, image));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_FALSE(
        qe::platform::renderText("/no/such/font.ttf", 30, "x", qe::TextHAlignment::Left, image));
}
