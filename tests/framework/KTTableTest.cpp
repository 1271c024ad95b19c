#include "framework/KTTable.h"

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "qe/Label.h"
#include "qe/Sprite.h"

namespace {

const KTTable::Style STYLE{"fonts/Marker_Felt.ttf", 28, 40, {240, 240, 255}, {255, 222, 96}, {255, 190, 60}, 56,
                           -200, 200};

KTTable* table() {
    // Right-aligned places and scores, left-aligned dates.
    return KTTable::create({{-120, 1.0f}, {30, 1.0f}, {50, 0.0f}}, STYLE);
}

// Figures of any width end on their column's right edge, words start on its left edge, and
// each row is a pitch below the last.
TEST(KTTable, ColumnsLineUpWhateverTheirTextsWidths) {
    qetest::ensureEngine();
    KTTable* t = table();
    t->addRow({"1.", "98765", "2026-03-05"});
    t->addRow({"10.", "40", "2026-11-30"});
    ASSERT_EQ(t->getRowCount(), 2u);
    for (std::size_t row = 0; row < 2; ++row) {
        const qe::Rect place = t->getCell(row, 0)->getBoundingBox();
        const qe::Rect score = t->getCell(row, 1)->getBoundingBox();
        const qe::Rect date = t->getCell(row, 2)->getBoundingBox();
        EXPECT_NEAR(place.getMaxX(), -120.0f, 0.01f) << row;
        EXPECT_NEAR(score.getMaxX(), 30.0f, 0.01f) << row;
        EXPECT_NEAR(date.getMinX(), 50.0f, 0.01f) << row;
        EXPECT_NEAR(score.getMidY(), t->rowY(row), 0.01f) << row;
    }
    EXPECT_FLOAT_EQ(t->rowY(1) - t->rowY(0), -40.0f);
    EXPECT_GT(t->getCell(0, 1)->getContentSize().width, t->getCell(1, 1)->getContentSize().width);
    EXPECT_EQ(t->getCell(2, 0), nullptr);
    EXPECT_EQ(t->getCell(0, 3), nullptr);
}

// Only the highlighted row lies on a band, across the table and under its texts, and its texts
// take the highlight colour.
TEST(KTTable, HighlightedRowLiesOnABand) {
    qetest::ensureEngine();
    KTTable* t = table();
    t->addRow({"1.", "500", "2026-01-01"});
    t->addRow({"2.", "400", "2026-01-02"}, true);
    EXPECT_EQ(t->getBand(0), nullptr);
    const qe::Sprite* band = t->getBand(1);
    ASSERT_NE(band, nullptr);
    const qe::Rect r = band->getBoundingBox();
    EXPECT_NEAR(r.getMinX(), -200.0f, 0.01f);
    EXPECT_NEAR(r.getMaxX(), 200.0f, 0.01f);
    EXPECT_NEAR(r.getMidY(), t->rowY(1), 0.01f);
    EXPECT_LT(band->getLocalZOrder(), t->getCell(1, 0)->getLocalZOrder());
    EXPECT_EQ(t->getCell(1, 1)->getColor(), STYLE.highlightText);
    EXPECT_EQ(t->getCell(0, 1)->getColor(), STYLE.text);
    // Cleared, it starts again from the first row.
    t->clear();
    EXPECT_EQ(t->getRowCount(), 0u);
    t->addNote("No scores yet");
    EXPECT_NEAR(t->getCell(0, 0)->getBoundingBox().getMidX(), 0.0f, 0.01f);
}

}  // namespace
