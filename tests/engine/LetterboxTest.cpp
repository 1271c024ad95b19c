#include "qe/Letterbox.h"

#include <ostream>

#include <gtest/gtest.h>

#include "CaseName.h"

struct LetterboxCase {
    const char* name;
    float designW, designH;
    int framebufferW, framebufferH;
    int windowW, windowH;            // points: fewer than pixels on a high-density display
    int x, y, w, h;                  // the design area in framebuffer pixels, origin bottom-left
    float px, py, designX, designY;  // a window point and where it lands in the design
};

void PrintTo(const LetterboxCase& c, std::ostream* os) {
    *os << c.name;
}

class LetterboxCases : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxCases, FitsTheDesignWholeAndMapsPointsThroughTheSameRectangle) {
    const LetterboxCase& c = GetParam();
    const qe::Letterbox box(qe::Size(c.designW, c.designH), c.framebufferW, c.framebufferH);
    EXPECT_EQ(box.getX(), c.x);
    EXPECT_EQ(box.getY(), c.y);
    EXPECT_EQ(box.getWidth(), c.w);
    EXPECT_EQ(box.getHeight(), c.h);
    const qe::Vec2 p = box.toDesign(c.px, c.py, float(c.windowW), float(c.windowH));
    EXPECT_NEAR(p.x, c.designX, 0.01f);
    EXPECT_NEAR(p.y, c.designY, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxCases,
    ::testing::Values(
        // The design's own shape: no bars, corners to corners.
        LetterboxCase{"SameShape", 540, 960, 540, 960, 540, 960, 0, 0, 540, 960, 0, 0, 0, 960},
        LetterboxCase{"TwiceAsLarge", 540, 960, 1080, 1920, 1080, 1920, 0, 0, 1080, 1920, 1080,
                      1920, 540, 0},
        // A design height computed in floats from an odd window still covers it.
        LetterboxCase{"OddShape", 540, 540.0f * 1001 / 563, 563, 1001, 563, 1001, 0, 0, 563, 1001,
                      563, 0, 540, 540.0f * 1001 / 563},
        // Wide: bars left and right; the left bar's edge is the design's x = 0.
        LetterboxCase{"Pillarbox", 540, 960, 960, 540, 960, 540, 328, 0, 304, 540, 328, 540, 0, 0},
        // Square: bars left and right too (the odd pixel goes to the right one).
        LetterboxCase{"Square", 540, 960, 300, 300, 300, 300, 65, 0, 169, 300, 150, 150,
                      85.0f * 540 / 169, 480},
        // Tall: bars above and below; a point on the top bar lands above the design.
        LetterboxCase{"Letterbox", 540, 960, 540, 1200, 540, 1200, 0, 120, 540, 960, 0, 60, 0,
                      1020},
        // Twice the pixels of the window's points: the same point lands in the same place.
        LetterboxCase{"HighDensity", 540, 960, 1920, 1080, 960, 540, 656, 0, 608, 1080, 480, 270,
                      270, 480}),
    qetest::CaseName());

TEST(Letterbox, ExactFitStretchesOverTheWholeFramebuffer) {
    const qe::Letterbox box(qe::Size(540, 960), 960, 540, false);
    EXPECT_EQ(box.getX(), 0);
    EXPECT_EQ(box.getWidth(), 960);
    EXPECT_EQ(box.getHeight(), 540);
    const qe::Vec2 p = box.toDesign(960, 0, 960, 540);
    EXPECT_FLOAT_EQ(p.x, 540);
    EXPECT_FLOAT_EQ(p.y, 960);
}

TEST(Letterbox, NothingToDrawIntoMapsToTheOrigin) {
    const qe::Letterbox box(qe::Size(540, 960), 0, 0);
    EXPECT_EQ(box.getWidth(), 0);
    EXPECT_EQ(box.getScale(), 0.0f);
    const qe::Vec2 p = box.toDesign(10, 10, 0, 0);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
}
