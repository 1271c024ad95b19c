/*
 * Throws bursts of particles and takes them through a state machine: generating, waiting, and a
 * final phase in which they fall or orbit. update counts down to each burst; after the last one
 * handOverData passes the floor or hole to the visible particles, and a later frame switches them
 * over. A floor or hole therefore has to be set after setState(PEFFECT_GENERATE), which forgets
 * both, and before the last burst. Particles stay in listEmitter as children, and a hidden one is
 * free for reuse.
 */
#include "mygame/effects/KTParticalEffect.h"

#include <algorithm>
#include <cmath>

#include "mygame/effects/Emitter.h"
#include "mygame/shell/LogUtils.h"
#include "qe/BlendFunc.h"
#include "qe/SpriteFrameCache.h"
#include "qe/PortableMath.h"

namespace {
constexpr float FIRST_BURST_DELAY = 0.1f;
constexpr float BURST_INTERVAL = 0.02f;
// Spread of the particles' floor lines around the effect's, so they do not land in a row.
constexpr float LAND_SPREAD = 20.0f;
}  // namespace

KTParticalEffect::KTParticalEffect() = default;

KTParticalEffect::~KTParticalEffect() = default;

void KTParticalEffect::createPartical() {
    init();
    listEmitter.clear();
    listEmitter.reserve(3 * PARTICLES_PER_BURST);
    autorelease();
    scheduleUpdate();
    genTimer = FIRST_BURST_DELAY;
    setState(PEFFECT_GENERATE);
}

// Restarting neither shows the effect nor schedules its update, both of which hideWhenEmpty turned
// off, so a finished effect needs these from its user as well. A burst count above zero survives
// the restart.
void KTParticalEffect::setState(int stateIn) {
    state = stateIn;
    genTimer = FIRST_BURST_DELAY;
    if (state == PEFFECT_GENERATE) {
        if (numberTurnGen <= 0) {
            numberTurnGen = 1;
        }
        hasLand = false;
        hasBlackHole = false;
        holeShift = qe::Vec2(0.0f, 0.0f);
    }
}

void KTParticalEffect::setColor(const std::string& particleFrameName) { particleName = particleFrameName; }

void KTParticalEffect::setBlackHole(const qe::Vec3& hole) {
    if (hasBlackHole) {
        return;
    }
    hasBlackHole = true;
    // Relative to the present position, so the effect must be placed first: a hole at (300, 500)
    // and an effect at (100, 200) give (200, 300).
    blackHole = qe::Vec3(hole.x - getPositionX(), hole.y - getPositionY(), hole.z);
}

void KTParticalEffect::setBlackHole(const qe::Vec3& hole, const qe::Vec2& shown) {
    // Tested here too because the call below sets the flag; otherwise a refused second hole would
    // still replace holeShift.
    if (hasBlackHole) {
        return;
    }
    setBlackHole(hole);
    holeShift = qe::Vec2(shown.x - hole.x, shown.y - hole.y);
}

void KTParticalEffect::setBlackHole(const qe::Vec3* hole) {
    if (hole != nullptr) {
        setBlackHole(*hole);
    }
}

void KTParticalEffect::setLand(float y, float bottom) {
    if (hasLand) {
        return;
    }
    hasLand = true;
    screenBottom = bottom;
    landHeight = y - getPositionY();
}

int KTParticalEffect::countVisibleParticles() const {
    int count = 0;
    for (const Emitter* emitter : listEmitter) {
        if (emitter->isVisible()) {
            ++count;
        }
    }
    return count;
}

void KTParticalEffect::update(float dt) {
    switch (state) {
    case PEFFECT_GENERATE:
        genTimer -= dt;
        if (genTimer > 0.0f) {
            return;
        }
        // The timer is set anew, not added to, so a frame makes at most one burst. With frames of
        // 1/60 s it falls from 0.02 to 0.0033 after one frame, and the next burst comes on the
        // second.
        genTimer = BURST_INTERVAL;
        gen();
        --numberTurnGen;
        if (numberTurnGen <= 0) {
            setState(PEFFECT_GENERATED);
            handOverData();
        }
        break;
    case PEFFECT_GENERATED:
        if (hasLand) {
            setState(PEFFECT_FINAL);
            for (Emitter* emitter : listEmitter) {
                emitter->setUpdateFallLand();
            }
        } else if (hasBlackHole) {
            // The orbit starts once the first particle has shrunk away.
            if (countVisibleParticles() < emitterCount) {
                setState(PEFFECT_FINAL);
                glideFrom = getPosition();
                glideTime = 0.0f;
                for (Emitter* emitter : listEmitter) {
                    emitter->setUpdateBlackHole();
                }
            }
        } else {
            hideWhenEmpty();
        }
        break;
    default:
        if (hasBlackHole && (holeShift.x != 0.0f || holeShift.y != 0.0f)) {
            glide(dt);
        }
        hideWhenEmpty();
        break;
    }
}

void KTParticalEffect::glide(float dt) {
    if (glideTime >= GLIDE_TIME) {
        return;
    }
    // The clamp makes the last step end at the full shift. With 0.2 s gone, t is 0.25 and eased is
    // 0.0625 * 2.5 = 0.156, so a shift of 100 has moved the effect 15.6 units.
    glideTime = std::min(glideTime + dt, GLIDE_TIME);
    // Eased at both ends, so the burst does not jerk away nor stop short.
    const float t = glideTime / GLIDE_TIME;
    const float eased = t * t * (3.0f - 2.0f * t);
    setPosition(glideFrom.x + holeShift.x * eased, glideFrom.y + holeShift.y * eased);
}

void KTParticalEffect::handOverData() {
    if (hasBlackHole) {
        emitterCount = 0;
        for (Emitter* emitter : listEmitter) {
            if (emitter->isVisible()) {
                ++emitterCount;
                // Particles get the address of the member, whose coordinates are relative to the
                // effect, so the glide carries hole and particles along together.
                emitter->setBlackHoleData(&blackHole);
            }
        }
    } else if (hasLand) {
        emitterCount = 0;
        for (Emitter* emitter : listEmitter) {
            if (emitter->isVisible()) {
                ++emitterCount;
                emitter->setLandData(landHeight + LogUtils::rand_abs1() * LAND_SPREAD, screenBottom);
            }
        }
    }
}

void KTParticalEffect::hideWhenEmpty() {
    // Asked every frame while the particles are out: the first one still shown answers it.
    const bool empty = std::none_of(listEmitter.begin(), listEmitter.end(),
                                    [](const Emitter* emitter) { return emitter->isVisible(); });
    if (empty) {
        setVisible(false);
        unscheduleUpdate();
    }
}

void KTParticalEffect::gen() {
    qe::SpriteFrame* frame = qe::SpriteFrameCache::getInstance().getSpriteFrameByName(particleName);
    for (int i = 0; i < PARTICLES_PER_BURST; ++i) {
        Emitter* emitter = takePartical(frame);
        const double angle = LogUtils::rand_0_1() * PI_2;
        const double speed = (LogUtils::rand_0_1() + 0.5) * 300.0;
        emitter->setPositionVelocity(float(speed * qe::PortableMath::cos(angle)), float(speed * qe::PortableMath::sin(angle)), 0.0f,
                                     0.0f);
        // Must come before setScaleVelocity, which records the present scale as its start. A draw
        // of 0.5 gives (1.8 - 0.25) * 1.5 = 2.325.
        emitter->setScale(float((1.8 - LogUtils::rand_0_1() * 0.5) * 1.5));
        emitter->setColorVelocity(0.0f, 0.0f, 0.0f, -720.0f);
        // With a floor the particles get no delay and a larger minimum scale than without one.
        if (hasLand) {
            emitter->kick(0.0f);
            emitter->setScaleVelocity(-3.0f, 1.0f);
        } else {
            emitter->kick(0.1f);
            emitter->setScaleVelocity(-3.0f, 0.68f);
        }
    }
}

Emitter* KTParticalEffect::getPartical() {
    return takePartical(qe::SpriteFrameCache::getInstance().getSpriteFrameByName(particleName));
}

Emitter* KTParticalEffect::takePartical(qe::SpriteFrame* frame) {
    for (Emitter* emitter : listEmitter) {
        if (!emitter->isVisible()) {
            // Velocity and scale are not reset here and keep the values of the last use until the
            // caller sets them, as gen does. Without a frame the old picture stays.
            emitter->setOpacity(255);
            emitter->setVisible(true);
            emitter->setPosition(0.0f, 0.0f);
            if (frame != nullptr) {
                emitter->setSpriteFrame(frame);
            }
            return emitter;
        }
    }
    Emitter* emitter = Emitter::createSprite(frame);
    emitter->setBlendFunc(qe::BlendFunc::ADDITIVE);
    addChild(emitter);
    listEmitter.push_back(emitter);
    emitter->setPosition(0.0f, 0.0f);
    return emitter;
}
