#include "mygame/gameScreen/GameMapController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/KTAniSprite.h"
#include "mygame/effects/FireBall.h"
#include "mygame/effects/KTParticalEffect.h"
#include "mygame/effects/LightEffect.h"
#include "qe/Sprite.h"
#include "mygame/fever/FeverMgr.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/gameScreen/NodeAniSprite.h"
#include "mygame/shell/AudioManager.h"
#include "mygame/shell/GameScene.h"
#include "mygame/shell/LogUtils.h"
#include "mygame/tutorial/GuideFog.h"
#include "qe/CallFuncN.h"
#include "qe/DelayTime.h"
#include "qe/FadeOut.h"
#include "qe/Layer.h"
#include "qe/ScaleTo.h"
#include "qe/Sequence.h"
#include "qe/Trace.h"

namespace {
GameMapController* s_instance = nullptr;

// Longest step the items are advanced by.
constexpr double MAX_STEP = 0.02;
// Update calls from finding a board without a move to exploding it.
constexpr int NO_MOVE_DELAY = 30;
// The opening drop: columns start higher and are thrown up harder from left to right.
constexpr float DROP_BASE_ABOVE_CENTRE = 270.0f;
constexpr float DROP_COLUMN_RISE = 72.0f;
constexpr double DROP_SPEED = 80.0;
// The game scene's layer of the clock, the score and the tutorial's overlay.
constexpr int TUTORIAL_LAYER = 3;
// The overlay draws over the layer's effect groups (bursts, balls, bolts, score pictures), so
// the fever's particles flying into the emblem stay under the fog and off its texts.
constexpr int TUTORIAL_Z = 10;
// The layer of the praise texts.
constexpr int BANNER_LAYER = 4;
// The "No moves!" banner stays through the explosion and the refill.
constexpr float NO_MOVES_STAY = 1.2f;
}  // namespace

GameMapController::GameMapController()
{
    moveChecked = true;
    noMoveCounter = 0;
    centerX = 0.0f;
    centerY = 0.0f;
    soundCounter = 0;
    s_instance = this;
    audio = AudioManager::getInstance();
    gravity = -720;
    init();
    paused = false;
}

GameMapController::~GameMapController()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
    for (BaseItem* item : items) {
        delete item;
    }
    if (lineNode != nullptr) {
        lineNode->release();
    }
}

GameMapController* GameMapController::getInstance() { return s_instance; }

void GameMapController::init()
{
    mapResource = std::make_unique<MapResource>();
    mapResource->loadResouce();
    preloadSound();
}

void GameMapController::preloadSound()
{
    AudioManager* player = AudioManager::getInstance();
    player->preloadSound("item_evol_to_super.mp3");
    player->preloadSound("boom.mp3");
    player->preloadSound("enter_to_super.wav");
    player->preloadSound("super_fire.wav");
    player->preloadSound("super_thunder.wav");
    player->preloadSound("super_wind.mp3");
    for (std::size_t length = 1; length <= 12; ++length) {
        player->preloadSound(chainTickSound(length));
    }
    player->preloadSound(SOUND_CHAIN_TOO_SHORT);
    player->preloadSound(FeverMgr::SOUND_CLOCK_TICK);
    player->preloadSound(FeverMgr::SOUND_LAST_HIT);
    player->preloadSound(FeverMgr::SOUND_TIME_UP);
    player->preloadSound(SOUND_NO_MOVES);
}

void GameMapController::create(qe::Layer* parent, float cx, float cy, qe::Layer* effect)
{
    touchState = TOUCH_NOT_READY;
    landY = (cy - 260.0f) / 2.0f;
    if (const GameScene* scene = GameScene::getInstance()) {
        layout = scene->getLayout();
    }
    // The board's own texts lie in the screen's layers, where the board is seen.
    const qe::Vec2 shown = layout.toScreen(qe::Vec2(cx, cy));

    mapResource->create();

    feverMgr = std::make_unique<FeverMgr>();
    feverMgr->init(mapResource.get(), shown.x, shown.y);
    feverMgr->setTutorial(tutorial);
    feverMgr->create();

    parentLayer = parent;
    lineNode = qe::Node::create();
    // Kept until the board goes, so the line's node never outlives a check of it.
    lineNode->retain();
    parentLayer->addChild(lineNode);
    effectLayer = effect;
    centerX = cx;
    centerY = cy;

    const std::vector<int> types = MapUtils::generateMatix(COLUMNS, ROWS, 7);
    buildItems(types);
    openingDrop();
    listTouch.clear();
    listTouch.reserve(CELLS);
    seenTouches.reserve(16);
    getListTouchPointStore().clear();
    getListTouchPointStore().reserve(CELLS);

    qe::Trace& trace = qe::Trace::getInstance();
    if (trace.isOpen()) {
        trace.emit("board", {{"types", qe::Trace::array(types)}});
    }

    // Over the effects' layer, whose particles the exploding board throws across it.
    noMovesBanner = qe::Sprite::create("no_moves.png");
    GameScene::getInstance()->getLayer(BANNER_LAYER)->addChild(noMovesBanner);
    noMovesBanner->setPosition(shown);
    noMovesBanner->setVisible(false);

    if (tutorial) {
        guideFog = new GuideFog();
        guideFog->create(shown.x, shown.y, feverMgr.get());
        GameScene::getInstance()->getLayer(TUTORIAL_LAYER)->addChild(guideFog, TUTORIAL_Z);
    }
}

void GameMapController::buildItems(const std::vector<int>& types)
{
    NodeAniSprite* container = NodeAniSprite::create();
    items.reserve(CELLS);
    for (int i = 0; i < CELLS; ++i) {
        auto* item = new BaseItem();
        item->create(types[static_cast<std::size_t>(i)], i % COLUMNS, i / COLUMNS);
        container->addChild(item->getSprite());
        items.push_back(item);
    }
    // Added after the line's node, so the chain line lies under the items.
    parentLayer->addChild(container);
}

void GameMapController::openingDrop()
{
    for (int j = 0; j < COLUMNS; ++j) {
        const float base = centerY + DROP_BASE_ABOVE_CENTRE + DROP_COLUMN_RISE * static_cast<float>(j + 1);
        const auto speed = static_cast<float>(DROP_SPEED * std::sqrt(static_cast<double>(j + 1)));
        for (int k = 0; k < ROWS; ++k) {
            BaseItem* item = items[static_cast<std::size_t>(k * COLUMNS + j)];
            item->setPosition(qe::Vec2(item->getTruePosition().x, base + MapUtils::CELL_PITCH * static_cast<float>(k)));
            item->setState(STATE_FALLING);
            item->setVelocity(0.0f, speed);
        }
    }
}

void GameMapController::update(float dt)
{
    if (paused) {
        return;
    }
    if (soundCounter > 0) {
        --soundCounter;
    }
    if (static_cast<double>(dt) > MAX_STEP) {
        float rest = dt;
        while (static_cast<double>(rest) > MAX_STEP) {
            rest -= static_cast<float>(MAX_STEP);
            updateSmooth(static_cast<float>(MAX_STEP));
        }
        updateSmooth(rest);
    } else {
        updateSmooth(dt);
    }

    if (settled) {
        // The tutorial acts on the rest first: the kinds it gives its path may be the one move
        // left, and the banner only comes up for a board that is going to explode.
        onBoardAtRest();
        if (retyped) {
            // The tutorial gave its path one kind after the board was traced: the trace shows
            // the board as it now is.
            retyped = false;
            traceBoard();
            if (!noMoveLeft()) {
                hideNoMoves();
                noMoveCounter = 0;
            } else if (noMoveCounter == 0) {
                noMoveCounter = 1;
                showNoMoves();
            }
        }
        if (!moveChecked) {
            if (noMoveLeft()) {
                noMoveCounter = 1;
                showNoMoves();
            }
            moveChecked = true;
        }
    } else {
        moveChecked = false;
    }

    if (noMoveCounter > 0) {
        ++noMoveCounter;
        if (noMoveCounter == NO_MOVE_DELAY) {
            LogUtils::log("GameMapController", "NO MOVE -> EAT ALL");
            qe::Trace::getInstance().emit("nomove");
            eatAll();
            noMoveCounter = 0;
        }
    }
}

void GameMapController::updateSmooth(float dt)
{
    // The walk is over the list that refills shift while it runs: an item moved to a lower
    // place is not stepped again, a recycled one may be stepped twice. Which item refills first
    // decides which draw of the board's source lands in which column, so the walk stays as is.
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->update(dt);
    }
    // Whether the board is at rest is read after the walk, when every item has moved.
    settled = true;
    for (const BaseItem* item : items) {
        const ItemState s = item->state();
        if (s == STATE_BOOM || s == STATE_FALLING || s == STATE_EVOL_FALLING) {
            settled = false;
            break;
        }
    }
    if (settled && !wasSettled) {
        traceBoard();
        // This rest's trace and move check see the kinds as they are now.
        retyped = false;
    }
    wasSettled = settled;

    feverMgr->update(dt, settled, tutorial);
    touchState = TOUCH_READY;
#if defined(QUINTAVO_GAME_CHECKS) && QUINTAVO_GAME_CHECKS
    const char* reason = nullptr;
    if (!checkInvariants(&reason)) {
        std::fprintf(stderr, "quintavo: board invariant broken: %s\n", reason);
        std::abort();
    }
#endif
}

void GameMapController::showNoMoves()
{
    // Up before the board explodes, and gone as the new items land.
    audio->playEffect(SOUND_NO_MOVES);
    noMovesBanner->stopAllActions();
    noMovesBanner->setVisible(true);
    noMovesBanner->setOpacity(255);
    noMovesBanner->setScale(0.3f);
    noMovesBanner->runAction(qe::Sequence::create({
        qe::ScaleTo::create(0.2f, 1.05f),
        qe::ScaleTo::create(0.1f, 1.0f),
        qe::DelayTime::create(NO_MOVES_STAY),
        qe::FadeOut::create(0.4f),
        qe::CallFuncN::create([](qe::Node* node) { node->setVisible(false); }),
    }));
}

void GameMapController::hideNoMoves()
{
    noMovesBanner->stopAllActions();
    noMovesBanner->setVisible(false);
}

void GameMapController::onBoardAtRest()
{
    if (!tutorial || guideFog == nullptr) {
        return;
    }
    if (guideFog->isWaiting()) {
        // A ball or a bolt still flying is about to change the board.
        if (!mapResource->onUsingEffect()) {
            guideFog->nextStep();
        }
    } else if (listTouch.empty()) {
        guideFog->keepPathOpen();
    }
}

bool GameMapController::noMoveLeft() const
{
    int types[CELLS];
    for (int i = 0; i < CELLS; ++i) {
        types[i] = items[static_cast<std::size_t>(i)]->type();
    }
    return MapUtils::checkNoMove(types, COLUMNS, ROWS);
}

void GameMapController::onItemsRetyped() { retyped = true; }

void GameMapController::changePauseState(bool pause)
{
    if (pause == paused) {
        return;
    }
    paused = pause;
    qe::Trace::getInstance().emit("pause", {{"on", qe::Trace::boolean(pause)}});
}

qe::Vec2 GameMapController::getTruePosition(int col, int row) const
{
    return qe::Vec2(centerX + static_cast<float>(col - 3) * MapUtils::CELL_PITCH,
                    centerY + static_cast<float>(row - 3) * MapUtils::CELL_PITCH);
}

qe::Vec2 GameMapController::getTruePosition(int id) const
{
    const int col = id % COLUMNS;
    const int row = id / COLUMNS;
    LogUtils::log("GameMapController:", "itemId = %d, pCol = %d, pRow = %d", id, col, row);
    return getTruePosition(col, row);
}

bool GameMapController::isFever() const { return feverMgr != nullptr && feverMgr->isFever(); }

SpriteFrameList* GameMapController::getBaseItemlSpriteFrame(int type, int state, bool super)
{
    return mapResource->getBaseItemlSpriteFrame(type, state, super);
}

SpriteFrameList* GameMapController::getLightSpriteFrame() { return mapResource->getLightSpriteFrame(); }

LightEffect* GameMapController::getLightEffectAtBg() { return mapResource->getLightEffectAtBg(); }

KTParticalEffect* GameMapController::getParticleEffectAtBg() { return mapResource->getParticleEffectAtBg(); }

bool GameMapController::acceptsChain() const
{
    return touchState == TOUCH_READY && !paused && feverMgr != nullptr && feverMgr->getTimeOfGame() > 0.0f &&
           listTouch.empty();
}

void GameMapController::traceBoard() const
{
    qe::Trace& trace = qe::Trace::getInstance();
    if (!trace.isOpen()) {
        return;
    }
    std::vector<int> types;
    types.reserve(items.size());
    for (const BaseItem* item : items) {
        types.push_back(item->type());
    }
    trace.emit("board", {{"types", qe::Trace::array(types)}});
}

bool GameMapController::checkInvariants(const char** reason) const
{
    auto fail = [reason](const char* why) {
        if (reason != nullptr) {
            *reason = why;
        }
        return false;
    };
    if (items.size() != static_cast<std::size_t>(CELLS)) {
        return fail("the board does not hold 49 items");
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BaseItem* item = items[i];
        if (item == nullptr) {
            return fail("an empty cell");
        }
        // An item has one row and column, so one in two places fails this at one of them.
        if (item->row() * COLUMNS + item->col() != static_cast<int>(i)) {
            return fail("an item's row and column do not match its place");
        }
        if (item->state() == STATE_SELECTED && checkIdOnlist(static_cast<int>(i)) < 0) {
            return fail("a selected item outside the chain");
        }
    }
    for (std::size_t k = 0; k < listTouch.size(); ++k) {
        const int id = listTouch[k];
        if (id < 0 || id >= CELLS) {
            return fail("a chain cell off the board");
        }
        if (items[static_cast<std::size_t>(id)]->state() != STATE_SELECTED) {
            return fail("a chain item that is not selected");
        }
        for (std::size_t m = k + 1; m < listTouch.size(); ++m) {
            if (listTouch[m] == id) {
                return fail("a cell twice in the chain");
            }
        }
    }
    if (getListTouchPoint().size() != listTouch.size()) {
        return fail("the chain's points are out of step with its cells");
    }
    if (mapResource != nullptr && !poolsInScene()) {
        return fail("a pooled object left the scene");
    }
    return true;
}

namespace {
template <typename Pool>
bool allInScene(const Pool& pool)
{
    for (const qe::Node* node : pool) {
        if (node == nullptr || node->getParent() == nullptr) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool GameMapController::poolsInScene() const
{
    const MapResource& r = *mapResource;
    return allInScene(r.getListParticleEffect()) && allInScene(r.getListFireBall()) &&
           allInScene(r.getListLightEffect()) && allInScene(r.getListThunder()) &&
           allInScene(r.getListTextEffect()) && allInScene(r.getListScoreEat()) &&
           allInScene(*const_cast<MapResource&>(r).getListPubble());
}
