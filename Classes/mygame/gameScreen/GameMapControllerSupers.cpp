// The super items' effects: fire and magic balls, water, thunder, wind and stars, and the chain
// reaction when an effect hits another super item.

#include <algorithm>
#include <array>

#include "framework/ITECamera.h"
#include "framework/KTAniSprite.h"
#include "mygame/effects/FireBall.h"
#include "mygame/fever/FeverMgr.h"
#include "mygame/gameScreen/BaseItem.h"
#include "mygame/gameScreen/GameMapController.h"
#include "mygame/gameScreen/MapResource.h"
#include "mygame/gameScreen/MapUtils.h"
#include "mygame/shell/GameScene.h"
#include "mygame/shell/LogUtils.h"
#include "qe/CallFuncN.h"
#include "qe/JumpTo.h"
#include "qe/Sequence.h"
#include "qe/Trace.h"

namespace {

const qe::Color3B FIRE_COLOUR(240, 72, 16);
const qe::Color3B MAGIC_COLOUR(249, 32, 100);
const qe::Color3B WIND_COLOUR(48, 255, 48);
const qe::Color3B STAR_COLOUR(0, 0, 0);

constexpr int PARABOL_BALLS = 5;
/// Draws of a cell that cannot be a target, after which a throw gives up its remaining balls.
constexpr int MAX_FAILED_DRAWS = 180;
constexpr float JUMP_TIME = 0.75f;
constexpr float JUMP_HEIGHT = 50.0f;

constexpr float THUNDER_FRAME_TIME = 0.045f;
constexpr int THUNDER_PASSES = 2;
constexpr float THUNDER_SHAKE = 0.5f;

constexpr float HALF_TURN = 3.1414213f;
constexpr float QUARTER_TURN = 1.5707107f;
constexpr float EIGHTH_TURN = 0.7853553f;

/// The longest path a ball can have: the rest of a row.
constexpr std::size_t LONGEST_PATH = 6;

int cellOf(const BaseItem* item) { return item->row() * GameMapController::COLUMNS + item->col(); }

bool isResting(const BaseItem* item) {
    return item->state() == STATE_NORMAL || item->state() == STATE_LANDING;
}

void traceSuper(int type, int cell) {
    qe::Trace& trace = qe::Trace::getInstance();
    if (trace.isOpen()) {
        trace.emit("super", {{"type", qe::Trace::num(type)}, {"cell", qe::Trace::num(cell)}});
    }
}

}  // namespace

void GameMapController::eatSuperParabol(BaseItem* item, bool fire) {
    const int own = cellOf(item);
    traceSuper(item->type(), own);
    const qe::Vec2 from = item->getSprite()->getPosition();
    // Balls from the upper half arc downwards.
    const float height = from.y > centerY ? -JUMP_HEIGHT : JUMP_HEIGHT;
    std::array<bool, CELLS> chosen{};
    int failed = 0;
    for (int thrown = 0; thrown < PARABOL_BALLS; ++thrown) {
        int target = -1;
        while (failed < MAX_FAILED_DRAWS) {
            const int t = LogUtils::rand() % CELLS;
            // Only resting items explode when the ball lands, and the thrower is on its way out.
            if (t != own && !chosen[static_cast<std::size_t>(t)] && isResting(getItem(t))) {
                target = t;
                break;
            }
            ++failed;
        }
        if (target < 0) {
            return;
        }
        chosen[static_cast<std::size_t>(target)] = true;

        FireBall* ball = mapResource->getFireBall();
        ball->setPosition(from);
        if (fire) {
            ball->create(3, 54, 5, 15.707107f, 8, 0, 0, FIRE_COLOUR, 33, "star4");
        } else {
            ball->create(3, 48, 2, 15.707107f, 5, 0, 0, MAGIC_COLOUR, 33, "starPoint");
        }
        ball->runAction(qe::Sequence::create(
            {qe::JumpTo::create(JUMP_TIME, getItem(target)->getSprite()->getPosition(), height, 1),
             qe::CallFuncN::create([this](qe::Node* node) { finishFireBall(node); })}));
        soundSuperFire();
    }
}

void GameMapController::finishFireBall(qe::Node* ball) {
    const int c = MapUtils::getTrueId(ball->getPositionX(), ball->getPositionY(), centerX, centerY);
    if (c >= 0 && c < CELLS) {
        explodeOne(getItem(c));
    }
    // Switched off only now: while the explosion above sets other effects off, this ball is
    // still visible, so the pool cannot hand it out again from under its own call-back.
    static_cast<FireBall*>(ball)->off();
}

void GameMapController::eatSuperWater(BaseItem* item) {
    traceSuper(item->type(), cellOf(item));
    for (int id : listTouch) {
        getItem(id)->wave();
    }
}

void GameMapController::eatSuperElect(BaseItem* item) {
    traceSuper(item->type(), cellOf(item));
    KTAniSprite* bolt = mapResource->getThunder();
    bolt->setCallback(this);
    bolt->setPosition(item->getSprite()->getPositionX(), centerY);
    bolt->animation(THUNDER_FRAME_TIME, THUNDER_PASSES);
    GameScene* scene = GameScene::getInstance();
    if (scene != nullptr && scene->getCamera() != nullptr) {
        scene->getCamera()->setVibrate(THUNDER_SHAKE);
    }
    soundSuperThunder();
}

void GameMapController::onAniFinished(KTAniSprite* sprite) {
    sprite->stop();
    sprite->setVisible(false);
    const int c = MapUtils::getTrueId(sprite->getPositionX(), sprite->getPositionY(), centerX, centerY);
    if (c < 0) {
        return;
    }
    const int column = c % COLUMNS;
    for (int row = 0; row < ROWS; ++row) {
        strikeOne(getItem(row * COLUMNS + column));
    }
}

void GameMapController::strikeOne(BaseItem* item) {
    // The eaten thunder's own refill has set the column above it falling by the time the bolt
    // strikes, so falling items are hit too; exploding, evolving and held items are not.
    const ItemState s = item->state();
    if (s == STATE_NORMAL || s == STATE_LANDING || s == STATE_FALLING) {
        blowUp(item);
    }
}

void GameMapController::onAniLoopFinished(KTAniSprite*) {}

std::vector<qe::Vec2>* GameMapController::ballPath(std::size_t poolIndex) {
    while (ballPaths.size() <= poolIndex) {
        ballPaths.push_back(std::make_unique<std::vector<qe::Vec2>>());
        ballPaths.back()->reserve(LONGEST_PATH);
    }
    return ballPaths[poolIndex].get();
}

void GameMapController::launchPathBall(const BaseItem* item, bool star, float angle, int col, int row, int dCol,
                                       int dRow) {
    FireBall* ball = mapResource->getFireBall();
    ball->setPosition(item->getSprite()->getPosition());
    if (star) {
        ball->create(3, 64, 8, 31.414213f, 8, 450, angle, STAR_COLOUR, 28, "star4");
    } else {
        ball->create(3, 54, 8, 31.414213f, 16, 450, angle, WIND_COLOUR, 36, "star4");
    }
    const std::vector<FireBall*>& pool = mapResource->getListFireBall();
    const auto place = static_cast<std::size_t>(std::find(pool.begin(), pool.end(), ball) - pool.begin());
    std::vector<qe::Vec2>* path = ballPath(place);
    path->clear();
    // Where the items are now: one that moves before the ball passes is missed.
    for (int c = col + dCol, r = row + dRow; c >= 0 && c < COLUMNS && r >= 0 && r < ROWS; c += dCol, r += dRow) {
        path->push_back(getItem(r * COLUMNS + c)->getSprite()->getPosition());
    }
    ball->setCallback(this, path);
}

void GameMapController::eatSuperWind(BaseItem* item, int id) {
    if (id < 0 || id >= CELLS) {
        return;
    }
    traceSuper(item->type(), id);
    soundSuperWind();
    const int col = id % COLUMNS;
    const int row = id / COLUMNS;
    launchPathBall(item, false, 0.0f, col, row, 1, 0);
    launchPathBall(item, false, HALF_TURN, col, row, -1, 0);
}

void GameMapController::eatSuperStar(BaseItem* item, int id) {
    if (id < 0 || id >= CELLS) {
        return;
    }
    traceSuper(item->type(), id);
    soundSuperWind();
    const int col = id % COLUMNS;
    const int row = id / COLUMNS;
    // Up-right, up-left, down-left, down-right.
    static constexpr int STEPS[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k) {
        launchPathBall(item, true, EIGHTH_TURN + float(k) * QUARTER_TURN, col, row, STEPS[k][0], STEPS[k][1]);
    }
}

void GameMapController::onReachTarget(float x, float y) {
    LogUtils::log("GameMapController", "reach (%f,%f)", double(x), double(y));
    const int c = MapUtils::getTrueId(x, y, centerX, centerY);
    if (c >= 0 && c < CELLS) {
        explodeOne(getItem(c));
    }
}

void GameMapController::eatSpreadSuperItem(BaseItem* item) {
    // Wind and stars start from the cell under the sprite; a sprite over no cell (still falling
    // in from above the board, or between cells) uses the item's own cell.
    int under = MapUtils::getTrueId(item->getSprite()->getPositionX(), item->getSprite()->getPositionY(), centerX,
                                    centerY);
    if (under < 0) {
        under = cellOf(item);
    }
    switch (item->type()) {
        case TYPE_MAGIC: eatSuperParabol(item, false); break;
        case TYPE_WATER:
            // Only this item bursts its block; in an eaten chain water marks the whole chain.
            traceSuper(item->type(), cellOf(item));
            item->wave();
            break;
        case TYPE_THUNDER:
        case TYPE_ELECT: eatSuperElect(item); break;
        case TYPE_STAR: eatSuperStar(item, under); break;
        case TYPE_FIRE: eatSuperParabol(item, true); break;
        case TYPE_WIND: eatSuperWind(item, under); break;
        default: break;
    }
}
