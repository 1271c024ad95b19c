/*
 * Turns polygons, rectangles, segments and dots into a flat list of coloured triangles in node
 * space and sends that list to the renderer on each draw. The shape calls go through drawPolygon,
 * which appends to m_triangles three points at a time, so shapes pile up until clear. draw leaves
 * the stored points alone and writes transformed, tinted copies into scratch buffers shared by the
 * draw nodes.
 */
#include "qe/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "qe/Renderer.h"
#include "qe/PortableMath.h"

namespace qe {

namespace {

// fmax returns the other operand when one is NaN, so a NaN channel becomes 0 and the cast stays
// within 0 to 255. 0.5 gives lround(127.5) = 128.
uint8_t channel(float c) { return uint8_t(std::lround(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255.0f)); }

Color4B toBytes(const Color4F& c) { return Color4B(channel(c.r), channel(c.g), channel(c.b), channel(c.a)); }

// Adding 127 rounds the division to the nearest value, so multiplying by 255 leaves a byte
// unchanged and 128 times 128 gives 64.
uint8_t multiply(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u); }

// Shoelace sum: the sign tells the winding. (0,0), (1,0), (1,1), (0,1) gives +1, the same points
// in reverse give -1.
float signedArea(const Vec2* v, int count) {
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Vec2& p = v[i];
        const Vec2& q = v[(i + 1) % count];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5f;
}

// A zero vector comes back as zero instead of dividing by zero; callers compare with Vec2() to
// detect it.
Vec2 normalized(const Vec2& v) {
    const float len = v.length();
    return len > 0.0f ? v / len : Vec2();
}

// Reused by every draw node: the draw walk allocates nothing in a steady frame.
std::vector<Vertex>& vertexScratch() {
    static std::vector<Vertex>* scratch = new std::vector<Vertex>();
    return *scratch;
}

// Entry i holds the value i for good, so draw fills in just the part by which this buffer grows.
std::vector<uint16_t>& indexScratch() {
    static std::vector<uint16_t>* scratch = new std::vector<uint16_t>();
    return *scratch;
}

constexpr int kDotSegments = 32;
// Triangles per draw call stay within 16-bit indices.
constexpr std::size_t kMaxBatchVertices = 65535;

}  // namespace

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    node->init();
    node->autorelease();
    return node;
}

DrawNode::DrawNode() = default;

void DrawNode::addTriangle(const Point& a, const Point& b, const Point& c) {
    m_triangles.push_back(a);
    m_triangles.push_back(b);
    m_triangles.push_back(c);
}

// The fill is a fan from vertex 0, which covers the outline correctly when it is convex. Fewer
// than three points draw nothing, not even a border.
void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
    if (vertices == nullptr || count < 3) {
        return;
    }
    const Color4B fillBytes = toBytes(fill);
    if (fillBytes.a > 0) {
        // Five points give the triangles (0,1,2), (0,2,3) and (0,3,4).
        for (int i = 1; i + 1 < count; ++i) {
            addTriangle({vertices[0], fillBytes}, {vertices[i], fillBytes}, {vertices[i + 1], fillBytes});
        }
    }
    if (borderWidth <= 0.0f) {
        return;
    }
    // The border is a strip of quads centred on the edges, mitred at the corners.
    const Color4B borderBytes = toBytes(borderColor);
    const float half = borderWidth * 0.5f;
    // Turning a direction by (y, -x) points outward when the area is positive: a bottom edge (1,0)
    // gives (0,-1). A negative area flips the sign.
    const float outwardSign = signedArea(vertices, count) >= 0.0f ? 1.0f : -1.0f;
    auto outwardNormal = [&](const Vec2& from, const Vec2& to) {
        const Vec2 d = normalized(to - from);
        return Vec2(d.y, -d.x) * outwardSign;
    };
    // Kept between calls, so a node drawn again and again allocates nothing.
    std::vector<Vec2>& outer = m_borderOuter;
    std::vector<Vec2>& inner = m_borderInner;
    outer.resize(static_cast<std::size_t>(count));
    inner.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Vec2& prev = vertices[(i + count - 1) % count];
        const Vec2& cur = vertices[i];
        const Vec2& next = vertices[(i + 1) % count];
        const Vec2 n0 = outwardNormal(prev, cur);
        const Vec2 n1 = outwardNormal(cur, next);
        Vec2 miter = normalized(n0 + n1);
        float cosHalf = miter.dot(n0);
        // The 0.25 floor limits the offset to four times half, or twice the border width. Normals
        // that cancel out leave no mitre direction, so the previous edge's normal stands in.
        if (miter == Vec2() || cosHalf < 0.25f) {
            // A spike or a repeated point: keep the border from shooting far out.
            miter = miter == Vec2() ? n0 : miter;
            cosHalf = 0.25f;
        }
        // Dividing by the cosine keeps the strip equally wide along both edges. At a square corner
        // with half = 1 the cosine is 0.707, so the corner moves 1.414 along the diagonal.
        const Vec2 offset = miter * (half / cosHalf);
        outer[std::size_t(i)] = cur + offset;
        inner[std::size_t(i)] = cur - offset;
    }
    // The modulo joins the last corner to the first and closes the strip; four corners add eight
    // triangles.
    for (int i = 0; i < count; ++i) {
        const std::size_t a = std::size_t(i);
        const std::size_t b = std::size_t((i + 1) % count);
        addTriangle({inner[a], borderBytes}, {outer[a], borderBytes}, {outer[b], borderBytes});
        addTriangle({inner[a], borderBytes}, {outer[b], borderBytes}, {inner[b], borderBytes});
    }
}

void DrawNode::drawSolidPolygon(const Vec2* vertices, int count, const Color4F& fill) {
    drawPolygon(vertices, count, fill, 0.0f, Color4F());
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& fill) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPolygon(corners, 4, fill);
}

// radius is half the thickness and the ends are cut flat: (0,0) to (10,0) with radius 2 fills y
// from -2 to 2. Equal end points have no direction and draw nothing.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Vec2 dir = normalized(to - from);
    if (dir == Vec2() || radius <= 0.0f) {
        return;
    }
    const Vec2 side = Vec2(-dir.y, dir.x) * radius;
    const Vec2 corners[4] = {from - side, to - side, to + side, from + side};
    drawSolidPolygon(corners, 4, color);
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    if (radius <= 0.0f) {
        return;
    }
    Vec2 ring[kDotSegments];
    for (int i = 0; i < kDotSegments; ++i) {
        // The last point stops one step short of a full turn, so the first point is not repeated.
        const double angle = 2.0 * 3.14159265358979323846 * i / kDotSegments;
        ring[i] = centre + Vec2(float(PortableMath::cos(angle)), float(PortableMath::sin(angle))) * radius;
    }
    drawSolidPolygon(ring, kDotSegments, color);
}

void DrawNode::clear() { m_triangles.clear(); }

void DrawNode::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity, const Color3B& color) {
    if (m_triangles.empty()) {
        return;
    }
    std::vector<Vertex>& vertices = vertexScratch();
    std::vector<uint16_t>& indices = indexScratch();
    const std::size_t total = m_triangles.size();
    // 65535 is a multiple of 3, so no triangle is split between batches: 90000 points go out as
    // 65535 and 24465.
    for (std::size_t start = 0; start < total; start += kMaxBatchVertices) {
        const std::size_t n = std::min(kMaxBatchVertices, total - start);
        vertices.resize(n);
        if (indices.size() < n) {
            const std::size_t old = indices.size();
            indices.resize(n);
            for (std::size_t i = old; i < n; ++i) {
                indices[i] = uint16_t(i);
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Point& p = m_triangles[start + i];
            const Vec2 w = nodeToWorld.apply(p.position);
            Vertex& v = vertices[i];
            v.x = w.x;
            v.y = w.y;
            v.u = 0.0f;
            v.v = 0.0f;
            // The node's colour tints red, green and blue, while opacity scales alpha alone: a
            // stored alpha of 128 at opacity 128 becomes 64.
            v.color = Color4B(multiply(p.color.r, color.r), multiply(p.color.g, color.g),
                              multiply(p.color.b, color.b), multiply(p.color.a, opacity));
        }
        renderer.drawTriangles(nullptr, vertices.data(), int(n), indices.data(), int(n), m_blend);
    }
}

}  // namespace qe
