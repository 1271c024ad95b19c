#include "framework/KTPanel.h"

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "qe/Layer.h"
#include "qe/Sprite.h"

using namespace kittest;

namespace {

struct PanelCase {
    float width;
    float height;
    // The corners' size as drawn: the sheet's cell, or half the panel where it is smaller.
    float cornerW;
    float cornerH;
};

class KTPanelSizes : public testing::TestWithParam<PanelCase> {
protected:
    void SetUp() override { qetest::ensureEngine(); }
};

qe::Rect box(const qe::Sprite* piece) { return piece->getBoundingBox(); }

// The nine pieces tile the panel exactly, centred on the node: the corners as drawn (or smaller
// on a tiny panel), the edges stretched along their length, the middle both ways.
TEST_P(KTPanelSizes, PiecesTileThePanelAroundItsCentre) {
    const PanelCase& c = GetParam();
    ScopedAssetFolder assets;
    ASSERT_TRUE(assets.write("kit_panel.png", sheetPicture(96, 96, 3, 3, {RED, GREEN, BLUE})));
    KTPanel* panel = KTPanel::create(c.width, c.height, "kit_panel.png", 32);
    const float xs[4] = {-c.width / 2, -c.width / 2 + c.cornerW, c.width / 2 - c.cornerW, c.width / 2};
    const float ys[4] = {c.height / 2, c.height / 2 - c.cornerH, -c.height / 2 + c.cornerH, -c.height / 2};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const qe::Sprite* piece = panel->getPiece(row * 3 + column);
            const bool empty = xs[column + 1] <= xs[column] || ys[row + 1] >= ys[row];
            ASSERT_EQ(piece->isVisible(), !empty) << row << " " << column;
            if (empty) {
                continue;
            }
            const qe::Rect r = box(piece);
            EXPECT_NEAR(r.getMinX(), xs[column], 1e-3f) << row << " " << column;
            EXPECT_NEAR(r.getMaxX(), xs[column + 1], 1e-3f) << row << " " << column;
            EXPECT_NEAR(r.getMaxY(), ys[row], 1e-3f) << row << " " << column;
            EXPECT_NEAR(r.getMinY(), ys[row + 1], 1e-3f) << row << " " << column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, KTPanelSizes,
                         testing::Values(PanelCase{300, 200, 32, 32}, PanelCase{64, 300, 32, 32},
                                         PanelCase{50, 40, 25, 20}));

// Drawn, each part of the panel shows its cell of the sheet: the top-left corner's colour at
// the top-left, the middle's at the centre, however far the middle is stretched.
TEST(KTPanel, DrawsEachCellOfItsSheetInItsPlace) {
    qetest::ensureEngine();
    ScopedAssetFolder assets;
    ASSERT_TRUE(assets.write("kit_panel_draw.png", sheetPicture(96, 96, 3, 3, {RED, GREEN, BLUE})));
    auto* screen = new RecordingScreen();
    runScreen(screen);
    const qe::Size win = qe::Director::getInstance().getWinSize();
    KTPanel* panel = KTPanel::create(400, 300, "kit_panel_draw.png", 32);
    screen->getLayer(0)->addChild(panel);
    panel->setPosition(win.width / 2, win.height / 2);
    runFrame();
    const qe::platform::Image image = qetest::grabFrame();
    const float scale = static_cast<float>(image.width) / win.width;
    auto at = [&](float x, float y) {
        return qetest::pixelAt(image, static_cast<int>((win.width / 2 + x) * scale),
                               static_cast<int>((win.height / 2 + y) * scale));
    };
    // Cells by index: 0 red, 1 green, 2 blue, 3 red, 4 green (the middle), 8 blue.
    EXPECT_EQ(at(-190, 140).r, 255) << "top-left corner";
    EXPECT_EQ(at(0, 0).g, 255) << "middle";
    EXPECT_EQ(at(190, -140).b, 255) << "bottom-right corner";
    EXPECT_EQ(at(0, 140).g, 255) << "top edge";
    qetest::freshScene();
}

}  // namespace
