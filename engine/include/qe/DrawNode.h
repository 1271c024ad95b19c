#pragma once

#include <cstddef>

#include <vector>

#include "qe/BlendFunc.h"
#include "qe/Color.h"
#include "qe/Node.h"

namespace qe {

/// Filled shapes in the node's own coordinates, kept until clear(). Shapes are triangulated
/// once when added and batch with sprites (they draw from a white texel).
class DrawNode : public Node {
public:
    static DrawNode* create();
    DrawNode();

    /// A convex polygon filled with fill and outlined with a border of the given width
    /// (centred on the edges; width 0 draws no border).
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPolygon(const Vec2* vertices, int count, const Color4F& fill);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& fill);
    /// A thick line with round-free square ends of the given half-width.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    void clear();

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    std::size_t getTriangleCount() const { return m_triangles.size() / 3; }

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity,
              const Color3B& color) override;

private:
    struct Point {
        Vec2 position;
        Color4B color;
    };
    void addTriangle(const Point& a, const Point& b, const Point& c);

    std::vector<Point> m_triangles;
    BlendFunc m_blend = BlendFunc::ALPHA;
    // Scratch corners of a polygon's border.
    std::vector<Vec2> m_borderOuter;
    std::vector<Vec2> m_borderInner;
};

}  // namespace qe
