/*
 * Checks that the headless view turns window pixels into design units and reports the sizes it was
 * set up with. Each test calls qetest::ensureEngine before it asks the Director for the view, and
 * stops if there is none.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "HeadlessEngine.h"
#include "qe/Director.h"
#include "qe/GLView.h"

struct PixelCase {
    const char* name;
    float px, py;  // window pixels, y down
    float x, y;    // design units, y up
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as PixelCase; a failure then shows the mapping in readable form.
void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.name << ": pixel (" << c.px << ", " << c.py << ") -> (" << c.x << ", " << c.y << ")";
}

class GLViewMapping : public ::testing::TestWithParam<PixelCase> {};

// The test view is 540 × 960 pixels with a 540 × 960 design size; exact fit maps corners to
// corners with y flipped.
TEST_P(GLViewMapping, WindowPixelsMapToDesignUnits) {
    qetest::ensureEngine();
    const qe::GLView* view = qe::Director::getInstance().getOpenGLView();
    ASSERT_NE(view, nullptr);
    const PixelCase& c = GetParam();
    // For UpperMiddle, 240 pixels below the top edge is 960 - 240 = 720 units above the bottom
    // edge, while x passes through as 270.
    const qe::Vec2 p = view->convertPixelToDesign(c.px, c.py);
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Corners, GLViewMapping,
                         ::testing::Values(PixelCase{"TopLeft", 0, 0, 0, 960},
                                           PixelCase{"BottomRight", 540, 960, 540, 0},
                                           PixelCase{"UpperMiddle", 270, 240, 270, 720},
                                           PixelCase{"BottomQuarter", 135, 960, 135, 0}),
                         qetest::CaseName());

TEST(GLView, FrameSizeIsTheRequestedSurface) {
    qetest::ensureEngine();
    const qe::GLView* view = qe::Director::getInstance().getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isOpen());
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 540);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 960);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 540);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 960);
}
