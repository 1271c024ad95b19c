#include "mygame/shell/ScreenLayout.h"

#include <gtest/gtest.h>

namespace {

// Half the board's frame (7 cells of 69 and the rim), half the mana gauge's height, and the
// level emblem's radius at full size.
constexpr float BOARD_HALF = 264.0f;
constexpr float GAUGE_HALF = 27.0f;
constexpr float EMBLEM_RADIUS = 40.0f;

// At 540 x 960 the board stays where recorded input expects its cells.
TEST(ScreenLayout, SixteenByNineKeepsTheBoardWhereItWas)
{
    const ScreenLayout layout = ScreenLayout::forScreen(540.0f, 960.0f);
    EXPECT_FLOAT_EQ(layout.boardX(), 270.0f);
    EXPECT_FLOAT_EQ(layout.boardY(), 410.0f);
    EXPECT_FLOAT_EQ(layout.gaugeY(), 70.0f);
    EXPECT_FLOAT_EQ(layout.emblemY(), 800.0f);
    EXPECT_FLOAT_EQ(layout.safeTop(), 0.0f);
    EXPECT_FLOAT_EQ(layout.captionY(), 924.0f);
    EXPECT_FLOAT_EQ(layout.numberY(), 892.0f);
}

// From 4:3 to 21:9, and taller: the top bar, the board and the gauge never overlap
// and stay on the screen; the emblem sits between the bar and the board, or inside the bar
// (smaller) where there is no room between them.
TEST(ScreenLayout, NothingOverlapsOnAnyShape)
{
    for (float h = 720.0f; h <= 1320.0f; h += 5.0f) {
        const ScreenLayout l = ScreenLayout::forScreen(540.0f, h);
        EXPECT_LE(l.hudTop(), h) << h;
        EXPECT_LT(l.boardY() + BOARD_HALF, l.dividerY()) << h;
        EXPECT_LT(l.gaugeY() + GAUGE_HALF, l.boardY() - BOARD_HALF) << h;
        EXPECT_GT(l.gaugeY() - GAUGE_HALF, 0.0f) << h;
        const float radius = EMBLEM_RADIUS * l.emblemScale();
        EXPECT_GT(l.emblemY() - radius, l.boardY() + BOARD_HALF) << h;
        EXPECT_LT(l.emblemY() + radius, l.captionY()) << h;
    }
}

// The design follows the screen's shape down to 4:3 upright; anything wider gets the 9:16 design
// (shown with bars), never a strip of a few rows.
TEST(ScreenLayout, DesignHeightOfAScreen)
{
    const struct {
        float width;
        float height;
        float design;
    } cases[] = {
        {540, 960, 960},   {1080, 2340, 1170}, {768, 1024, 720}, {1024, 768, 960},
        {1920, 1080, 960}, {800, 1000, 960},   {0, 960, 0},      {540, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(ScreenLayout::designHeightFor(c.width, c.height), c.design) << c.width << " x " << c.height;
    }
}

// Rows between the table's are blended, so a new shape moves everything smoothly.
TEST(ScreenLayout, ShapesBetweenRowsAreBlended)
{
    const ScreenLayout a = ScreenLayout::forScreen(540.0f, 960.0f);
    const ScreenLayout b = ScreenLayout::forScreen(540.0f, 1170.0f);
    const ScreenLayout mid = ScreenLayout::forScreen(540.0f, 1065.0f);
    EXPECT_FLOAT_EQ(mid.boardY(), (a.boardY() + b.boardY()) / 2);
    EXPECT_FLOAT_EQ(mid.safeTop(), (a.safeTop() + b.safeTop()) / 2);
    EXPECT_FLOAT_EQ(ScreenLayout::forScreen(540.0f, 2000.0f).boardY(), ScreenLayout::forScreen(540.0f, 1260.0f).boardY());
}

}  // namespace
