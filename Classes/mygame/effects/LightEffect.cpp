/*
 * Turns and pulses two ray sprites that lie on the same spot. createLight has to run first,
 * because the colour, blend and update methods use both rays directly. Each update adds a rotation
 * scaled by dt, then multiplies or divides the scale a ray has at that moment, so a scale set on a
 * ray from outside becomes the base of its pulse. The effect hands itself to the autorelease pool,
 * so a parent must take it to keep it alive.
 */
#include "mygame/effects/LightEffect.h"

#include "framework/KTAniSprite.h"
#include "qe/AutoreleasePool.h"
#include "qe/BlendFunc.h"

namespace {
constexpr float FIRST_SPIN = 18.0f;
constexpr float SECOND_SPIN = -15.0f;
// Sixty shrinking frames bring a ray to about 0.914 of its scale, and sixty divisions by the same
// factor bring it back, so the pulse does not drift.
constexpr float PULSE_STEP = 0.9985f;

KTAniSprite* makeRay(SpriteFrameList* frames) {
    auto* ray = new KTAniSprite();
    ray->createAniSprite(frames);
    // A list without a first frame leaves the sprite uninitialised and still with its creator:
    // it becomes an empty ray, owned like the others, so the effect frees it with itself.
    if (!qe::AutoreleasePool::getInstance().contains(ray)) {
        ray->init();
        ray->autorelease();
    }
    return ray;
}
}  // namespace

LightEffect::LightEffect() = default;

LightEffect::~LightEffect() = default;

void LightEffect::createLight(SpriteFrameList* frames) {
    init();
    firstRay = makeRay(frames);
    secondRay = makeRay(frames);
    addChild(firstRay);
    addChild(secondRay);
    firstRay->setPosition(0.0f, 0.0f);
    secondRay->setPosition(0.0f, 0.0f);
    autorelease();
    scheduleUpdate();
    firstCounter = 0;
    secondCounter = 0;
}

void LightEffect::setColor(const qe::Color3B& color) {
    qe::Node::setColor(color);
    firstRay->setColor(color);
    secondRay->setColor(color);
}

void LightEffect::setBlendAdd() {
    firstRay->setBlendFunc(qe::BlendFunc::ADDITIVE);
    secondRay->setBlendFunc(qe::BlendFunc::ADDITIVE);
}

void LightEffect::setHalfBlendAdd() {
    setBlendAdd();
    for (KTAniSprite* ray : {firstRay, secondRay}) {
        ray->setOpacity(100);
        // Relative to the present scale, so a second call would give 1.44 times.
        ray->setScale(ray->getScaleX() * 1.2f);
    }
}

void LightEffect::update(float dt) {
    firstRay->setRotation(firstRay->getRotation() + FIRST_SPIN * dt);
    secondRay->setRotation(secondRay->getRotation() + SECOND_SPIN * dt);

    firstCounter = (firstCounter + 1) % FIRST_PULSE;
    const float firstScale = firstRay->getScaleX();
    firstRay->setScale(firstCounter < FIRST_PULSE / 2 ? firstScale * PULSE_STEP : firstScale / PULSE_STEP);

    secondCounter = (secondCounter + 1) % SECOND_PULSE;
    const float secondScale = secondRay->getScaleX();
    secondRay->setScale(secondCounter < SECOND_PULSE / 2 ? secondScale * PULSE_STEP : secondScale / PULSE_STEP);
}
