#include "mygame/effects/Emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mygame/shell/LogUtils.h"

namespace {

// Black-hole physics.
constexpr float HOLE_STEP = 0.05f;
constexpr float HOLE_LATE_TIME = 1.2f;
constexpr double HOLE_FORCE = 30000.0;
constexpr double HOLE_LIMIT_BASE = 800.0;
constexpr double HOLE_LIMIT_PER_PASS = 180.0;
constexpr float HOLE_MAX_SPEED = 300.0f;
constexpr float HOLE_JITTER_SPEED = 270.0f;
constexpr float HOLE_JITTER_D2 = 24000.0f;
constexpr float HOLE_SHRINK_D2 = 2000.0f;
constexpr float HOLE_VANISH_D2 = 240.0f;
// Particles fade as they reach the hole (the level emblem in fever), so that the emblem stays
// readable under the orbits and their sum glows instead of burning to white: within this
// distance the opacity falls linearly towards the floor at the centre, and each pass after
// the first few takes some more off.
constexpr float ARRIVAL_RADIUS = 110.0f;
constexpr float ARRIVAL_FLOOR = 0.04f;
constexpr int ARRIVAL_FREE_PASSES = 1;
constexpr float ARRIVAL_PER_PASS = 0.2f;
constexpr float ARRIVAL_PASS_FLOOR = 0.2f;

// Falling and landing.
constexpr float GRAVITY = 800.0f;
constexpr float FALL_DRAG = 0.98f;
constexpr float LAND_SPIN = 360.0f;
constexpr float LAND_SPIN_END = 100.0f;
constexpr float FLOOR_LEFT = 54.0f;
constexpr float FLOOR_RIGHT = 486.0f;

uint8_t toByte(float v) {
    if (!(v > 0.0f)) {
        return 0;
    }
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

}  // namespace

Emitter* Emitter::createSprite(qe::SpriteFrame* frame) {
    auto* emitter = new Emitter();
    if (frame == nullptr || !emitter->initWithSpriteFrame(frame)) {
        emitter->init();
    }
    emitter->autorelease();
    return emitter;
}

void Emitter::setScaleVelocity(float v, float minimum) {
    ParticleSprite::setScaleVelocity(v, minimum);
    currentScale = getScaleX();
}

void Emitter::kick(float delay) {
    opacityPhase = 127.5f;
    updateMode = MODE_DELAY;
    delayTime = delay;
    // A reused particle starts where it was placed, not where its last life ended: the floor
    // test reads the last move's point before this life has moved at all.
    nextX = getPositionX();
    nextY = getPositionY();
    scheduleUpdate();
}

void Emitter::setLandData(float y, float bottom) {
    landHeight = y;
    screenBottom = bottom;
    hasLand = true;
}

void Emitter::setBlackHoleData(const qe::Vec3* hole) {
    blackHole = hole;
    hasBlackHole = true;
}

void Emitter::setUpdateFallLand() {
    if (!hasLand) {
        return;
    }
    updateMode = MODE_FALL_LAND;
    scheduleUpdate();
    setVisible(true);
    opacityVelocity *= LogUtils::rand_0_1() + 0.5f;
    passCount = 0;
}

void Emitter::setUpdateBlackHole() {
    if (hasBlackHole && blackHole != nullptr) {
        updateMode = MODE_BLACK_HOLE;
        scheduleUpdate();
        setVisible(true);
        opacityVelocity *= LogUtils::rand_0_1() + 0.5f;
    }
    passCount = 0;
}

void Emitter::off() {
    unscheduleUpdate();
    setVisible(false);
}

void Emitter::setNodeVisible(bool visible) { setVisible(visible); }

void Emitter::update(float dt) {
    switch (updateMode) {
    case MODE_NORMAL:
        stepNormal(dt * scaleTime);
        break;
    case MODE_DELAY:
        stepDelay(dt * scaleTime);
        break;
    case MODE_BLACK_HOLE:
        updateBlackHole(dt);
        break;
    case MODE_FALL_LAND:
        stepFall(dt);
        break;
    default:
        break;
    }
}

void Emitter::stepNormal(float dt) {
    if (currentScale < minScale) {
        off();
        return;
    }
    moveFull(dt);
    twinkle(dt);
    applyScale(dt);
    vx += ax * dt;
    vy += ay * dt;
}

void Emitter::stepDelay(float dt) {
    delayTime -= dt;
    if (delayTime <= 0.0f) {
        updateMode = MODE_NORMAL;
    }
    nextX = getPositionX() + vx * dt / 2;
    nextY = getPositionY() + vy * dt / 2;
    setPosition(nextX, nextY);
    applyScale(dt);
    twinkle(dt);
}

void Emitter::updateBlackHole(float dt) {
    // Sub-steps keep a long frame from flinging a particle straight through the hole.
    float total = passCount <= 1 ? dt * scaleTime : dt * HOLE_LATE_TIME;
    while (total > HOLE_STEP) {
        total -= HOLE_STEP;
        if (!stepBlackHole(HOLE_STEP)) {
            return;
        }
    }
    if (total > 0.0f) {
        stepBlackHole(total);
    }
}

bool Emitter::stepBlackHole(float h) {
    // The opacity is worked out here and set once: the twinkle, the shrinking and the fade each
    // start from the one before.
    uint8_t opacity = twinkleOpacity(h);
    const qe::Vec3& hole = *blackHole;
    const qe::Vec2 p = getPosition();
    dx = hole.x - p.x;
    dy = hole.y - p.y;
    const double dd2 = double(dx) * dx + double(dy) * dy;
    d2 = float(dd2);

    // The pull grows with the inverse square of the distance and is limited per axis below.
    // Exactly on the hole there is no direction to pull in, and the division would give
    // infinities (and NaN once multiplied by the zero offset): no pull there.
    const double cube = dd2 * std::sqrt(dd2);
    double force = cube > 0.0 ? double(hole.z) * HOLE_FORCE / cube : 0.0;
    const double limit = HOLE_LIMIT_BASE + HOLE_LIMIT_PER_PASS * passCount;
    const double largest = std::max(std::fabs(force * dx), std::fabs(force * dy));
    if (largest > limit) {
        force = force * limit / largest;
    }
    pull = force;
    ax = float(force * dx);
    ay = float(force * dy);

    moveFull(h);

    // A crossing of either axis through the hole counts as one pass.
    if (dx * (hole.x - nextX) <= 0.0f) {
        ++passCount;
    } else if (dy * (hole.y - nextY) <= 0.0f) {
        ++passCount;
    }

    if (currentScale <= 0.05f || (passCount > 8 && d2 < HOLE_VANISH_D2)) {
        setOpacity(opacity);
        off();
        return false;
    }

    if (passCount > 5 && d2 < HOLE_SHRINK_D2) {
        const float shrunk = currentScale - 0.38f * h;
        currentScale = shrunk > 0.01f ? shrunk : 0.01f;
        setScale(currentScale);
        const int faded = int(float(opacity) - 100.0f * h);
        opacity = toByte(float(faded > 32 ? faded : 32));
    }

    if (passCount > 7) {
        // Late in the orbit the small particles are pulled in harder.
        const float boost = (2.2f - currentScale) * (2.2f - currentScale);
        ax *= boost;
        ay *= boost;
    }

    setOpacity(fadeOnArrival(opacity));

    vx += ax * h;
    vy += ay * h;
    const float speed = std::sqrt(vx * vx + vy * vy);
    if (speed > HOLE_MAX_SPEED) {
        vx *= HOLE_MAX_SPEED / speed;
        vy *= HOLE_MAX_SPEED / speed;
    }

    // Fast particles near the hole are shaken a little so that the orbits do not repeat.
    if (speed > HOLE_JITTER_SPEED && d2 < HOLE_JITTER_D2) {
        if (std::fabs(vx) < std::fabs(vy)) {
            if (passCount <= 6) {
                vx *= 1.0f + 0.1f * LogUtils::rand_0_1();
            }
            vy *= 1.0f - 0.1f * LogUtils::rand_0_1();
        } else if (std::fabs(vx) > std::fabs(vy)) {
            vx *= 1.0f - 0.1f * LogUtils::rand_0_1();
            if (passCount <= 6) {
                vy *= 1.0f + 0.1f * LogUtils::rand_0_1();
            }
        }
    }
    return true;
}

uint8_t Emitter::fadeOnArrival(uint8_t opacity) const {
    // Only the drawn opacity changes: the orbit never reads it.
    float fade = 1.0f;
    if (d2 < ARRIVAL_RADIUS * ARRIVAL_RADIUS) {
        fade = ARRIVAL_FLOOR + (1.0f - ARRIVAL_FLOOR) * (std::sqrt(d2) / ARRIVAL_RADIUS);
    }
    if (passCount > ARRIVAL_FREE_PASSES) {
        fade *= std::max(ARRIVAL_PASS_FLOOR, 1.0f - ARRIVAL_PER_PASS * float(passCount - ARRIVAL_FREE_PASSES));
    }
    return fade < 1.0f ? toByte(float(opacity) * fade) : opacity;
}

void Emitter::stepFall(float dt) {
    if (currentScale > minScale) {
        applyScale(dt);
    }
    const qe::Node* parent = getParent();
    const qe::Vec2 world = parent != nullptr ? parent->convertToWorldSpace(getPosition()) : getPosition();
    const bool landed = nextY < landHeight || world.y < screenBottom;
    if (!landed) {
        twinkle(dt);
        moveFull(dt);
        vy -= GRAVITY * dt;
        vx *= FALL_DRAG;
        return;
    }

    const float rotation = getRotation() + LAND_SPIN * dt;
    setRotation(rotation);
    if (rotation > LAND_SPIN_END) {
        off();
        setRotation(0.0f);
        return;
    }
    setOpacity(toByte(float(int(getOpacity()) * 0.9)));
    // Off the floor's ends the particle slides on past the board's edge.
    if (world.x < FLOOR_LEFT || world.x > FLOOR_RIGHT) {
        moveFull(dt);
    }
}

void Emitter::twinkle(float dt) { setOpacity(twinkleOpacity(dt)); }

uint8_t Emitter::twinkleOpacity(float dt) {
    opacityPhase += opacityVelocity * dt;
    while (opacityPhase < 0.0f) {
        opacityPhase += 255.0f;
    }
    return toByte(255.0f - std::fabs(opacityPhase - 127.5f));
}

void Emitter::moveFull(float dt) {
    nextX = getPositionX() + vx * dt;
    nextY = getPositionY() + vy * dt;
    setPosition(nextX, nextY);
}

void Emitter::applyScale(float dt) {
    currentScale += scaleVelocity * dt;
    setScale(currentScale);
}
