/*
 * Each update picks a routine by the area kind, so nothing twinkles until one of the area methods
 * has set it. Circle and square share a chance test and the first random draws; the polygon
 * instead uses edges and cumulative weights prepared when its points were given. The routines take
 * their twinkles from one pool of child emitters, where a hidden emitter counts as free and is
 * reused before a new one is made. From then on the emitter runs its own life and hides itself at
 * the end, which returns it to the pool.
 */
#include "framework/ITESparkling.h"

#include <algorithm>
#include <cmath>

#include "framework/ITESparklingEmitter.h"
#include "mygame/shell/LogUtils.h"
#include "qe/BlendFunc.h"
#include "qe/Color.h"
#include "qe/Sprite.h"
#include "qe/SpriteFrame.h"

namespace {

// updateSquare draws its index modulo 6, so the table size and that modulus must change together.
const qe::Color3B kSquareColours[6] = {
    {255, 0, 0}, {0, 255, 160}, {0, 128, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 128},
};

}  // namespace

ITESparkling::ITESparkling() {
    init();
    autorelease();
}

void ITESparkling::setSpriteFrame(qe::SpriteFrame* frame) { m_spriteFrame = frame; }

void ITESparkling::setProbability(float probability) { m_probability = probability; }

void ITESparkling::createAreaCircle(float radius) {
    m_areaKind = AREA_CIRCLE;
    m_radius = radius;
}

void ITESparkling::createAreaSquare(float halfWidth, float halfHeight) {
    m_areaKind = AREA_SQUARE;
    m_halfWidth = halfWidth;
    m_halfHeight = halfHeight;
}

// Point 0 is read again on each polygon update, so the list must stay alive and non-empty; the
// edges are copied here, so later changes to the other points have no effect.
void ITESparkling::createAreaPolygon(std::vector<qe::Vec2>* points) {
    m_areaKind = AREA_POLYGON;
    m_points = points;
    m_edges.clear();
    const qe::Vec2 p0 = (*points)[0];
    // Edges run from point 0 to the others: five points give four edges and three triangles,
    // triangle j lying between edges j and j + 1.
    for (std::size_t k = 1; k < points->size(); ++k) {
        m_edges.push_back((*points)[k] - p0);
    }
    m_triangleWeights.clear();
    float total = 0.0f;
    for (std::size_t j = 0; j + 1 < m_edges.size(); ++j) {
        const float area = getTriangleS(m_edges[j], m_edges[j + 1]);
        m_triangleWeights.push_back(area);
        total += area;
    }
    // Cumulative shares, so one draw in [0, 1) picks a triangle by its area.
    float running = 0.0f;
    // Areas 1 and 3 become the weights 0.25 and 1.0.
    for (float& weight : m_triangleWeights) {
        running += weight / total;
        weight = running;
        LogUtils::log("ITESpark", "probability = %f", static_cast<double>(running));
    }
}

// Half the root of |a|²|b|² - (a·b)², which is the squared cross product. For a = (3, 0) and b =
// (0, 4) that is 144 - 0, so the area is 6. The result is unsigned, so the direction in which the
// points run does not matter.
float ITESparkling::getTriangleS(qe::Vec2 a, qe::Vec2 b) {
    m_lengthProduct = a.length() * b.length();
    m_dotProduct = a.dot(b);
    // For parallel edges rounding can leave the difference a hair below zero, and its root
    // would poison every weight of the fan: such a triangle has no area.
    const float squared = m_lengthProduct * m_lengthProduct - m_dotProduct * m_dotProduct;
    const float s = 0.5f * std::sqrt(std::max(squared, 0.0f));
    LogUtils::log("ITESpark", "S_triangle = %f", static_cast<double>(s));
    return s;
}

void ITESparkling::update(float dt) {
    switch (m_areaKind) {
        case AREA_CIRCLE:
            updateCircle(dt);
            break;
        case AREA_SQUARE:
            updateSquare(dt);
            break;
        case AREA_POLYGON:
            updatePolygon(dt);
            break;
        default:
            break;
    }
}

// Each random number has its own statement: the draw order is part of the behaviour, and the
// order in which function arguments are evaluated is not fixed.

bool ITESparkling::startTwinkle(float dt, ITESparklingEmitter*& emitter, float& u, float& v) {
    const float r = LogUtils::rand_0_1();
    // A probability of 3 with a dt of 1/60 starts a twinkle in about one frame of twenty. One
    // frame starts at most one, however large the product.
    if (!(r < m_probability * dt)) {
        return false;
    }
    const float life = LogUtils::rand_0_1() + 0.5f;
    // A null emitter still counts as a start: the callers finish their draws before testing it, so
    // a failed creation does not shift the random sequence.
    emitter = getEmitter(m_spriteFrame, life);
    u = LogUtils::rand_abs1();
    v = LogUtils::rand_abs1();
    return true;
}

void ITESparkling::updateCircle(float dt) {
    ITESparklingEmitter* emitter = nullptr;
    float u = 0.0f;
    float v = 0.0f;
    if (!startTwinkle(dt, emitter, u, v)) {
        return;
    }
    // Height is limited by the chord at x: radius 5 and u = 0.6 give x = 3 and a half chord of 4.
    // As x is spread evenly, points lie denser towards the left and right rims.
    const float x = u * m_radius;
    const float halfChord = std::sqrt(m_radius * m_radius - x * x);
    const float size = LogUtils::rand_0_1() + 0.5f;
    const float spin = LogUtils::rand_abs1();
    if (emitter) {
        emitter->setPosition(x, v * halfChord);
        // Replaces the size and spin of 1 that getEmitter left; the life it set is kept.
        emitter->turnOn(size, spin);
    }
}

void ITESparkling::updateSquare(float dt) {
    ITESparklingEmitter* emitter = nullptr;
    float u = 0.0f;
    float v = 0.0f;
    if (!startTwinkle(dt, emitter, u, v)) {
        return;
    }
    const int n = LogUtils::rand() % 6;
    const float size = LogUtils::rand_0_1() + 0.5f;
    const float spin = LogUtils::rand_abs1();
    if (emitter) {
        emitter->setPosition(u * m_halfWidth, v * m_halfHeight);
        // A remainder takes the sign of the dividend, so -7 % 6 is -1 and is mirrored to index 1.
        emitter->setColor(kSquareColours[n < 0 ? -n : n]);
        emitter->turnOn(size, spin);
    }
}

void ITESparkling::updatePolygon(float) {
    const float r = LogUtils::rand_0_1();
    std::size_t chosen = 0;
    // The first weight not below r wins: with 0.25 and 1.0, a draw of 0.6 picks triangle 1. If
    // rounding leaves even the last weight below r, triangle 0 stays chosen.
    for (std::size_t j = 0; j < m_triangleWeights.size(); ++j) {
        if (m_triangleWeights[j] >= r) {
            chosen = j;
            break;
        }
    }
    LogUtils::log("ITESpark", "choose triangle %d", static_cast<int>(chosen));
    const float a = LogUtils::rand_0_1();
    // Scaling by 1 - a keeps a + b at or below 1, hence the point inside the triangle: a = 0.5 and
    // a draw of 0.5 give b = 0.25.
    const float b = LogUtils::rand_0_1() * (1.0f - a);
    const qe::Vec2 position = m_edges[chosen] * a + m_edges[chosen + 1] * b + (*m_points)[0];
    LogUtils::log("ITESpark", "position x=%f, y=%f", static_cast<double>(position.x),
                  static_cast<double>(position.y));
    const float life = LogUtils::rand_0_1() + 0.5f;
    ITESparklingEmitter* emitter = getEmitter(m_spriteFrame, life);
    if (emitter) {
        emitter->setPosition(position);
        emitter->turnOn(1.0f, 1.0f);
    }
}

ITESparklingEmitter* ITESparkling::getEmitter(qe::SpriteFrame* frame, float life) {
    for (ITESparklingEmitter* emitter : m_emitters) {
        if (!emitter->isVisible()) {
            emitter->setData(frame, life);
            return emitter;
        }
    }
    auto* emitter = new ITESparklingEmitter();
    if (!emitter->createSprite(frame)) {
        // Not handed to the pool: drop the creator's reference ourselves.
        emitter->release();
        return nullptr;
    }
    // createSprite has already autoreleased the emitter, so being a child is what keeps the pool's
    // pointer valid; a pooled emitter must not be removed from this node.
    addChild(emitter);
    emitter->setBlendFunc(qe::BlendFunc::ADDITIVE);
    emitter->setData(life);
    // A bright core drawn over the glow.
    qe::Sprite* core = qe::Sprite::createWithSpriteFrame(frame);
    const qe::Size cell = frame->getRect().size;
    core->setPosition(cell.width / 2, cell.height / 2);
    core->setScale(0.45f);
    emitter->addChild(core);
    m_emitters.push_back(emitter);
    return emitter;
}
