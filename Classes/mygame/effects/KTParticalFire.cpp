#include "mygame/effects/KTParticalFire.h"

#include <cmath>
#include <limits>

#include "mygame/effects/NormalEmitter.h"
#include "mygame/shell/LogUtils.h"
#include "qe/BlendFunc.h"
#include "qe/SpriteFrameCache.h"
#include "qe/PortableMath.h"

namespace {
constexpr float PARTICLE_MIN_SCALE = 0.35f;
constexpr float PARTICLE_FADE = -100.0f;
}  // namespace

KTParticalFire::KTParticalFire() = default;

KTParticalFire::~KTParticalFire() = default;

void KTParticalFire::createPartical() {
    init();
    autorelease();
    listParticle.clear();
}

void KTParticalFire::setColor(const qe::Color3B& color) {
    qe::Node::setColor(color);
    colour = color;
    // Black stands for a random colour per particle; one component above 0 is enough to use the
    // colour as given.
    randomColour = int(color.r) + int(color.g) + int(color.b) == 0;
}

void KTParticalFire::kick(float phase, float frequency, float amplitude, float centre, int rate, float startSizeIn,
                          float spreadIn, const std::string& particleNameIn, float particleSpeedIn, float lifetimeIn,
                          float endSizeIn) {
    wobbleFrequency = frequency;
    wobbleAmplitude = amplitude;
    // A trail that does not wobble has no period to take a phase of.
    wobbleTime = frequency != 0.0f ? (TWO_PI / frequency) * phase : 0.0f;
    wobbleCentre = centre;

    // Without a rate only the first particle drops; a negative interval would keep the timer
    // below zero for ever.
    interval = rate > 0 ? 1.0f / float(rate) : std::numeric_limits<float>::infinity();
    startSize = startSizeIn;
    spread = spreadIn;
    particleName = particleNameIn;
    particleSpeed = particleSpeedIn;
    lifetime = lifetimeIn;
    endSize = endSizeIn;
    // Must be set before the probe is taken, since takeParticle reaches the layer through it.
    owner = getParent();
    genTimer = 0.0f;
    scheduleUpdate();

    // The sizes are widths; the scales follow from the particle picture's own width.
    NormalEmitter* probe = takeParticle();
    // takeParticle resets a reused particle to scale 1, so this is not the shrunken width of its
    // last life.
    const float width = probe != nullptr ? probe->getBoundingBox().size.width : 0.0f;
    if (width > 0.0f) {
        // For a picture 60 wide, a start size of 30 and an end size of 10 give the scales 0.5 and
        // about 0.17; over a lifetime of 0.5 s the scale then changes by about -0.67 per second.
        startScale = startSize / width;
        endScale = endSize / width;
    } else {
        // Without a picture there is nothing to show: particles born at scale 0 hide at once.
        startScale = 0.0f;
        endScale = 0.0f;
    }
    // Without a lifetime the particles keep their size and only fade.
    scaleVelocity = lifetime > 0.0f ? (endScale - startScale) / lifetime : 0.0f;
    if (probe != nullptr) {
        // Hiding the probe frees it, so the first drop can take it again.
        probe->setVisible(false);
        probe->unscheduleUpdate();
    }
}

void KTParticalFire::update(float dt) {
    genTimer -= dt;
    if (genTimer > 0.0f) {
        return;
    }
    // Makes up for long frames: at a rate of 100, a first frame of 0.033 s drops four particles
    // and leaves 0.007 s on the timer. An infinite interval ends the loop after one.
    while (genTimer <= 0.0f) {
        genTimer += interval;
        dropParticle();
    }
    wobbleTime += dt;
    setPositionY(wobbleCentre + wobbleAmplitude * qe::PortableMath::cos(wobbleFrequency * wobbleTime));
}

NormalEmitter* KTParticalFire::takeParticle() {
    qe::SpriteFrame* frame = qe::SpriteFrameCache::getInstance().getSpriteFrameByName(particleName);
    for (NormalEmitter* particle : listParticle) {
        if (!particle->isVisible()) {
            particle->setOpacity(255);
            particle->setVisible(true);
            particle->setScale(1.0f);
            if (frame != nullptr) {
                particle->setSpriteFrame(frame);
            }
            return particle;
        }
    }
    qe::Node* layer = owner != nullptr ? owner->getParent() : nullptr;
    // Callers must expect null here: without a layer there is nowhere to put a new particle.
    if (layer == nullptr) {
        return nullptr;
    }
    auto* particle = new NormalEmitter();
    particle->createSprite(frame);
    layer->addChild(particle);
    // The list holds plain pointers to the layer's children, so the particles must stay in the
    // layer while the trail is in use.
    listParticle.push_back(particle);
    particle->setBlendFunc(qe::BlendFunc::ADDITIVE);
    return particle;
}

void KTParticalFire::dropParticle() {
    NormalEmitter* particle = takeParticle();
    if (particle == nullptr) {
        return;
    }
    const double direction = double(LogUtils::rand_0_1() * TWO_PI);
    const double speed = double((LogUtils::rand_0_1() + 1.0f) * particleSpeed);
    particle->setPositionVelocity(float(speed * qe::PortableMath::cos(direction)), float(speed * qe::PortableMath::sin(direction)), 0.0f, 0.0f);

    particle->setScale(startScale - LogUtils::rand_0_1() * 0.5f);
    particle->setScaleVelocity(scaleVelocity, PARTICLE_MIN_SCALE);

    if (randomColour) {
        const int r = LogUtils::rand() % 256;
        const int g = LogUtils::rand() % 256;
        const int b = LogUtils::rand() % 256;
        particle->setColor(qe::Color3B(uint8_t(r), uint8_t(g), uint8_t(b)));
    } else {
        particle->setColor(colour);
    }

    const float x = (2.0f * LogUtils::rand_0_1() - 1.0f) * spread;
    const float y = (2.0f * LogUtils::rand_0_1() - 1.0f) * spread;
    // Left behind where the ball was: the point in the world, less the offset of the node the
    // trail lies in (the board's layer, drawn higher or lower on screens of other shapes).
    const qe::Node* trail = particle->getParent();
    const qe::Vec2 left = convertToWorldSpace(qe::Vec2(x, y));
    particle->setPosition(trail != nullptr ? left - trail->getPosition() : left);

    particle->setColorVelocity(0.0f, 0.0f, 0.0f, PARTICLE_FADE);
    particle->setRotation(getRotation());
    particle->kick(0.0f, false);
}
