#pragma once

#include "qe/Size.h"
#include "qe/Vec2.h"

namespace qe {

/// An axis-aligned rectangle: origin is its minimum corner.
///
/// For texture rectangles the origin is the top-left corner and y grows downwards (pixels);
/// everywhere else the origin is the bottom-left corner in design units.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    /// Inclusive on every edge.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

}  // namespace qe
