#pragma once

#include <vector>

#include "qe/Node.h"
#include "qe/Vec2.h"

namespace qe {
class SpriteFrame;
}

class ITESparklingEmitter;

/// Scatters twinkles at random points of an area around the node: a circle, a rectangle (with
/// a random bright colour per twinkle) or a polygon. Twinkles are pooled; the pool only grows,
/// to the largest number alive at once.
///
/// Every random number comes from the game's general source, drawn in a fixed order so that a
/// seed replays the same twinkles. The owner switches the per-frame update on.
class ITESparkling : public qe::Node {
public:
    enum AreaKind { AREA_NONE = -1, AREA_CIRCLE = 0, AREA_SQUARE = 1, AREA_POLYGON = 2 };

    /// Autoreleased; no frame, an empty pool.
    ITESparkling();

    /// Picture of the twinkles made from now on (not owned).
    void setSpriteFrame(qe::SpriteFrame* frame);
    /// For the circle and the rectangle: the expected number of twinkles per second.
    void setProbability(float probability);
    void createAreaCircle(float radius);
    /// Spans ±halfWidth by ±halfHeight around the node.
    void createAreaSquare(float halfWidth, float halfHeight);
    /// At least three points in node coordinates (not owned); a fan of triangles around
    /// point 0, each chosen by its share of the area. Twinkles start on every update.
    void createAreaPolygon(std::vector<qe::Vec2>* points);
    /// Area of the triangle spanned by a and b.
    float getTriangleS(qe::Vec2 a, qe::Vec2 b);

    void update(float dt) override;
    void updateCircle(float dt);
    void updateSquare(float dt);
    void updatePolygon(float dt);

    /// A free twinkle from the pool, or a new one; it is turned on with the given life.
    ITESparklingEmitter* getEmitter(qe::SpriteFrame* frame, float life);

    const std::vector<ITESparklingEmitter*>& getEmitters() const { return m_emitters; }
    int getAreaKind() const { return m_areaKind; }
    const std::vector<float>& getTriangleWeights() const { return m_triangleWeights; }

private:
    /// The draws a circle's or a square's twinkle starts with: false when none starts this
    /// frame; else its emitter (null when none could be had) and a point (u, v) of [-1, 1]².
    bool startTwinkle(float dt, ITESparklingEmitter*& emitter, float& u, float& v);

    qe::SpriteFrame* m_spriteFrame = nullptr;
    /// Children of this node, so the pool's pointers live as long as it does.
    std::vector<ITESparklingEmitter*> m_emitters;
    int m_areaKind = AREA_NONE;
    float m_probability = 0.0f;
    float m_radius = 0.0f;
    float m_halfWidth = 0.0f;
    float m_halfHeight = 0.0f;
    std::vector<qe::Vec2>* m_points = nullptr;
    std::vector<qe::Vec2> m_edges;
    float m_lengthProduct = 0.0f;
    float m_dotProduct = 0.0f;
    std::vector<float> m_triangleWeights;
};
