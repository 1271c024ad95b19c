#include "mygame/shell/ScreenLayout.h"

#include <cstddef>

namespace {

struct Row {
    float height;
    float safeTop;
    float safeBottom;
    float boardY;
    float gaugeDrop;
    float emblemBelowTop;
    float emblemScale;
};

// One row per screen shape. At 4:3 there is no room between the top bar and the board: the
// gauge tucks under the board and a smaller emblem sits in the bar, between the two numbers.
// On tall phones the board and gauge stay together low on the screen, within reach of a thumb,
// and the emblem takes the middle of the sky above them.
constexpr Row ROWS[] = {
    // height, safe top, safe bottom, board y, gauge below the board, emblem below the top, its scale
    {720.0f, 0.0f, 0.0f, 340.0f, 300.0f, 70.0f, 0.6f},      // 4:3
    {960.0f, 0.0f, 0.0f, 410.0f, 340.0f, 160.0f, 1.0f},     // 16:9
    {1170.0f, 24.0f, 16.0f, 470.0f, 340.0f, 278.0f, 1.0f},  // 19.5:9
    {1260.0f, 30.0f, 20.0f, 500.0f, 340.0f, 311.0f, 1.0f},  // 21:9
};
constexpr std::size_t ROW_COUNT = sizeof ROWS / sizeof ROWS[0];

float mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float ScreenLayout::designHeightFor(float pixelWidth, float pixelHeight)
{
    if (!(pixelWidth > 0.0f) || !(pixelHeight > 0.0f)) {
        return 0.0f;
    }
    const float height = GAME_WIDTH * pixelHeight / pixelWidth;
    return height < SHORTEST_HEIGHT ? GAME_HEIGHT : height;
}

ScreenLayout ScreenLayout::forScreen(float width, float height)
{
    std::size_t upper = 0;
    while (upper < ROW_COUNT - 1 && ROWS[upper].height < height) {
        ++upper;
    }
    const Row& b = ROWS[upper];
    const Row& a = ROWS[upper == 0 ? 0 : upper - 1];
    float t = 0.0f;
    if (b.height > a.height) {
        t = (height - a.height) / (b.height - a.height);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    ScreenLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.topMargin = mix(a.safeTop, b.safeTop, t);
    layout.bottomMargin = mix(a.safeBottom, b.safeBottom, t);
    layout.boardCentre = mix(a.boardY, b.boardY, t);
    layout.gaugeDrop = mix(a.gaugeDrop, b.gaugeDrop, t);
    layout.emblemBelowTop = mix(a.emblemBelowTop, b.emblemBelowTop, t);
    layout.emblemSize = mix(a.emblemScale, b.emblemScale, t);
    return layout;
}
