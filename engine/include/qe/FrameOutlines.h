#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qe/Rect.h"
#include "qe/Vec2.h"

namespace qe {

/// A rectangle of a picture and a convex polygon inside it outside which every texel that a
/// drawn pixel can sample (the rectangle's, and with linear filtering the ring of neighbours
/// around it) is fully transparent. Both in texels from the picture's top-left, y down.
struct FrameOutline {
    Rect rect;
    std::vector<Vec2> corners;
};

/// The outlines of one picture's frames, found by their exact rectangles.
///
/// The asset scripts write them for every picture into one text file beside the pictures:
/// a line per frame, "picture x y width height" and then the polygon's corners as x y pairs
/// (decimals with a point); '#' starts a comment line. A rectangle without a line is drawn
/// whole. A line with no corners marks a frame with nothing to draw. A line "picture white x y"
/// names a texel whose 3 × 3 block is opaque white: sampled at its centre it gives exactly
/// white, so solid shapes can be drawn from the picture.
class FrameOutlines {
public:
    /// The most corners an outline may have.
    static constexpr std::size_t kMaxCorners = 64;

    /// Every picture's outlines in such a text, by picture file name. Lines that do not read
    /// as an outline (a missing field, an odd number of coordinates, a polygon that is not
    /// convex, more than kMaxCorners corners) are skipped and counted in skipped.
    static std::map<std::string, std::shared_ptr<const FrameOutlines>> parse(const std::string& text,
                                                                           int* skipped = nullptr);

    void add(FrameOutline outline);
    /// The outline of exactly this rectangle, or nullptr.
    const FrameOutline* find(const Rect& rect) const;
    std::size_t size() const { return m_outlines.size(); }
    const std::vector<FrameOutline>& all() const { return m_outlines; }
    void setWhiteTexel(int x, int y);
    bool hasWhiteTexel() const { return m_hasWhite; }
    /// The white texel's centre, in texels from the picture's top-left.
    Vec2 getWhiteTexelCentre() const { return m_white; }

private:
    std::vector<FrameOutline> m_outlines;  // sorted by rectangle
    bool m_hasWhite = false;
    Vec2 m_white;
};

}  // namespace qe
