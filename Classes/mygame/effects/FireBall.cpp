/*
 * Flies a node in a straight line with its fire trails as children and reports the target points
 * it passes. create fixes the velocity and starts the trails and the per-frame update; setCallback
 * must follow it, since the reach is computed from that velocity. update cuts the frame into short
 * steps, and step moves the ball, checks the play area and then the targets. The receiver may call
 * off or swap the targets from inside its callback, so step rechecks both afterwards.
 */
#include "mygame/effects/FireBall.h"

#include <cmath>

#include "mygame/effects/FireBallCallback.h"
#include "mygame/effects/KTParticalFire.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/shell/ScreenLayout.h"
#include "qe/PortableMath.h"

namespace {
constexpr float PI_F = 3.1415927f;
constexpr float TRAIL_PARTICLE_SPEED = 24.0f;
constexpr float TRAIL_LIFETIME = 0.5f;
}  // namespace

FireBall::FireBall() {
    init();
    halfWidth = ScreenLayout::GAME_WIDTH / 2;
    halfHeight = ScreenLayout::GAME_HEIGHT / 2;
    autorelease();
}

FireBall::~FireBall() = default;

// Leaves visibility alone, so a ball hidden by off has to be shown again by its user.
void FireBall::create(int count, float sizeIn, float spreadIn, float frequency, float amplitude, float speed,
                      float angle, const qe::Color3B& color, int rateIn, const std::string& particleName) {
    vx = float(double(speed) * qe::PortableMath::cos(double(angle)));
    vy = float(double(speed) * qe::PortableMath::sin(double(angle)));
    // Rotation is clockwise in degrees; the angle counter-clockwise in radians.
    setRotation(angle * -180.0f / PI_F);
    size = sizeIn;
    spread = spreadIn;
    wobbleFrequency = frequency;
    wobbleAmplitude = amplitude;
    colour = color;
    rate = rateIn;
    makeFires(count, particleName);
    flying = true;
    scheduleUpdate();
}

void FireBall::makeFires(int count, const std::string& particleName) {
    if (count <= 0) {
        return;
    }
    // The trails wobble with their phases evenly spread over one period.
    const float phaseStep = 1.0f / float(count);
    // With four trails the phases are 0, 0.25, 0.5 and 0.75 of a period. takeFire has already made
    // the trail a child, which kick needs because it takes its owner from getParent.
    for (int i = 0; i < count; ++i) {
        KTParticalFire* fire = takeFire();
        fire->setColor(colour);
        fire->setPosition(0.0f, 0.0f);
        fire->kick(float(i) * phaseStep, wobbleFrequency, wobbleAmplitude, 0.0f, rate, size, spread, particleName,
                   TRAIL_PARTICLE_SPEED, TRAIL_LIFETIME, size / 3);
    }
}

KTParticalFire* FireBall::takeFire() {
    for (KTParticalFire* fire : listFire) {
        if (!fire->isVisible()) {
            fire->setVisible(true);
            return fire;
        }
    }
    auto* fire = new KTParticalFire();
    fire->createPartical();
    listFire.push_back(fire);
    addChild(fire);
    return fire;
}

void FireBall::setCallback(FireBallCallback* receiverIn, std::vector<qe::Vec2>* targetsIn) {
    receiver = receiverIn;
    targets = targetsIn;
    if (targets != nullptr) {
        for (const qe::Vec2& target : *targets) {
            LogUtils::log("FireBall: target (%f, %f)", double(target.x), double(target.y));
        }
    }
    // step compares reach * h with twice the x distance. At vx 600, vy 0 and h 0.03 a target
    // counts within 18 units, as far as the ball moves in that step, so one on the way is not
    // jumped over.
    reach = 2 * (std::fabs(vx) + std::fabs(vy));
}

void FireBall::off() {
    flying = false;
    unscheduleUpdate();
    // The trails run their own updates, so each is stopped here; hiding one also marks it free for
    // takeFire.
    for (KTParticalFire* fire : listFire) {
        fire->setVisible(false);
        fire->unscheduleUpdate();
    }
    setVisible(false);
    receiver = nullptr;
    targets = nullptr;
}

void FireBall::update(float dt) {
    float remaining = dt;
    while (remaining > STEP) {
        if (!step(STEP)) {
            return;
        }
        remaining -= STEP;
    }
    step(remaining);
}

bool FireBall::step(float h) {
    setPosition(getPositionX() + vx * h, getPositionY() + vy * h);
    if (std::fabs(getPositionX() - halfWidth) > halfWidth || std::fabs(getPositionY() - halfHeight) > halfHeight) {
        off();
        return false;
    }
    if (targets == nullptr || targets->empty()) {
        return true;
    }

    currentX = getPositionX();
    currentY = getPositionY();
    // Only x is compared: every path runs along the flight, one target per column.
    std::vector<qe::Vec2>* list = targets;
    // off clears the member, so the loop works on the local pointer; the vector itself must
    // outlive the callback.
    for (std::size_t i = 0; i < list->size(); ++i) {
        targetX = (*list)[i].x;
        targetY = (*list)[i].y;
        if (2 * std::fabs(targetX - currentX) >= reach * h) {
            continue;
        }
        if (receiver != nullptr) {
            receiver->onReachTarget(targetX, targetY);
        }
        // The callback may have shortened the list, so the index is checked again before the
        // write.
        if (i < list->size()) {
            (*list)[i] = qe::Vec2(USED_TARGET, USED_TARGET);
        }
        if (targets != list) {
            // The receiver switched the ball off or gave it other targets.
            break;
        }
    }
    return flying;
}
