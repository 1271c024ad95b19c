/*
 * Checks how a picture sheet is cut into cells and how the cut frames are shared by name, and that
 * a plain block has the right size and colour. The cutting tests write a small sheet into a
 * temporary asset folder, cut it through SpriteUtils, then compare the frames' rectangles and what
 * the frame cache holds. That cache is one instance for the process and a name already in it is
 * not cut again, so a new test needs frame names of its own.
 */
#include "framework/SpriteUtils.h"

#include <memory>

#include <gmock/gmock.h>

#include "KitTestSupport.h"
#include "qe/Rect.h"
#include "qe/Sprite.h"
#include "qe/TextureCache.h"

using namespace kittest;

namespace {

using ListPtr = std::unique_ptr<SpriteFrameList>;

TEST(SpriteUtils, GridCellsRunRowByRowFromTheTopLeft) {
    struct Case {
        int k;
        qe::Rect rect;
    };
    // A region at (10, 20), 90 × 40, three columns and two rows: cells of 30 × 20.
    const Case cases[] = {
        {0, qe::Rect(10, 20, 30, 20)}, {2, qe::Rect(70, 20, 30, 20)},
        {3, qe::Rect(10, 40, 30, 20)}, {5, qe::Rect(70, 40, 30, 20)},
    };
    for (const Case& c : cases) {
        // The column is k % 3 and the row k / 3: cell 5 is column 2, row 1, so x = 10 + 2 × 30 =
        // 70 and y = 20 + 20 = 40.
        EXPECT_EQ(SpriteUtils::cellRect(10, 20, 90, 40, 3, 2, c.k), c.rect) << "cell " << c.k;
    }
    // Cells need not be whole pixels.
    EXPECT_EQ(SpriteUtils::cellRect(0, 0, 100, 10, 3, 1, 1), qe::Rect(100.0f / 3, 0, 100.0f / 3, 10));
}

TEST(SpriteUtils, WholeSheetIsCutIntoNamedFramesOfEqualCells) {
    qetest::ensureEngine();
    ScopedAssetFolder assets;
    ASSERT_TRUE(assets.write("kit_sheet_160x80.png", sheetPicture(160, 80, 2, 1, {RED, BLUE})));

    // The caller owns the returned list, hence the unique_ptr. The %d in the pattern becomes the
    // frame's index, counted from 0.
    ListPtr frames(SpriteUtils::loadResourceData("kit_sheet_160x80.png", 160, 80, 2, 1, 2, "kit_sheet_160x80.png%d"));

    ASSERT_EQ(frames->size(), 2u);
    auto& cache = qe::SpriteFrameCache::getInstance();
    // This compares pointers: the list must hold the cached frame itself, not an equal copy.
    EXPECT_EQ((*frames)[0], cache.getSpriteFrameByName("kit_sheet_160x80.png0"));
    EXPECT_EQ((*frames)[1], cache.getSpriteFrameByName("kit_sheet_160x80.png1"));
    EXPECT_EQ((*frames)[0]->getRect(), qe::Rect(0, 0, 80, 80));
    EXPECT_EQ((*frames)[1]->getRect(), qe::Rect(80, 0, 80, 80));
    EXPECT_EQ((*frames)[0]->getTexture(), qe::TextureCache::getInstance().getTextureForKey("kit_sheet_160x80.png"));
}

TEST(SpriteUtils, RegionAndCountCutOnlyTheFirstCellsInRowOrder) {
    qetest::ensureEngine();
    ScopedAssetFolder assets;
    ASSERT_TRUE(assets.write("kit_region.png", sheetPicture(128, 64, 4, 2, {RED, GREEN, BLUE, WHITE})));

    // A 2 × 2 region at (64, 0) of the 32-pixel cells, three frames of the four.
    ListPtr frames(SpriteUtils::loadResourceData("kit_region.png", 64, 0, 64, 64, 2, 2, 3, "kit_region_%d"));

    ASSERT_EQ(frames->size(), 3u);
    EXPECT_EQ((*frames)[0]->getRect(), qe::Rect(64, 0, 32, 32));
    EXPECT_EQ((*frames)[1]->getRect(), qe::Rect(96, 0, 32, 32));
    // Index 2 wraps to the second row of the two-column region: x = 64 + 0, y = 0 + 32.
    EXPECT_EQ((*frames)[2]->getRect(), qe::Rect(64, 32, 32, 32));
    EXPECT_FALSE(qe::SpriteFrameCache::getInstance().hasSpriteFrame("kit_region_3"));
}

TEST(SpriteUtils, CachedNameIsNeverCutAgainWhateverTheSheet) {
    qetest::ensureEngine();
    ScopedAssetFolder assets;
    ASSERT_TRUE(assets.write("kit_shared_a.png", sheetPicture(64, 32, 2, 1, {RED, BLUE})));
    ASSERT_TRUE(assets.write("kit_shared_b.png", sheetPicture(40, 40, 1, 1, {GREEN})));

    ListPtr first(SpriteUtils::loadResourceData("kit_shared_a.png", 64, 32, 2, 1, 2, "kit_shared%d"));
    const int decodes = qe::TextureCache::getInstance().getDecodeCount();
    // The arguments differ on purpose: a fresh cut would give 40 × 40 cells, so the 32 × 32
    // rectangle below can only come from the first sheet.
    ListPtr second(SpriteUtils::loadResourceData("kit_shared_b.png", 10, 10, 40, 40, 1, 1, 2, "kit_shared%d"));

    EXPECT_EQ(*first, *second);
    EXPECT_EQ((*second)[1]->getRect(), qe::Rect(32, 0, 32, 32));
    // Nothing was left to cut, so the second file was not even decoded.
    EXPECT_EQ(qe::TextureCache::getInstance().getDecodeCount(), decodes);
}

TEST(SpriteUtils, LoadImageToCacheUsesTheNamesGiven) {
    qetest::ensureEngine();
    ScopedAssetFolder assets;
    ASSERT_TRUE(assets.write("kit_atlas.png", sheetPicture(64, 64, 2, 2, {RED, GREEN, BLUE, WHITE})));
    // Three names for four cells: names follow row order, so the third belongs to column 0 of row
    // 1, at (0, 32).
    std::vector<std::string> names{"kit_atlas_a", "kit_atlas_b", "kit_atlas_c"};

    SpriteUtils::loadImageToCache("kit_atlas.png", 0, 0, 64, 64, 2, 2, &names);

    auto& cache = qe::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.hasSpriteFrame("kit_atlas_c"));
    EXPECT_EQ(cache.getSpriteFrameByName("kit_atlas_c")->getRect(), qe::Rect(0, 32, 32, 32));
    EXPECT_EQ(cache.getSpriteFrameByName("kit_atlas_b")->getRect(), qe::Rect(32, 0, 32, 32));
}


// A block covers exactly the size asked for around its position, in its colour and opacity.
TEST(SpriteUtils, BlockCoversItsSizeInItsColour) {
    qetest::ensureEngine();
    // The position is the block's centre, so 300 × 7 reaches 150 and 3.5 units to either side.
    qe::Sprite* block = SpriteUtils::createBlock(300, 7, qe::Color3B{255, 190, 60}, 56);
    block->setPosition(10, 20);
    const qe::Rect box = block->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 10 - 150, 1e-3f);
    EXPECT_NEAR(box.getMaxX(), 10 + 150, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 20 - 3.5f, 1e-3f);
    EXPECT_NEAR(box.getMaxY(), 20 + 3.5f, 1e-3f);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(block->getColor(), (qe::Color3B{255, 190, 60}));
    EXPECT_EQ(block->getOpacity(), 56);
}

}  // namespace
