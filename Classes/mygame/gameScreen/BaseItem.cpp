/*
 * Moves one board item through its states and animates its sprite. The board calls update for each
 * step, which runs the code of the current state; setState makes the transitions and prepares what
 * later steps rely on: burst, velocity, progress and picture. An evolution uses m_super to tell
 * its halves apart, shrinking until the flag is set and growing afterwards, and it goes on while
 * the item falls or lands. Gravity and bounce are shared values, so one explosion changes how all
 * items land. The GameMapController instance must exist before create runs.
 */
#include "mygame/gameScreen/BaseItem.h"

#include "framework/KTAniSprite.h"
#include "mygame/effects/KTParticalEffect.h"
#include "mygame/effects/LightEffect.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/shell/GameScene.h"
#include "qe/Trace.h"

namespace {
// Shared by every item. The opening drop bounces; once anything has exploded or started to
// evolve, falls land on the first touch of their rest height.
float s_halfGravity = -360.0f;
float s_bounceFactor = 0.25f;

constexpr float START_BOUNCE = 0.25f;
// Below this impact speed a bounce is not worth it: the item lands.
constexpr float SLOW_IMPACT = -10.0f;
// Fraction of the world's gravity that an item set falling starts with (downwards).
constexpr float FALL_START = 0.48f;
// Scale progress at which a shrinking item turns super, starts a wave, or is refilled.
constexpr float SUPER_AT = 0.15f;
constexpr float WAVE_AT = 0.15f;
// Lower than WAVE_AT, so a marked item that explodes sends its wave before its refill, at the
// latest in the same step.
constexpr float REFILL_AT = 0.1f;

GameMapController* board() { return GameMapController::getInstance(); }

bool isEvolving(ItemState s) { return s == STATE_EVOL || s == STATE_EVOL_FALLING || s == STATE_EVOL_LANDING; }
}  // namespace

float BaseItem::getHalfGravity() { return s_halfGravity; }
float BaseItem::getBounceFactor() { return s_bounceFactor; }

void BaseItem::create(int type, int col, int row)
{
    m_super = false;
    m_wave = false;
    m_col = col;
    m_row = row;
    m_state = STATE_NORMAL;
    selectedFrom = STATE_NORMAL;
    m_type = static_cast<ItemType>(type);
    particleEffect = nullptr;
    lightEffect = nullptr;
    landingTime = 0.0f;
    scaleProgress = 1.0f;

    GameMapController* map = board();
    sprite = new KTAniSprite();
    SpriteFrameList* frames = map->getBaseItemlSpriteFrame(type, STATE_NORMAL, false);
    if (frames != nullptr && !frames->empty()) {
        sprite->createAniSprite(frames);
    } else {
        sprite->init();
        sprite->autorelease();
    }
    setType(type);

    truePosition = map->getTruePosition(col, row);
    sprite->setPosition(truePosition);
    position = truePosition;
    velocity = qe::Vec2(0.0f, 0.0f);

    s_halfGravity = map->gWorld() * 0.5f;
    s_bounceFactor = START_BOUNCE;
}

void BaseItem::update(float dt)
{
    switch (m_state) {
    case STATE_FALLING:
        fallingStep(dt);
        break;
    case STATE_LANDING:
        landingStep(dt);
        break;
    case STATE_BOOM:
        boomStep(dt);
        break;
    case STATE_EVOL:
        evolutionStep(dt);
        break;
    case STATE_EVOL_FALLING:
        fallingStep(dt);
        // fallingStep may just have switched to STATE_EVOL_LANDING; the effect still runs, so the
        // touchdown step does not hold up the animation.
        evolutionEffect(dt);
        break;
    case STATE_EVOL_LANDING:
        evolutionLandingStep(dt);
        break;
    default:
        break;
    }
    if (m_super && lightEffect != nullptr) {
        lightEffect->setScale(sprite->getScale());
        lightEffect->setPosition(sprite->getPosition());
    }
}

void BaseItem::fallingStep(float dt)
{
    // Twice the half gravity is the full one, so the item moves by the velocity it has after this
    // step's gain. With speed -100, gravity -720 and dt 0.02 it moves -2 - 0.288 = -2.288, and the
    // speed becomes -114.4.
    float y = position.y + velocity.y * dt + 2.0f * s_halfGravity * dt * dt;
    // Contact needs a downward velocity, so an item still rising from a throw or a bounce is not
    // stopped at its rest height.
    if (truePosition.y >= y && velocity.y < 0.0f) {
        y = truePosition.y;
        // With the factor at 0.25 an impact at -300 rebounds at 75, while one at -9 lands. With
        // the factor at 0 the first contact lands at any speed.
        if (velocity.y > SLOW_IMPACT || s_bounceFactor == 0.0f) {
            setState(m_state == STATE_EVOL_FALLING ? STATE_EVOL_LANDING : STATE_LANDING);
            landingTime = LANDING_TIME;
        } else {
            velocity.y = -velocity.y * s_bounceFactor;
        }
    } else {
        velocity.y = velocity.y + board()->gWorld() * dt;
    }
    position.y = y;
    sprite->setPosition(position.x, y);
}

void BaseItem::landingStep(float dt)
{
    landingTime -= dt;
    if (landingTime <= 0.0f) {
        setState(STATE_NORMAL);
    }
}

void BaseItem::evolutionLandingStep(float dt)
{
    landingTime -= dt;
    // Both the timer and the growth must be finished. The exact comparison holds because
    // evolutionEffect assigns 1.0f at the end, and m_super is needed because an evolution also
    // starts at progress 1.
    if (landingTime <= 0.0f && m_super && scaleProgress == 1.0f) {
        setState(STATE_NORMAL);
    }
    evolutionEffect(dt);
}

void BaseItem::evolutionStep(float dt)
{
    evolutionEffect(dt);
    // evolutionEffect can call into the board through eatWave, so the state is read again before
    // it is overwritten with STATE_NORMAL.
    if (m_state == STATE_EVOL && m_super && scaleProgress == 1.0f) {
        setState(STATE_NORMAL);
    }
}

// Progress falls from 1 to 0.15 in about 0.4 s (0.85 / 2.1), then climbs back in about the same
// time. It is held between 0 and 1, so a long step cannot give a negative or oversized scale.
void BaseItem::evolutionEffect(float dt)
{
    if (!m_super) {
        const float next = scaleProgress - ANIMATION_SPEED * dt;
        scaleProgress = next > 0.0f ? next : 0.0f;
        sprite->setScale(scaleProgress * NORMAL_SCALE);
        sprite->setRotation(sprite->getRotation() + SPIN_SHRINK * dt);
        if (scaleProgress <= SUPER_AT) {
            becomeSuper();
        }
    } else {
        scaleProgress += ANIMATION_SPEED * dt;
        if (scaleProgress >= 1.0f) {
            scaleProgress = 1.0f;
            sprite->setRotation(0.0f);
            sprite->setScale(NORMAL_SCALE);
        } else {
            sprite->setScale(scaleProgress * NORMAL_SCALE);
            sprite->setRotation(sprite->getRotation() + SPIN_GROW * dt);
        }
    }
    // A wave mark bursts the block around the item in every evolving state, falling and landing
    // included, so it never lingers until some later explosion.
    if (m_wave && scaleProgress < WAVE_AT) {
        m_wave = false;
        board()->eatWave(m_col, m_row);
    }
}

void BaseItem::becomeSuper()
{
    // Set before showPicture, which picks the frames by this flag; from the next step it also
    // makes evolutionEffect grow the item.
    m_super = true;
    GameMapController* map = board();
    map->soundEvolSuper();
    const float rotation = sprite->getRotation();
    showPicture();
    lightEffect = map->getLightEffectAtBg();
    sprite->setRotation(rotation);
    sprite->setScale(scaleProgress * NORMAL_SCALE);
    if (lightEffect != nullptr) {
        lightEffect->setScale(sprite->getScale());
        lightEffect->setPosition(sprite->getPosition());
        lightEffect->setColor(MapUtils::getColorByItemType(m_type));
    }
    qe::Trace& trace = qe::Trace::getInstance();
    if (trace.isOpen()) {
        trace.emit("evolve", {{"cell", qe::Trace::num(m_row * GameMapController::COLUMNS + m_col)},
                              {"type", qe::Trace::num(static_cast<int>(m_type))}});
    }
}

void BaseItem::boomStep(float dt)
{
    const float next = scaleProgress - ANIMATION_SPEED * dt;
    scaleProgress = next > 0.0f ? next : 0.0f;
    sprite->setScale(scaleProgress * NORMAL_SCALE);
    sprite->setRotation(sprite->getRotation() + SPIN_SHRINK * dt);
    if (m_wave && scaleProgress < WAVE_AT) {
        // Cleared before the board is called, so one mark gives one burst. The wave goes out ahead
        // of gen, while m_col and m_row still name the exploding cell.
        m_wave = false;
        board()->eatWave(m_col, m_row);
    }
    if (scaleProgress <= REFILL_AT) {
        // Restored before gen because the sprite is reused: showPicture carries scale and rotation
        // over, and setState enlarges a small sprite only for selection.
        sprite->setRotation(0.0f);
        sprite->setScale(NORMAL_SCALE);
        // The cell is refilled: this item comes back as the new top item of its column.
        board()->gen(m_col, m_row);
    }
}

void BaseItem::setState(ItemState s)
{
    GameMapController* map = board();
    // Only entering the state counts. Setting the same one again brings no second burst or sound,
    // though the progress below restarts at 1.
    const bool explosionStarts = (s == STATE_BOOM && m_state != STATE_BOOM) || (s == STATE_EVOL && m_state != STATE_EVOL);
    if (explosionStarts) {
        s_bounceFactor = 0.0f;
        particleEffect = map->getParticleEffectAtBg();
        if (particleEffect != nullptr) {
            particleEffect->setPosition(sprite->getPosition());
            particleEffect->setColor(MapUtils::getNameSpriteByItemType(m_type));
            if (s == STATE_BOOM) {
                particleEffect->setNumberTurnGen(1);
                GameScene* scene = GameScene::getInstance();
                if (map->isFever() && scene != nullptr) {
                    particleEffect->setBlackHole(*scene->blackHole(), scene->getLayout().toGame(scene->blackHoleShown()));
                } else {
                    particleEffect->setLand(map->yLand(), map->yBottom());
                }
            } else {
                particleEffect->setNumberTurnGen(3);
            }
        }
        // A super item loses its rank as it explodes or evolves again. This comes before
        // showPicture, so the plain frames are chosen, and lets a new evolution begin by
        // shrinking. The light belongs to the pool, so it is hidden and let go, not deleted.
        if (m_super) {
            m_super = false;
            if (lightEffect != nullptr) {
                lightEffect->setVisible(false);
                lightEffect = nullptr;
            }
        }
        map->soundEat();
    }
    // Selecting twice must not store STATE_SELECTED itself, or leaveChain could not bring the item
    // out of it.
    if (s == STATE_SELECTED && m_state != STATE_SELECTED) {
        selectedFrom = m_state;
    }
    m_state = s;
    showPicture();

    if (s == STATE_BOOM || s == STATE_EVOL) {
        scaleProgress = 1.0f;
    }
    // Apart from selection the scale is only ever lowered, so an evolving item that starts to fall
    // or land keeps its shrunken size.
    if (s == STATE_SELECTED) {
        sprite->setScale(SELECTED_SCALE);
    } else if (sprite->getScale() > NORMAL_SCALE) {
        sprite->setScale(NORMAL_SCALE);
    }
    // Overwrites the vertical velocity, so a caller wanting another speed calls setVelocity
    // afterwards, as openingDrop does. Gravity of -720 gives a start at -345.6.
    if (s == STATE_FALLING || s == STATE_EVOL_FALLING) {
        velocity.y = map->gWorld() * FALL_START;
    }
}

void BaseItem::leaveChain()
{
    if (m_state != STATE_SELECTED) {
        return;
    }
    // Assigned directly, because setState would restart an evolution with a new burst and full
    // progress, or reset the speed of a fall.
    m_state = selectedFrom;
    showPicture();
    // An evolution goes on from the size it had reached; anything else is drawn at rest size.
    sprite->setScale(isEvolving(m_state) ? scaleProgress * NORMAL_SCALE : NORMAL_SCALE);
}

void BaseItem::setType(int type)
{
    m_type = static_cast<ItemType>(type);
    showPicture();
}

void BaseItem::showPicture()
{
    SpriteFrameList* frames = board()->getBaseItemlSpriteFrame(m_type, m_state, m_super);
    // With no frames the old picture stays, and a list already shown is not set again.
    if (frames == nullptr || frames->empty() || frames == sprite->getSpriteFrameList()) {
        return;
    }
    const float scale = sprite->getScale();
    const float rotation = sprite->getRotation();
    sprite->setSpriteFrameList(frames);
    sprite->setScale(scale);
    sprite->setRotation(rotation);
}

void BaseItem::setPosition(const qe::Vec2& p)
{
    // Both copies change together: fallingStep computes from position, not from the sprite, and
    // would otherwise pull the sprite back.
    position = p;
    sprite->setPosition(p);
}

void BaseItem::setTruePosition(int col, int row)
{
    // The board expects row * 7 + column to equal the item's index in its list, so row 2, column 3
    // belongs at 17. A fall then ends at the new truePosition.
    m_col = col;
    m_row = row;
    truePosition = board()->getTruePosition(col, row);
}

void BaseItem::setVelocity(float vx, float vy) { velocity = qe::Vec2(vx, vy); }

// Only leaves a mark; boomStep or evolutionEffect acts on it once progress is below 0.15, about
// 0.4 s into a shrink. Marking twice still gives one burst.
void BaseItem::wave() { m_wave = true; }

void BaseItem::clearWave() { m_wave = false; }
