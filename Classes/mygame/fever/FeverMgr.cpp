#include "mygame/fever/FeverMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "framework/ITENumber.h"
#include "framework/KTBarShade.h"
#include "framework/KTAniSprite.h"
#include "mygame/effects/LightEffect.h"
#include "mygame/fever/ManaCount.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/GameScene.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/ScreenLayout.h"
#include "mygame/shell/TopScores.h"
#include "qe/CallFuncN.h"
#include "qe/DelayTime.h"
#include "qe/Color.h"
#include "qe/FadeIn.h"
#include "qe/FadeOut.h"
#include "qe/JumpTo.h"
#include "qe/Layer.h"
#include "qe/ScaleTo.h"
#include "qe/Sequence.h"
#include "qe/Settings.h"
#include "qe/Spawn.h"
#include "qe/Sprite.h"
#include "qe/SpriteFrameCache.h"
#include "qe/Trace.h"
#include "qe/PortableMath.h"

float maxMana = 8.0f;
// Worked out once from the starting value 8, so it stays at 12 seconds even while the tutorial
// lowers maxMana to 6.
const float lastHitTime = maxMana + 4.0f;

namespace {

constexpr float GAME_TIME = 100.0f;
constexpr float NORMAL_MAX_MANA = 8.0f;
constexpr float TUTORIAL_MAX_MANA = 6.0f;
constexpr float MANA_PER_ITEM = 0.24f;
// Per second: a full gauge of 8 lasts a 10 second run.
constexpr float MANA_DRAIN = 0.8f;
constexpr int POINTS = 50;
constexpr int FEVER_POINTS = 100;

// Opacity units per second: the lights need 255 / 120, about 2.1 seconds, to reach full
// brightness, and as long to go dark.
constexpr float RAMP_SPEED = 120.0f;
constexpr float RAMP_FULL = 255.0f;
constexpr float FLICKER_SPEED = 6.2831855f;
constexpr float CHASE_SPEED = 180.0f;
constexpr float FLASH_PERIOD = 0.02f;
constexpr float SCORE_STEP_TIME = 0.06f;

constexpr int RING_SIDE = 24;
// The ring is a square 504 units across, so 24 lights fill a side evenly when their spacing is 504
// / 24 = 21 units.
constexpr float RING_HALF = 252.0f;

constexpr uint8_t EMBLEM_DIM = 80;
constexpr float EMBLEM_FRAME_TIME = 0.1f;
constexpr const char* EMBLEM_CYCLE = "0, 1, 2, 3, 4, 5, 6";

constexpr int DISPLAY_LAYER = 3;
// The score and the best score stand this far in from the screen's sides.
constexpr float HUD_SIDE_X = 108.0f;
// The digits' pictures have room around each figure; drawn this much closer they read as one
// number.
constexpr float HUD_DIGIT_SPACING = -7.0f;
// The clock's seconds stand right of its bar, as large as the scores: the bar gives up a
// fifth of its length for them.
constexpr float CLOCK_BAR_SCALE_X = 0.8f;
constexpr float CLOCK_DIGIT_SCALE = 1.1f;
constexpr float CLOCK_NUMBER_GAP = 28.0f;
// In the last seconds the digits turn red and beat with each tick.
const qe::Color3B CLOCK_DIGITS_WARNING{255, 64, 40};
constexpr float CLOCK_BEAT_SCALE = 1.45f;
constexpr float CLOCK_BEAT_UP = 0.08f;
constexpr float CLOCK_BEAT_DOWN = 0.3f;
constexpr int CURTAIN_LAYER = 5;
constexpr float CURTAIN_FADE = 1.2f;
// The camera's shake moves the layers by up to 8 units; the curtain reaches past every edge.
constexpr float CURTAIN_MARGIN = 16.0f;

// Turn counts that earn the praise texts 0, 1 and 2.
constexpr int PRAISE_ONE = 6;
constexpr int PRAISE_TWO = 12;
constexpr int PRAISE_THREE = 17;
constexpr int TIME_OUT_TEXT = 3;

const qe::Color3B RAY_COLOUR{32, 160, 255};
// The clock bar's tint in the last seconds.
const qe::Color3B CLOCK_WARNING{255, 72, 48};
const qe::Color3B CLOCK_WARNING_TRACK{255, 96, 96};
// The last hit's banner pops in, stays a moment and fades.
constexpr float BANNER_POP = 0.25f;
constexpr float BANNER_STAY = 0.9f;
constexpr float BANNER_FADE = 0.4f;

// A null list or an index past the end gives null instead of reading outside the list.
qe::SpriteFrame* frameAt(const SpriteFrameList* list, std::size_t index) {
    return list != nullptr && index < list->size() ? (*list)[index] : nullptr;
}

// Praise texts belong to the resource's pool, which may outlive this manager: the end of their
// animation needs nothing of it.
void hideText(qe::Node* node) {
    node->setVisible(false);
    node->stopAllActions();
}

// Clamps before converting, because a float outside the range of uint8_t has no defined
// conversion. The negated test also sends a NaN to 0. 127.9 becomes 127.
uint8_t toOpacity(float brightness) {
    if (!(brightness > 0.0f)) {
        return 0;
    }
    return brightness >= 255.0f ? uint8_t(255) : static_cast<uint8_t>(static_cast<int>(brightness));
}

}  // namespace

// The parsed cycle is kept as a member because the emblem's animation is given a pointer to it and
// has to find it alive for as long as it plays.
FeverMgr::FeverMgr() : emblemCycle(LogUtils::stois(EMBLEM_CYCLE)) {}

FeverMgr::~FeverMgr() {
    // The emblem and the curtain are the nodes this manager retained, so their pointers still hold
    // here even if the layers went first.
    if (levelEmblem != nullptr) {
        // Its animation reads emblemCycle.
        levelEmblem->stop();
        levelEmblem->release();
    }
    if (curtain != nullptr) {
        // Its fade ends with a call into this manager.
        curtain->stopAllActions();
        curtain->release();
    }
}

void FeverMgr::init(MapResource* r, float cx, float cy) {
    resource = r;
    centerX = cx;
    centerY = cy;
}

void FeverMgr::setTutorial(bool on) {
    tutorialGame = on;
    // Set at once so that gauge fractions worked out before the next update already use the right
    // capacity.
    maxMana = on ? TUTORIAL_MAX_MANA : NORMAL_MAX_MANA;
}

void FeverMgr::setState(int newState) {
    // Setting the state it already has leaves no trace event; turnOn writes its own for a restart.
    const bool changed = newState != state;
    state = newState;
    qe::Trace& trace = qe::Trace::getInstance();
    if (changed && trace.isOpen()) {
        trace.emit("fever", {{"state", qe::Trace::num(state)}, {"lastHit", qe::Trace::boolean(lastHit)}});
    }
}

int FeverMgr::storedBest() {
    const int best = qe::Settings::getInstance().getIntegerForKey(HIGH_SCORE_KEY, 0);
    return std::min(std::max(best, 0), MAX_SCORE);
}

void FeverMgr::create() {
    GameManager* manager = GameManager::getInstance();
    GameScene* scene = GameScene::getInstance();
    const float w = manager->getScreenWidth();
    const ScreenLayout& layout = scene->getLayout();
    qe::Layer* layer = scene->getLayer(DISPLAY_LAYER);
    // The rays and the emblem are drawn where the particles are seen to orbit.
    const qe::Vec2 hole = scene->blackHoleShown();
    maxMana = tutorialGame ? TUTORIAL_MAX_MANA : NORMAL_MAX_MANA;

    qe::SpriteFrameCache& cache = qe::SpriteFrameCache::getInstance();
    char name[16];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "lightEff%d", i);
        lightFrames[i] = cache.getSpriteFrameByName(name);
    }

    levelFrame = manager->getLevel() - 1;

    lightEffect = new LightEffect();
    lightEffect->createLight(resource->getLightSpriteFrame());
    lightEffect->setColor(RAY_COLOUR);
    layer->addChild(lightEffect, GameScene::HUD_Z);
    lightEffect->setVisible(false);
    // The rays and the emblem lie with the top bar, over the effects (on a short screen the
    // emblem sits in the bar). Hidden rays need no steps until fever shows them.
    lightEffect->unscheduleUpdate();
    lightEffect->setPosition(hole);
    lightEffect->setScale(layout.emblemScale());

    levelFrame = std::max(levelFrame, 0);

    levelEmblem = new KTAniSprite();
    levelEmblem->createAniSprite(resource->getLevelFragFrames());
    levelEmblem->retain();
    layer->addChild(levelEmblem, GameScene::HUD_Z);
    levelEmblem->setPosition(hole);
    levelEmblem->setScale(layout.emblemScale());
    levelEmblem->setOpacity(EMBLEM_DIM);
    levelEmblem->setCurrendIdex(levelFrame);

    score = 0;
    shownScore = 0;

    qe::Sprite* scoreCaption = qe::Sprite::createWithSpriteFrame(frameAt(resource->getScoreLabelFrames(), 0));
    scoreCaption->setPosition(HUD_SIDE_X, layout.captionY());
    layer->addChild(scoreCaption, GameScene::HUD_Z);

    scoreNumber = new ITENumber();
    scoreNumber->createNumber(resource->getScoreNumberFrame(), HUD_DIGIT_SPACING);
    scoreNumber->setValue(0);
    layer->addChild(scoreNumber, GameScene::HUD_Z);
    scoreNumber->setPosition(HUD_SIDE_X, layout.numberY());

    qe::Sprite* bestCaption = qe::Sprite::createWithSpriteFrame(frameAt(resource->getScoreLabelFrames(), 1));
    bestCaption->setPosition(w - HUD_SIDE_X, layout.captionY());
    layer->addChild(bestCaption, GameScene::HUD_Z);

    highScoreNumber = new ITENumber();
    highScoreNumber->createNumber(resource->getScoreNumberFrame(), HUD_DIGIT_SPACING);
    highScore = storedBest();
    bestAtStart = highScore;
    highScoreNumber->setValue(highScore);
    layer->addChild(highScoreNumber, GameScene::HUD_Z);
    highScoreNumber->setPosition(bestCaption->getPositionX(), layout.numberY());

    chaseOffset = 0.0f;
    buildRing(centerX, centerY);

    SpriteFrameList* manaFrames = resource->getFeverTimeFrames();
    manaGauge = new ManaCount();
    manaGauge->create(frameAt(manaFrames, 2), frameAt(manaFrames, 0), frameAt(manaFrames, 0), 0.36f);
    layer->addChild(manaGauge);
    manaGauge->setValue(0.0f, true);
    manaGauge->setPosition(centerX, layout.gaugeY());
    manaGauge->scheduleUpdate();
    mana = 0.0f;
    manaGauge->setFlash(false, FLASH_PERIOD);

    SpriteFrameList* timeFrames = resource->getGameTimeFrames();
    timeGauge = new ManaCount();
    timeGauge->create(frameAt(timeFrames, 0), frameAt(timeFrames, 1), frameAt(timeFrames, 0), 0.25f);
    layer->addChild(timeGauge, GameScene::HUD_Z);
    timeGauge->setPosition(centerX, layout.captionY());
    timeGauge->setScaleX(CLOCK_BAR_SCALE_X);
    timeGauge->scheduleUpdate();
    timeGauge->setFlash(false, FLASH_PERIOD);

    superSprite = qe::Sprite::create("super.png");
    layer->addChild(superSprite);
    superSprite->setPosition(centerX, centerY);
    superSprite->setVisible(false);

    lastHitBanner = qe::Sprite::create("last_hit.png");
    layer->addChild(lastHitBanner);
    lastHitBanner->setPosition(centerX, centerY);
    lastHitBanner->setVisible(false);

    timeOfGame = GAME_TIME;
    turnCount = -1;
    turnLevel = -1;
    buildClockNumber(layout);
}

// Places the lights clockwise from the top left corner and records how far along the ring each one
// lies. A side starts on its corner and stops one step short of the next, so no corner gets two
// lights: light 24 is side 1 with d = 0, the top right corner.
void FeverMgr::buildRing(float cx, float cy) {
    qe::Layer* layer = GameScene::getInstance()->getLayer(DISPLAY_LAYER);
    lightDistances.clear();
    lights.clear();
    lightDistances.reserve(RING_LIGHTS);
    lights.reserve(RING_LIGHTS);
    for (int i = 0; i < RING_LIGHTS; ++i) {
        const int side = i / RING_SIDE;
        const float d = static_cast<float>(i % RING_SIDE) * LIGHT_SPACING;
        float x = 0.0f;
        float y = 0.0f;
        switch (side) {
        case 0:  // top, left to right
            x = cx - RING_HALF + d;
            y = cy + RING_HALF;
            break;
        case 1:  // right, top to bottom
            x = cx + RING_HALF;
            y = cy + RING_HALF - d;
            break;
        case 2:  // bottom, right to left
            x = cx + RING_HALF - d;
            y = cy - RING_HALF;
            break;
        default:  // left, bottom to top
            x = cx - RING_HALF;
            y = cy - RING_HALF + d;
            break;
        }
        lightDistances.push_back(LIGHT_SPACING * static_cast<float>(i));
        qe::Sprite* light = qe::Sprite::createWithSpriteFrame(lightFrames[0]);
        layer->addChild(light);
        lights.push_back(light);
        light->setPosition(x, y);
    }
}

// The index must lie within lights and the picture must be 0, 1 or 2; neither is checked here.
void FeverMgr::showLight(std::size_t index, int picture) { lights[index]->setSpriteFrame(lightFrames[picture]); }

void FeverMgr::flickerRing(float brightness) {
    const uint8_t opacity = toOpacity(brightness);
    for (qe::Sprite* light : lights) {
        light->setOpacity(opacity);
    }
}

void FeverMgr::eat(int n) {
    if (turnCount >= 0) {
        turnCount += n;
        // Past 17 the praise is given at once instead of at the next update: 15 items and then 3
        // more make 18. The turn is closed here as well because evaluateTurnEat may return early
        // during the last hit and leave it open.
        if (turnCount > PRAISE_THREE) {
            LogUtils::log("FeverMgr:", "evelue");
            evaluateTurnEat();
            offTurnEat();
        }
    }

    // Four items bring 200 points, or 400 in fever. The items that fill the gauge still count at
    // the normal rate, since the fever starts further down.
    score += n * (fever ? FEVER_POINTS : POINTS);
    // The tutorial's score is not the player's own: the best stays as it was.
    if (!tutorialGame && score > highScore) {
        highScore = score;
        // Stored at once, so the best survives a game that is abandoned.
        qe::Settings::getInstance().setIntegerForKey(HIGH_SCORE_KEY, highScore);
    }
    LogUtils::log("FeverMgr:", "FeverMgr: eat()");
    qe::Trace& trace = qe::Trace::getInstance();
    if (trace.isOpen()) {
        trace.emit("eat", {{"n", qe::Trace::num(n)},
                           {"score", qe::Trace::num(score)},
                           {"fever", qe::Trace::boolean(fever)}});
    }

    // Mana stands still in fever and once the last hit has started.
    if (fever || lastHit) {
        return;
    }
    // From an empty gauge of 8, with no drain in between, the 34th item starts the fever.
    mana += static_cast<float>(n) * MANA_PER_ITEM;
    if (mana >= maxMana) {
        enterFever();
    }
    manaGauge->setValue(mana / maxMana, false);
}

// Starts a fever with exactly full mana, dropping any surplus, so the gauge fraction the callers
// set next is 1. Praise texts are stopped because the burst takes their place at the board's
// centre.
void FeverMgr::enterFever() {
    if (GameMapController* board = GameMapController::getInstance()) {
        board->soundEnterSuper();
    }
    mana = maxMana;
    turnOn();
    superSprite->setVisible(true);
    resource->stopAllTextEffect();
    manaGauge->setFlash(true, FLASH_PERIOD);
    fever = true;
}

// Starts the same fever as a full gauge in eat, but without any score. It is ignored while a fever
// or the last hit is on, so a running light show is not thrown back to its start.
void FeverMgr::fillMana() {
    if (fever || lastHit) {
        return;
    }
    enterFever();
    manaGauge->setValue(mana / maxMana, false);
}

void FeverMgr::startTurnEat() {
    // A turn that is already open keeps its count, so repeated calls do no harm.
    if (turnCount < 0) {
        turnCount = 0;
        LogUtils::log("FeverMgr", "Start turn eat");
    }
}

void FeverMgr::offTurnEat() {
    // update calls this in every frame at rest, so a closed turn returns before it writes to the
    // log.
    if (turnCount < 0) {
        return;
    }
    turnCount = -1;
    turnLevel = -1;
    LogUtils::log("FeverMgr", "Off turn eat");
}

void FeverMgr::evaluateTurnEat() {
    // During the last hit praise shows only while its fever starts or runs.
    if (lastHit && state != 1 && state != 2) {
        return;
    }
    // Tested from the highest praise down, so a count that jumps from 5 to 13 between two checks
    // shows text 1 and skips text 0. turnLevel remembers the praise last given, which keeps a text
    // from coming twice in one turn. Text 0 needs 7 items, text 1 needs 12 and text 2 needs 17. A
    // closed turn, at -1, matches nothing.
    const int count = turnCount;
    if (count >= PRAISE_THREE) {
        resource->stopAllTextEffect();
        showPraise(2);
        offTurnEat();
    } else if (count >= PRAISE_TWO && turnLevel <= 0) {
        resource->stopAllTextEffect();
        showPraise(1);
        turnLevel = 1;
    } else if (count > PRAISE_ONE && turnLevel < 0) {
        resource->stopAllTextEffect();
        showPraise(0);
        turnLevel = 0;
    }
}

bool FeverMgr::bannerShowing() const {
    return (superSprite != nullptr && superSprite->isVisible()) ||
           (lastHitBanner != nullptr && lastHitBanner->isVisible());
}

void FeverMgr::showPraise(int index) {
    // Both would be drawn over the board's centre: the praise waits for the banner to go.
    if (bannerShowing()) {
        // One praise can wait; a later one replaces it. update shows it once the banner has gone.
        pendingPraise = index;
        return;
    }
    pendingPraise = -1;
    qe::Sprite* text = resource->getTextEffect(index);
    if (text == nullptr) {
        return;
    }
    text->setPosition(centerX, centerY);
    text->runAction(qe::Sequence::create({
        qe::Spawn::create({qe::ScaleTo::create(1.0f, 1.5f), qe::FadeOut::create(1.0f)}),
        qe::CallFuncN::create(hideText),
    }));
}

void FeverMgr::update(float dt, bool settled, bool tutorial) {
    tutorialGame = tutorial;
    evaluateTurnEat();
    // A turn lasts until the board is at rest with no ball or bolt still flying.
    if (settled && !resource->onUsingEffect()) {
        offTurnEat();
    }

    switch (state) {
    case 0:
        if (settled && !tutorial) {
            mana = std::max(mana - MANA_DRAIN * dt, 0.0f);
            manaGauge->setValue(mana / maxMana, false);
        }
        break;
    case 1:
        updateStart(dt);
        break;
    case 2:
        updateRun(dt, tutorial);
        break;
    case 3:
        updateStop(dt);
        break;
    default:
        break;
    }

    updateScore(dt);
    if (pendingPraise >= 0 && !bannerShowing()) {
        showPraise(pendingPraise);
    }

    // The tutorial's clock never runs.
    if (tutorial) {
        maxMana = TUTORIAL_MAX_MANA;
    } else {
        maxMana = NORMAL_MAX_MANA;
        timeOfGame -= dt;
    }
    timeOfGame = std::max(timeOfGame, 0.0f);

    if (!lastHit) {
        if (timeOfGame < lastHitTime) {
            lastHit = true;
            mana = maxMana;
            turnOn();
            manaGauge->setFlash(true, FLASH_PERIOD);
            fever = true;
            manaGauge->setValue(mana / maxMana, false);
            LogUtils::log("FeverMgr: turn on Last Hit");
            announceLastHit();
        }
    } else if (state == 0 && settled) {
        GameMapController* board = GameMapController::getInstance();
        const bool busy = board != nullptr && board->eatSuperItem();
        if (!busy && curtain == nullptr) {
            buildCurtain();
        }
    }
    if (curtain != nullptr) {
        // The music fades out with the picture.
        AudioManager::getInstance()->fadeMusic(1.0f - static_cast<float>(curtain->getOpacity()) / 255.0f);
    }

    timeGauge->setValue(timeOfGame / GAME_TIME, false);
    showClockSeconds();
    updateClockWarning();
}

void FeverMgr::announceLastHit() {
    // A praise showing now would be under the banner.
    resource->stopAllTextEffect();
    lastHitBanner->stopAllActions();
    lastHitBanner->setVisible(true);
    lastHitBanner->setOpacity(255);
    lastHitBanner->setScale(0.2f);
    // The banner takes 0.25 + 0.125 + 0.9 + 0.4 = 1.675 seconds until it is hidden; a praise
    // earned meanwhile waits that long.
    lastHitBanner->runAction(qe::Sequence::create({
        qe::ScaleTo::create(BANNER_POP, 1.1f),
        qe::ScaleTo::create(BANNER_POP / 2, 1.0f),
        qe::DelayTime::create(BANNER_STAY),
        qe::FadeOut::create(BANNER_FADE),
        qe::CallFuncN::create(hideText),
    }));
    AudioManager::getInstance()->playEffect(SOUND_LAST_HIT);
}

void FeverMgr::updateClockWarning() {
    if (tutorialGame || timeOfGame > static_cast<float>(WARNING_SECONDS)) {
        return;
    }
    if (tickedSecond == 0) {
        timeGauge->getBar()->setColor(CLOCK_WARNING);
        timeGauge->getBase()->setColor(CLOCK_WARNING_TRACK);
        clockNumber->setColor(CLOCK_DIGITS_WARNING);
    }
    // The second that has just begun on a clock counting down: 5 at 5.0 s left, 1 at 1.0 s.
    const int second = static_cast<int>(std::ceil(timeOfGame - 1e-4f));
    const int expected = tickedSecond == 0 ? WARNING_SECONDS : tickedSecond - 1;
    if (second <= expected && expected >= 1) {
        tickedSecond = expected;
        AudioManager::getInstance()->playEffect(SOUND_CLOCK_TICK);
        // The gauge and its digits beat with the tick.
        timeGauge->stopAllActions();
        timeGauge->setScale(CLOCK_BAR_SCALE_X, 1.0f);
        timeGauge->runAction(qe::Sequence::create({
            qe::ScaleTo::create(0.08f, CLOCK_BAR_SCALE_X * 1.12f, 1.12f),
            qe::ScaleTo::create(0.25f, CLOCK_BAR_SCALE_X, 1.0f),
        }));
        clockNumber->stopAllActions();
        clockNumber->setScale(CLOCK_DIGIT_SCALE);
        clockNumber->runAction(qe::Sequence::create({
            qe::ScaleTo::create(CLOCK_BEAT_UP, CLOCK_DIGIT_SCALE * CLOCK_BEAT_SCALE),
            qe::ScaleTo::create(CLOCK_BEAT_DOWN, CLOCK_DIGIT_SCALE),
        }));
    }
}

void FeverMgr::buildCurtain() {
    GameManager* manager = GameManager::getInstance();
    const float w = manager->getScreenWidth();
    const float h = manager->getScreenHeight();

    curtain = qe::Sprite::create("none.png");
    curtain->retain();
    curtain->setColor(qe::Color3B::BLACK);
    curtain->setOpacity(0);
    // The whole visible screen, however tall, and a little beyond for the camera's shake.
    const qe::Size size = curtain->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        curtain->setScale((w + 2 * CURTAIN_MARGIN) / size.width, (h + 2 * CURTAIN_MARGIN) / size.height);
    }
    GameScene* scene = GameScene::getInstance();
    scene->getLayer(CURTAIN_LAYER)->addChild(curtain);
    curtain->setPosition(manager->getOriginX() + w / 2, manager->getOriginY() + h / 2);
    if (KTBarShade* bars = scene->getBarShade()) {
        bars->watch(curtain);
    }
    curtain->runAction(qe::Sequence::create({
        qe::FadeIn::create(CURTAIN_FADE),
        qe::CallFuncN::create([this](qe::Node* node) { endGame(node); }),
    }));
    LogUtils::log("FeverMgr", "delay to endGame");
}

void FeverMgr::updateScore(float dt) {
    scoreTimer -= dt;
    if (scoreTimer >= 0.0f) {
        return;
    }
    // Starts afresh instead of carrying over the overshoot, so a slow frame gives one step and not
    // several.
    scoreTimer = SCORE_STEP_TIME;
    if (shownScore >= score) {
        return;
    }
    const int gap = score - shownScore;
    // The step is a random number below range, so a large gap closes faster: a gap of 800 gives a
    // range of 200, about an eighth of the gap on average. Below 480 the range stays at 120, the
    // value the formula gives at 480, so the pace does not jump there. The minimum below keeps the
    // last step from passing the score.
    const int range = gap < 480 ? 120 : 2 * (gap / 8);
    shownScore = std::min(shownScore + LogUtils::rand() % range, score);
    scoreNumber->setValue(shownScore);
    showBestUpToScore();
}

void FeverMgr::showBestUpToScore() {
    // A best beaten in this game rises with the rolling score, never ahead of it; it is stored
    // the moment it is beaten all the same.
    if (!tutorialGame && shownScore > highScoreNumber->getValue()) {
        highScoreNumber->setValue(std::min(shownScore, highScore));
    }
}

void FeverMgr::buildClockNumber(const ScreenLayout& layout) {
    clockNumber = new ITENumber();
    clockNumber->createNumber(resource->getScoreNumberFrame(), HUD_DIGIT_SPACING);
    clockNumber->setShrinks(true);
    clockNumber->setScale(CLOCK_DIGIT_SCALE);
    // Red in the last seconds: the colour reaches every digit.
    clockNumber->setCascadeColorEnabled(true);
    GameScene::getInstance()->getLayer(DISPLAY_LAYER)->addChild(clockNumber, GameScene::HUD_Z);
    const float barRight =
        timeGauge->getPositionX() + timeGauge->getScaleX() * timeGauge->getBase()->getContentSize().width / 2;
    clockNumber->setPosition(barRight + CLOCK_NUMBER_GAP, layout.captionY());
    showClockSeconds();
}

void FeverMgr::showClockSeconds() {
    // Whole seconds left, rounded up: the clock reads 1 until it is empty.
    const int seconds = static_cast<int>(std::ceil(timeOfGame));
    if (clockNumber != nullptr && clockNumber->getValue() != seconds) {
        clockNumber->setValue(seconds);
    }
}

// Sets up the light show only; the callers set mana, the fever flag and the gauge. It may be
// called in any state, and starts the swell from the beginning.
void FeverMgr::turnOn() {
    const bool restart = state == 1;
    setState(1);
    if (restart) {
        // A fever restarted in its first state is a change too: the ring goes dark again.
        qe::Trace& trace = qe::Trace::getInstance();
        if (trace.isOpen()) {
            trace.emit("fever", {{"state", qe::Trace::num(state)}, {"lastHit", qe::Trace::boolean(lastHit)}});
        }
    }
    for (std::size_t i = 0; i < lights.size(); ++i) {
        showLight(i, i % 2 == 0 ? 1 : 2);
    }
    // ramp is the brightness ceiling of the flicker. The phase and the start time go back to zero
    // with it, because updateStart multiplies them and updateStop later runs all three backwards.
    ramp = 0.0f;
    flickerPhase = 0.0f;
    startTime = 0.0f;
    levelEmblem->setOpacity(255);
    levelEmblem->animation(EMBLEM_FRAME_TIME, &emblemCycle);
    lightEffect->setVisible(true);
    // Paired with the unscheduling in turnOff, so the rays turn only while they can be seen.
    lightEffect->scheduleUpdate();
}

void FeverMgr::turnOff() {
    setState(0);
    for (std::size_t i = 0; i < lights.size(); ++i) {
        showLight(i, 0);
        lights[i]->setOpacity(255);
    }
    // The flag falls here and not when mana runs out, so items eaten while the lights die down
    // still earn fever points and add no mana.
    fever = false;
    levelEmblem->stopAllActions();
    levelEmblem->stop();
    levelEmblem->setCurrendIdex(levelFrame);
    levelEmblem->setOpacity(EMBLEM_DIM);
    lightEffect->setVisible(false);
    lightEffect->unscheduleUpdate();
}

void FeverMgr::updateStart(float dt) {
    startTime += dt;
    // The burst swells from 1 to 2 in a second and disappears.
    superSprite->setScale(superSprite->getScale() + dt);
    if (superSprite->getScale() > 2.0f) {
        superSprite->setVisible(false);
        superSprite->setScale(1.0f);
    }
    ramp += RAMP_SPEED * dt;
    if (ramp >= RAMP_FULL) {
        // The run starts from full mana whatever happened to it during the swell.
        mana = maxMana;
        setState(2);
        superSprite->setVisible(false);
        // The burst goes on scaling after it was hidden, so here it is somewhere between 1 and 2
        // and has to be put back for the next fever.
        superSprite->setScale(1.0f);
        manaGauge->setManaFrame(frameAt(resource->getFeverTimeFrames(), 1));
        chaseOffset = 0.0f;
        chaseSpeed = CHASE_SPEED;
        return;
    }
    flickerPhase += FLICKER_SPEED * dt;
    // Phase and start time both grow with time, so the sine's argument grows with its square and
    // the flicker gets faster. After 0.5 seconds the argument is 3.14 * 0.5, the sine is 1 and the
    // ramp is 60, so the lights stand at opacity 60; after 1 second the sine is back at about 0.
    flickerRing(static_cast<float>(std::fabs(qe::PortableMath::sin(static_cast<double>(flickerPhase * startTime))) * ramp));
}

void FeverMgr::updateRun(float dt, bool tutorial) {
    chaseOffset += chaseSpeed * dt;
    if (chaseOffset >= 0.0f) {
        // Keeps the offset from minus one ring length up to, but not including, 0, so the
        // distances in updateForPoint stay positive. The pattern runs on without a jump at the
        // wrap if the ring length is an even number of spacings.
        chaseOffset = std::fmod(chaseOffset, RING_LENGTH) - RING_LENGTH;
    }
    for (int i = 0; i < RING_LIGHTS && static_cast<std::size_t>(i) < lights.size(); ++i) {
        updateForPoint(i);
    }

    // The tutorial ends its fever itself (offLightNing), so only the drain waits for it.
    if (!tutorial) {
        mana -= MANA_DRAIN * dt;
    }
    // Flashing starts below a third of the gauge, about 2.67 of 8, which a run reaches after some
    // 6.7 seconds. The isFlash test keeps it from being started again in each frame.
    if (!manaGauge->isFlash() && mana * 3 < maxMana) {
        manaGauge->setFlash(true, FLASH_PERIOD);
    }
    // Strictly below zero, which is why offLightNing sets a negative value and not 0.
    if (mana < 0.0f) {
        setState(3);
        manaGauge->setFlash(false, FLASH_PERIOD);
        manaGauge->setManaFrame(frameAt(resource->getFeverTimeFrames(), 2));
        if (lastHit) {
            timeOut();
        }
    }
    manaGauge->setValue(mana / maxMana, false);
}

void FeverMgr::updateForPoint(int index) {
    const std::size_t i = static_cast<std::size_t>(index);
    const float d = lightDistances[i] - chaseOffset;
    // The swell's flicker may have left the light dim.
    lights[i]->setOpacity(255);
    // With the offset at -2.5 spacings, light 3 has d = 5.5 spacings, so k is 5 and picture 2
    // shows; light 4 gets 6 and picture 1. As the offset grows, d falls and the bands travel
    // clockwise. The cast cuts towards zero, so a negative d would make the band around zero twice
    // as wide.
    const int k = static_cast<int>(d / LIGHT_SPACING);
    showLight(i, k % 2 == 0 ? 1 : 2);
}

void FeverMgr::updateStop(float dt) {
    // Goes on from the values updateStart left behind, which the run does not touch.
    startTime -= dt;
    ramp -= RAMP_SPEED * dt;
    if (ramp < 0.0f) {
        turnOff();
        return;
    }
    // The start's flicker played backwards, under the falling ceiling.
    flickerPhase -= FLICKER_SPEED * dt;
    flickerRing(static_cast<float>(std::fabs(qe::PortableMath::sin(static_cast<double>(flickerPhase * startTime))) * ramp));
}

void FeverMgr::timeOut() {
    const float h = GameManager::getInstance()->getScreenHeight();
    resource->stopAllTextEffect();
    // The last ticks of the clock end on a sound of their own.
    AudioManager::getInstance()->playEffect(SOUND_TIME_UP);
    qe::Sprite* text = resource->getTextEffect(TIME_OUT_TEXT);
    text->setScale(1.5f);
    // Just above the top edge of the screen, then it drops onto the board and bounces.
    text->setPosition(centerX, h + text->getBoundingBox().size.height / 2);
    const qe::Vec2 centre(centerX, centerY);
    text->runAction(qe::Sequence::create({
        qe::JumpTo::create(0.5f, centre, 0.0f, 1),
        qe::JumpTo::create(0.45f, centre, 30.0f, 2),
        qe::JumpTo::create(0.36f, centre, 10.0f, 2),
        qe::FadeOut::create(1.0f),
        qe::CallFuncN::create(hideText),
    }));
}

void FeverMgr::endGame(qe::Node*) {
    LogUtils::log("FeverMgr::", "End Game");
    qe::Trace& trace = qe::Trace::getInstance();
    if (trace.isOpen()) {
        trace.emit("end", {{"score", qe::Trace::num(score)}, {"best", qe::Trace::num(highScore)}});
    }
    if (!tutorialGame) {
        TopScores::getInstance().add(score);
    }
    GameManager::getInstance()->endGame(score, highScore, !tutorialGame && score > bestAtStart, bestAtStart);
}

// Works on a running fever, whose next update then starts the dying down. During the swell it has
// no lasting effect, since updateStart fills mana again at its end.
void FeverMgr::offLightNing() { mana = -0.1f; }

// At 11.5 seconds the next update starts the last hit if it has not come yet, in the tutorial too,
// where the clock stands still.
void FeverMgr::moveTimeToLastHit() { timeOfGame = lastHitTime - 0.5f; }

void FeverMgr::finishTextEffect(qe::Node* node) { hideText(node); }
