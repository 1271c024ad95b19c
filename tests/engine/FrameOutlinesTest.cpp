/*
 * Feeds short text tables to qe::FrameOutlines::parse and checks which lines are kept and what can
 * be looked up afterwards. A line names a picture, then gives either a frame rectangle followed by
 * corner coordinates, or the word white and a texel position. The result maps each picture name to
 * its own set of outlines, which is searched by rectangle. A line that does not read correctly is
 * left out and counted through the optional skipped argument, while the lines around it still take
 * effect.
 */
#include <gtest/gtest.h>

#include <string>

#include "qe/FrameOutlines.h"

namespace {

struct LineCase {
    const char* name;
    const char* line;
    bool kept;
    std::size_t corners;
};

class FrameOutlinesLine : public testing::TestWithParam<LineCase> {};

}  // namespace

// The comment line and the blank line put before each case do not count as skipped, so a kept case
// expects 0 and a rejected one 1.
TEST_P(FrameOutlinesLine, IsKeptOnlyWhenItReadsAsAConvexOutline) {
    const LineCase& c = GetParam();
    int skipped = -1;
    const auto outlines = qe::FrameOutlines::parse(std::string("# a comment\n\n") + c.line + "\n", &skipped);
    EXPECT_EQ(skipped, c.kept ? 0 : 1);
    ASSERT_EQ(outlines.count("a.png"), c.kept ? 1u : 0u);
    if (c.kept) {
        const qe::FrameOutline* o = outlines.at("a.png")->find(qe::Rect(10, 20, 30, 40));
        ASSERT_NE(o, nullptr);
        // HalfTexelsAndStraightRuns gives ten coordinates and keeps 5 corners: (25, 20) stays
        // although it lies on the straight run from 10.5 to 39.5.
        EXPECT_EQ(o->corners.size(), c.corners);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameOutlinesLine,
    testing::Values(LineCase{"Triangle", "a.png 10 20 30 40 10 20 40 20 25 60", true, 3},
                    LineCase{"HalfTexelsAndStraightRuns", "a.png 10 20 30 40 10.5 20 25 20 39.5 20 39.5 59.5 10.5 59.5",
                             true, 5},
                    LineCase{"NothingToDraw", "a.png 10 20 30 40", true, 0},
                    LineCase{"MissingHeight", "a.png 10 20 30", false, 0},
                    LineCase{"OddCoordinates", "a.png 10 20 30 40 10 20 40 20 25", false, 0},
                    LineCase{"TwoCorners", "a.png 10 20 30 40 10 20 40 20", false, 0},
                    LineCase{"NotANumber", "a.png 10 20 30 40 10 20 4x0 20 25 60", false, 0},
                    LineCase{"CommaDecimal", "a.png 10 20 30 40 10,5 20 40 20 25 60", false, 0},
                    LineCase{"NotConvex", "a.png 10 20 30 40 10 20 40 20 25 30 40 60 10 60", false, 0}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(FrameOutlines, FindsOnlyTheExactRectangleOfEachPicture) {
    const auto outlines = qe::FrameOutlines::parse(
        "a.png 0 0 32 32 1 1 31 1 16 31\n"
        "a.png 32 0 32 32 33 1 63 1 48 31\n"
        "b.png 0 0 32 32 2 2 30 2 16 30\n"
        "a.png 0 0 32 32 4 4 28 4 16 28\n");  // a later line for the same frame wins
    ASSERT_EQ(outlines.size(), 2u);
    const qe::FrameOutlines& a = *outlines.at("a.png");
    EXPECT_EQ(a.size(), 2u);
    const qe::FrameOutline* first = a.find(qe::Rect(0, 0, 32, 32));
    ASSERT_NE(first, nullptr);
    // The first line for this frame would give 1 here, the last one gives 4.
    EXPECT_EQ(first->corners[0].x, 4.0f);
    ASSERT_NE(a.find(qe::Rect(32, 0, 32, 32)), nullptr);
    EXPECT_EQ(a.find(qe::Rect(32, 0, 32, 32))->corners[1].x, 63.0f);
    // The lookup takes no nearest or overlapping frame: one unit off in height or in x is a miss.
    EXPECT_EQ(a.find(qe::Rect(0, 0, 32, 31)), nullptr);
    EXPECT_EQ(a.find(qe::Rect(1, 0, 32, 32)), nullptr);
    EXPECT_EQ(outlines.at("b.png")->find(qe::Rect(32, 0, 32, 32)), nullptr);
}

TEST(FrameOutlines, WhiteTexelLineNamesATexelOfThePicture) {
    int skipped = -1;
    const auto outlines = qe::FrameOutlines::parse(
        "a.png white 12 7\n"
        "b.png 0 0 8 8 1 1 7 1 4 7\n"
        "c.png white 1.5 2\n"
        "d.png white 3\n"
        "e.png white 3 4 5\n",
        &skipped);
    // The three rejected lines have a fractional texel, one number and three numbers.
    EXPECT_EQ(skipped, 3);
    ASSERT_EQ(outlines.count("a.png"), 1u);
    EXPECT_TRUE(outlines.at("a.png")->hasWhiteTexel());
    // The centre is the texel index plus a half, so 12 becomes 12.5.
    EXPECT_EQ(outlines.at("a.png")->getWhiteTexelCentre().x, 12.5f);
    EXPECT_EQ(outlines.at("a.png")->getWhiteTexelCentre().y, 7.5f);
    EXPECT_FALSE(outlines.at("b.png")->hasWhiteTexel());
    EXPECT_EQ(outlines.count("c.png") + outlines.count("d.png") + outlines.count("e.png"), 0u);
}
